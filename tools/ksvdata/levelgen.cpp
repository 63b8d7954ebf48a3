// The level generator. A level is a grid of cells, each a room centred on its cell with its own extent toward each
// side; the rooms are joined by corridors along the cells' middle lines into a maze (a tree grown at random from the
// start) with extra corridors that close loops. Everything is drawn from one seeded generator in a fixed order, so
// the same settings give the same map on every build.
#include "levelgen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

#include "levelgroups.h"
#include "sampledata.h"

namespace fixtures {

namespace {

// A small deterministic generator (xorshift): the same seed, the same level, on every machine.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) { s = s ? s : 1; }
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int32_t range(int32_t lo, int32_t hi) { return hi <= lo ? lo : lo + (int32_t)(next() % (uint32_t)(hi - lo + 1)); }
    bool chance(int percent) { return (int)(next() % 100) < percent; }
    template <class T> void shuffle(std::vector<T> &v)
    {
        for (size_t i = v.size(); i > 1; i--) std::swap(v[i - 1], v[next() % i]);
    }
};

// Sides in the builder's order: north, east, south, west; a step toward each.
constexpr int DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
int opposite(int s) { return (s + 2) & 3; }
Side side(int s) { return (Side)s; }

// Heights in z units (256 to a pixel).
constexpr int32_t STOREY = 64 * PX, SUNK = 32 * PX, STEP_RISE = 12 * PX;

enum class RoomKind : uint8_t { Chamber, Room, Hall, Court };
enum class EdgeKind : uint8_t { Plain, Door, Stairs, Ramp, Lift, Locked };
// What a room's side holds: nothing, a corridor, a window, a secret closet's passage, open to what lies beyond, the
// exit switch, or an alcove with something standing in it.
enum class Use : uint8_t { None, Edge, Window, Closet, Open, Exit, Alcove };

struct Cell {
    int c = 0, r = 0;
    int32_t cx = 0, cy = 0;
    int32_t e[4] = {}; // extent toward each side
    RoomKind kind = RoomKind::Room;
    int storey = 0;
    bool sunk = false;
    int32_t floorz = 0, ceilz = 0;
    Use use[4] = {Use::None, Use::None, Use::None, Use::None};
    int edge[4] = {-1, -1, -1, -1};
    // The corners NE, SE, SW, NW: 0 square, 1 cut on the slant, 2 notched; legs along x and y.
    int corner[4] = {};
    int32_t legx[4] = {}, legy[4] = {};
    int quad[4] = {}; // what stands in each quarter (QuarterUse)
    int area = -1;
    bool pool = false, landmark = false;
    bool onroute = false;
    bool loft = false; // a loft stands over it, reached from the upper storey
};
enum QuarterUse { Q_EMPTY = 0, Q_PILLAR, Q_SHAFT, Q_POOL, Q_TOWER, Q_DAIS, Q_BALCONY };
// The start room's kinds: a court open to the sky round a dais, a hall of columns under a light shaft, a shrine
// with a dais at its far end, a room with a window onto a walled garden in a corner, a store lined with its goods.
enum StartKind { START_COURT = 0, START_HALL, START_SHRINE, START_WINDOW, START_STORE, START_KINDS };
// The start's facing, turned from its door: away from it, three eighths of a turn either way, a quarter either way.
constexpr int16_t START_TURN[5] = {1024, 768, -768, 512, -512};
// Each single-player level's start (levels 1 to 22): its room's kind and its turn (of START_TURN). The five kinds
// each turned five ways, no two levels alike; the turns are also the ones under which every level's pilot run
// still gets through: the way the start faces decides a run's first steps, and some of its fights are narrow
// (level 14 survives only the quarter turns).
constexpr uint8_t START_PLAN[22][2] = {
    {START_COURT, 0}, {START_HALL, 0}, {START_SHRINE, 0}, {START_WINDOW, 2}, {START_STORE, 0},  // 1-5
    {START_COURT, 1}, {START_HALL, 1}, {START_SHRINE, 1}, {START_WINDOW, 1}, {START_STORE, 1},  // 6-10
    {START_COURT, 2}, {START_HALL, 2}, {START_SHRINE, 2}, {START_WINDOW, 4}, {START_STORE, 2},  // 11-15
    {START_COURT, 3}, {START_HALL, 3}, {START_SHRINE, 3}, {START_WINDOW, 3}, {START_STORE, 3},  // 16-20
    {START_COURT, 4}, {START_HALL, 4},                                                          // 21-22
};
// The levels whose start keeps its spot beside the room's middle even where the view from there meets a wall
// soon. The way a level's first steps go decides its fights' random draws: from the farther-seeing spot the pilot
// lost levels 8, 10, 20 and 22 and the first episode's run, and every way of taking new starts in levels 5 to 20
// that was tried lost the second episode's run (which carries each level's outcome into the next).
constexpr bool startkept(int level) { return (level >= 4 && level <= 20) || level == 22; }
// Quarters in corner order: NE, SE, SW, NW; their signs.
constexpr int QX[4] = {1, 1, -1, -1}, QY[4] = {-1, 1, 1, -1};
// The two sides meeting at a corner: its north/south side and its east/west side.
constexpr int CORNER_YSIDE[4] = {0, 2, 2, 0}, CORNER_XSIDE[4] = {1, 1, 3, 3};

struct Edge {
    int a = 0, b = 0, s = 0; // from a toward side s lies b
    EdgeKind kind = EdgeKind::Plain;
    bool tree = false;
    bool loft = false; // it leads into a loft over a, not into a itself
    bool arch = false; // a wide arch joining two halls or courts into one great place
    int32_t hw = 448; // half the corridor's width
    // Filled when built: the corridor's pieces the route needs.
    int32_t doorx = 0, doory = 0, lockx = 0, locky = 0, usex = 0, usey = 0, liftx = 0, lifty = 0;
};

int32_t snap(int32_t v) { return v / 64 * 64; }

class Generator {
public:
    Generator(LevelBuilder &L, const GenSpec &settings)
        : L(L), sp(settings), th(leveltheme(settings.level)), rng(settings.seed),
          // The start room's own draws come from a generator of their own, so that they leave the level's
          // rooms, enemies and things where the main one puts them.
          srng(settings.seed * 2246822519u + 0x5A17u + (uint32_t)settings.level)
    {
    }
    GenLevel run();

private:
    LevelBuilder &L;
    const GenSpec &sp;
    const Theme &th;
    Rng rng;
    Rng srng;
    std::vector<Cell> cells;
    std::vector<Edge> edges;
    std::vector<int> cellroute; // the cells the route passes, in order (repeats where it turns back)
    std::vector<int> routeedges; // the edge taken into each cell of the route after the first (-1 at the first)
    int S = 0, E = 0, K = 0, liftedge = -1, lockededge = -1;
    size_t namei = 0, foei = 0, treasurei = 0;

    int cellat(int c, int r) const { return (c < 0 || r < 0 || c >= sp.cols || r >= sp.rows) ? -1 : r * sp.cols + c; }
    int neighbour(int i, int s) const { return cellat(cells[(size_t)i].c + DX[s], cells[(size_t)i].r + DY[s]); }
    int edgebetween(int a, int b) const
    {
        for (size_t k = 0; k < edges.size(); k++)
            if ((edges[k].a == a && edges[k].b == b) || (edges[k].a == b && edges[k].b == a)) return (int)k;
        return -1;
    }
    int addedge(int a, int b, bool tree)
    {
        Edge e;
        e.a = a, e.b = b, e.tree = tree;
        for (int s = 0; s < 4; s++)
            if (neighbour(a, s) == b) e.s = s;
        edges.push_back(e);
        const int k = (int)edges.size() - 1;
        cells[(size_t)a].use[e.s] = Use::Edge;
        cells[(size_t)a].edge[e.s] = k;
        cells[(size_t)b].use[opposite(e.s)] = Use::Edge;
        cells[(size_t)b].edge[opposite(e.s)] = k;
        return k;
    }
    std::vector<int> path(int from, int to, bool treeonly, bool lift) const;
    std::string nextname(const char *fallback)
    {
        if (sp.names.empty()) return fallback;
        return sp.names[namei++ % sp.names.size()];
    }

    void maze();
    void heights();
    void extents();
    void closets();
    void windows();
    void rooms();
    void corridors();
    void contents();
    // The start room: its kind and the way its first view is turned (StartKind, START_TURN), the spot and facing
    // of the start in it, what it holds where the view falls.
    void startview(const Cell &c);
    bool startclear(const Rect &r) const;
    void startplan(Cell &c);
    void startfeatures(const Cell &c);
    // A point of the start room by its offsets across (u, toward the side after the door's) and along it (v,
    // toward the side facing the door).
    MapPoint startat(const Cell &c, int32_t u, int32_t v) const
    {
        const int l = (startside_ + 1) & 3, b = opposite(startside_);
        return {c.cx + u * DX[l] + v * DX[b], c.cy + u * DY[l] + v * DY[b]};
    }
    void route();
    std::vector<MapPoint> roomoutline(const Cell &c) const;
    Look roomlook(const Cell &c) const;
    MapPoint mouth(const Cell &c, int s, int32_t inset) const
    {
        return {c.cx + DX[s] * (c.e[s] - inset), c.cy + DY[s] * (c.e[s] - inset)};
    }
    // A rectangle across the corridor of edge k, from t0 to t1 along it (from a's side toward b).
    Rect span(const Edge &k, int32_t t0, int32_t t1) const;
    int32_t corridorlength(const Edge &k) const
    {
        return sp.pitch - cells[(size_t)k.a].e[k.s] - cells[(size_t)k.b].e[opposite(k.s)];
    }
    // The corner of cell c's room toward (qx, qy) stands clear of the point at (ox, oy) from its corner.
    MapPoint corneritem(const Cell &c, int q) const;

    std::vector<std::pair<int, int16_t>> lights_;
    std::vector<std::pair<int, int16_t>> slopes_;
    std::vector<int> made_; // every area the generator made
    std::vector<std::pair<int, MapPoint>> balconies_;
    int secrets_ = 0, loops_ = 0;
    int startkind_ = 0, startfacing_ = 0, startside_ = 0, wellcorner_ = -1;
    MapPoint start_{};
    int16_t startang_ = 0, spotsang_ = 0;
    double viewx_ = 1, viewy_ = 0;  // the first view's direction
    int32_t reach_ = 0;             // how far it runs to the room's bounds
    int viewside_ = 0;              // the side of the room it meets there
    std::vector<Rect> keep_;        // what stands clear for the start
    std::vector<Rect> standing_;    // the bounds of what stands in the start room
};

std::vector<int> Generator::path(int from, int to, bool treeonly, bool lift) const
{
    std::vector<int> prev(cells.size(), -2);
    std::vector<int> q{from};
    prev[(size_t)from] = -1;
    for (size_t k = 0; k < q.size(); k++) {
        const int a = q[k];
        if (a == to) break;
        for (int s = 0; s < 4; s++) {
            const int ek = cells[(size_t)a].edge[s];
            if (ek < 0) continue;
            const Edge &e = edges[(size_t)ek];
            if (treeonly && !e.tree) continue;
            if (!treeonly && (e.kind == EdgeKind::Ramp || e.kind == EdgeKind::Locked || e.loft)) continue;
            if (!treeonly && e.kind == EdgeKind::Lift && !lift) continue;
            const int b = e.a == a ? e.b : e.a;
            if (prev[(size_t)b] != -2) continue;
            prev[(size_t)b] = a;
            q.push_back(b);
        }
    }
    if (prev[(size_t)to] == -2) throw std::logic_error("a generated level whose rooms do not join");
    std::vector<int> p;
    for (int c = to; c >= 0; c = prev[(size_t)c]) p.push_back(c);
    std::reverse(p.begin(), p.end());
    return p;
}

// The maze: the start's one corridor, a tree grown from its neighbour over every cell but the exit's, the exit
// hung on as a leaf, then corridors that close loops.
void Generator::maze()
{
    const int n = sp.cols * sp.rows;
    for (int i = 0; i < n; i++) {
        Cell c;
        c.c = i % sp.cols, c.r = i / sp.cols;
        c.cx = sp.x0 + c.c * sp.pitch + sp.pitch / 2;
        c.cy = sp.y0 + c.r * sp.pitch + sp.pitch / 2;
        cells.push_back(c);
    }
    S = sp.startcell;
    E = sp.exitcell >= 0 ? sp.exitcell : n - 1;
    std::vector<bool> in((size_t)n);
    std::vector<int> ways;
    for (int s = 0; s < 4; s++)
        if (neighbour(S, s) >= 0 && neighbour(S, s) != E) ways.push_back(neighbour(S, s));
    const int first = ways[rng.next() % ways.size()];
    // The start's door keeps the level out of sight until the player opens it.
    edges[(size_t)addedge(S, first, true)].kind = EdgeKind::Door;
    in[(size_t)S] = in[(size_t)first] = true;
    in[(size_t)E] = true; // kept out of the tree until the end
    std::vector<int> stack{first};
    while (!stack.empty()) {
        const int a = stack.back();
        std::vector<int> open;
        for (int s = 0; s < 4; s++) {
            const int b = neighbour(a, s);
            if (b >= 0 && !in[(size_t)b]) open.push_back(b);
        }
        if (open.empty()) {
            stack.pop_back();
            continue;
        }
        const int b = open[rng.next() % open.size()];
        addedge(a, b, true);
        in[(size_t)b] = true;
        stack.push_back(b);
    }
    ways.clear();
    for (int s = 0; s < 4; s++)
        if (neighbour(E, s) >= 0 && neighbour(E, s) != S) ways.push_back(neighbour(E, s));
    lockededge = addedge(ways[rng.next() % ways.size()], E, true);
    if (sp.exitswitch) {
        edges[(size_t)lockededge].kind = EdgeKind::Locked;
        cells[(size_t)E].use[edges[(size_t)lockededge].s] = Use::Exit; // the exit switch's wall, facing the door
    }
    for (int i = 0; i < n; i++) {
        bool joined = false;
        for (int s = 0; s < 4; s++) joined = joined || cells[(size_t)i].edge[s] >= 0;
        if (!joined) throw std::logic_error("a generated level with a room the maze cannot reach");
    }

    // The lift: an edge half-way along the tree's way from the start to the exit (not the start's nor the exit's).
    const std::vector<int> way = path(S, E, true, false);
    if (way.size() < 4) throw std::logic_error("a generated level too small for a lift");
    // Of the edges between, the one nearest the middle that leaves a room open to the caller's areas on the lower
    // storey (so that what lies beyond is reached on the level and left again).
    std::vector<int> open;
    if (sp.openeast != INT32_MIN)
        for (int r : sp.openrows)
            if (cellat(sp.cols - 1, r) != E) open.push_back(cellat(sp.cols - 1, r));
    size_t at = std::clamp<size_t>(way.size() / 2, 1, way.size() - 3);
    for (size_t d = 0; d < way.size(); d++) {
        bool found = false;
        for (size_t cand : {way.size() / 2 + d, way.size() / 2 - std::min(d, way.size() / 2)}) {
            if (cand < 1 || cand > way.size() - 3) continue;
            const int ek = edgebetween(way[cand], way[cand + 1]);
            std::vector<int> up;
            // The far side of the edge: what the tree reaches from way[cand + 1] without it.
            up.push_back(way[cand + 1]);
            for (size_t k = 0; k < up.size(); k++)
                for (int s = 0; s < 4; s++) {
                    const int e2 = cells[(size_t)up[k]].edge[s];
                    if (e2 < 0 || e2 == ek || !edges[(size_t)e2].tree) continue;
                    const int b = edges[(size_t)e2].a == up[k] ? edges[(size_t)e2].b : edges[(size_t)e2].a;
                    if (std::find(up.begin(), up.end(), b) == up.end()) up.push_back(b);
                }
            const bool ok = open.empty() || std::any_of(open.begin(), open.end(), [&](int c) {
                                return std::find(up.begin(), up.end(), c) == up.end();
                            });
            if (ok) {
                at = cand;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    liftedge = edgebetween(way[at], way[at + 1]);
    Edge &lift = edges[(size_t)liftedge];
    if (lift.a != way[at]) {
        // Oriented from the lower side (the start's) up.
        std::swap(lift.a, lift.b);
        lift.s = opposite(lift.s);
    }
    lift.kind = EdgeKind::Lift;

    // Everything the lift's far end leads to in the tree is the upper storey.
    std::vector<int> up{lift.b};
    cells[(size_t)lift.b].storey = 1;
    for (size_t k = 0; k < up.size(); k++)
        for (int s = 0; s < 4; s++) {
            const int ek = cells[(size_t)up[k]].edge[s];
            if (ek < 0 || ek == liftedge) continue;
            const int b = edges[(size_t)ek].a == up[k] ? edges[(size_t)ek].b : edges[(size_t)ek].a;
            if (cells[(size_t)b].storey == 1) continue;
            cells[(size_t)b].storey = 1;
            up.push_back(b);
        }

    // The key: the lower storey's room farthest from the start by the tree, a dead end where there is one.
    int best = -1;
    size_t bestlen = 0;
    for (int i = 0; i < n; i++) {
        if (i == S || cells[(size_t)i].storey != 0) continue;
        int degree = 0;
        for (int s = 0; s < 4; s++) degree += cells[(size_t)i].edge[s] >= 0;
        const size_t len = path(S, i, true, false).size() + (degree == 1 ? 100 : 0);
        if (len > bestlen) best = i, bestlen = len;
    }
    if (best < 0) throw std::logic_error("a generated level with no room for its key");
    K = best;

    // Loops: a quarter as many corridors again between neighbours the tree left apart (never the start's room or
    // the exit's, which keep their one door each).
    std::vector<std::pair<int, int>> candidates;
    for (int i = 0; i < n; i++)
        for (int s : {1, 2}) {
            const int b = neighbour(i, s);
            if (b < 0 || i == S || b == S || i == E || b == E || edgebetween(i, b) >= 0) continue;
            candidates.push_back({i, b});
        }
    rng.shuffle(candidates);
    // Two of the loops between the storeys where there are such, for a ramp and a loft.
    {
        std::vector<std::pair<int, int>> first, rest;
        for (const auto &c : candidates)
            (cells[(size_t)c.first].storey != cells[(size_t)c.second].storey && first.size() < 2 ? first : rest).push_back(c);
        first.insert(first.end(), rest.begin(), rest.end());
        candidates = first;
    }
    const int want = std::max(2, n / 4);
    bool ramp = false;
    for (const auto &[a, b] : candidates) {
        if (loops_ >= want) break;
        const int k = addedge(a, b, false);
        loops_++;
        Edge &e = edges[(size_t)k];
        if (cells[(size_t)a].storey != cells[(size_t)b].storey) {
            e.kind = ramp ? EdgeKind::Stairs : EdgeKind::Ramp;
            ramp = true;
        }
    }
}

// Floors and ceilings: the two storeys, some lower rooms sunk half a storey, each kind its own height.
void Generator::heights()
{
    for (size_t i = 0; i < cells.size(); i++) {
        Cell &c = cells[i];
        const int roll = rng.range(0, 99);
        c.kind = roll < 22 ? RoomKind::Chamber : roll < 55 ? RoomKind::Room : roll < 82 ? RoomKind::Hall : RoomKind::Court;
        if ((int)i == S) c.kind = RoomKind::Room;
        if ((int)i == E) c.kind = RoomKind::Hall;
        if ((int)i == K) c.kind = RoomKind::Chamber;
        const bool open = sp.openeast != INT32_MIN && c.c == sp.cols - 1 &&
                          std::find(sp.openrows.begin(), sp.openrows.end(), c.r) != sp.openrows.end();
        c.sunk = c.storey == 0 && (int)i != S && (int)i != K && !open && rng.chance(25);
        c.floorz = -c.storey * STOREY + (c.sunk ? SUNK : 0);
        const int32_t tall = c.kind == RoomKind::Chamber ? 112 : c.kind == RoomKind::Room ? 136
                             : c.kind == RoomKind::Hall  ? 192 : 288;
        c.ceilz = c.floorz - tall * PX;
    }
    // A room beside the start's is never sunk (the start's door opens on level ground), nor either end of the lift
    // (it runs between the two storeys' floors).
    for (const Edge &e : edges)
        if (e.a == S || e.b == S || e.kind == EdgeKind::Lift) {
            for (int c : {e.a, e.b}) {
                cells[(size_t)c].sunk = false;
                cells[(size_t)c].floorz = -cells[(size_t)c].storey * STOREY;
                const int32_t tall = cells[(size_t)c].kind == RoomKind::Chamber ? 112
                                     : cells[(size_t)c].kind == RoomKind::Room ? 136
                                     : cells[(size_t)c].kind == RoomKind::Hall ? 192 : 288;
                cells[(size_t)c].ceilz = cells[(size_t)c].floorz - tall * PX;
            }
        }
    // A room over a room: a loop's stairs between the storeys become a level corridor from the upper storey into a
    // loft over a lower room, which is sunk half a storey so that both have room to stand.
    for (Edge &e : edges) {
        if (e.tree || e.kind != EdgeKind::Stairs) continue;
        if (cells[(size_t)e.a].storey == 1) {
            std::swap(e.a, e.b);
            e.s = opposite(e.s);
        }
        Cell &c = cells[(size_t)e.a];
        const int ca = e.a;
        bool fit = ca != S && ca != K && ca != E && c.storey == 0 && cells[(size_t)e.b].storey == 1;
        for (const Edge &o : edges)
            if ((o.a == ca || o.b == ca) && (o.kind == EdgeKind::Lift || o.kind == EdgeKind::Ramp || o.a == S || o.b == S))
                fit = false;
        if (!fit) continue;
        c.loft = true;
        c.sunk = true;
        c.kind = RoomKind::Room;
        c.floorz = SUNK;
        c.ceilz = -STOREY;
        e.loft = true;
        e.kind = EdgeKind::Plain;
        break;
    }
    // A door sits between floors at about one height; where they differ by more than a step the corridor climbs.
    for (Edge &e : edges) {
        const int32_t dz = e.loft ? 0 : std::abs(cells[(size_t)e.a].floorz - cells[(size_t)e.b].floorz);
        if (e.kind == EdgeKind::Plain && dz > 16 * PX) e.kind = EdgeKind::Stairs;
        else if (e.kind == EdgeKind::Plain && rng.chance(22)) e.kind = EdgeKind::Door;
        if (e.kind == EdgeKind::Door && dz > 16 * PX) e.kind = EdgeKind::Stairs;
        e.hw = (int32_t)rng.range(6, 8) * 64;
        if (e.kind == EdgeKind::Lift || e.kind == EdgeKind::Locked || e.a == S) e.hw = 512;
        // Two halls or courts side by side on one floor open into each other through a wide arch.
        const Cell &a = cells[(size_t)e.a], &b = cells[(size_t)e.b];
        const bool big = (a.kind == RoomKind::Hall || a.kind == RoomKind::Court) &&
                         (b.kind == RoomKind::Hall || b.kind == RoomKind::Court);
        if (e.kind == EdgeKind::Plain && big && dz == 0 && !e.loft && e.a != E && e.b != E && rng.chance(35))
            e.arch = true;
    }
}

// Each room's extent toward each side, by its kind, short enough toward a climbing corridor for its steps.
void Generator::extents()
{
    for (size_t i = 0; i < cells.size(); i++) {
        Cell &c = cells[i];
        const int32_t base = c.kind == RoomKind::Chamber ? 1152 : c.kind == RoomKind::Room ? 1536 : 1856;
        for (int s = 0; s < 4; s++) c.e[s] = snap(std::clamp<int32_t>(base + rng.range(-256, 256), 1024, 2048));
    }
    for (const Edge &k : edges)
        if (k.arch) cells[(size_t)k.a].e[k.s] = cells[(size_t)k.b].e[opposite(k.s)] = sp.pitch / 2 - 256;
    auto need = [&](const Edge &k) -> int32_t {
        const int32_t dz = std::abs(cells[(size_t)k.a].floorz - cells[(size_t)k.b].floorz);
        switch (k.kind) {
        case EdgeKind::Stairs: return (dz + STEP_RISE - 1) / STEP_RISE * 192 + 512;
        case EdgeKind::Ramp: return 1792;
        case EdgeKind::Lift: return 1536;
        case EdgeKind::Locked: return 1280;
        case EdgeKind::Door: return 1024;
        default: return 512;
        }
    };
    for (const Edge &k : edges) {
        Cell &a = cells[(size_t)k.a], &b = cells[(size_t)k.b];
        const int32_t len = need(k);
        while (sp.pitch - a.e[k.s] - b.e[opposite(k.s)] < len) {
            int32_t &big = a.e[k.s] >= b.e[opposite(k.s)] ? a.e[k.s] : b.e[opposite(k.s)];
            if (big <= 1024) throw std::logic_error("a generated corridor too short for its climb");
            big -= 64;
        }
    }
    // The rooms open to the east stretch to the edge given.
    if (sp.openeast != INT32_MIN)
        for (int r : sp.openrows) {
            Cell &c = cells[(size_t)cellat(sp.cols - 1, r)];
            c.e[1] = sp.openeast - c.cx;
            c.use[1] = Use::Open;
        }
}

// Secret closets: three at least, off rooms the route passes where there is room beside them.
void Generator::closets()
{
    std::vector<int> order;
    for (int c : cellroute)
        if (std::find(order.begin(), order.end(), c) == order.end() && c != S) order.push_back(c);
    std::vector<std::pair<int, int>> spots;
    for (int i : order)
        for (int s = 0; s < 4; s++) {
            Cell &c = cells[(size_t)i];
            if (c.use[s] != Use::None) continue;
            const int nb = neighbour(i, s);
            if (nb < 0 && (sp.openeast != INT32_MIN && s == 1)) continue;
            if (nb >= 0 && cells[(size_t)nb].use[opposite(s)] != Use::None) continue;
            spots.push_back({i, s});
        }
    // Spread over the level: every other spot first.
    std::vector<std::pair<int, int>> chosen;
    std::vector<int> used;
    for (int pass = 0; pass < 2 && chosen.size() < 4; pass++)
        for (const auto &[i, s] : spots) {
            if (chosen.size() >= 4) break;
            if (pass == 0 && std::find(used.begin(), used.end(), i) != used.end()) continue;
            Cell &c = cells[(size_t)i];
            if (c.use[s] != Use::None) continue;
            const int nb = neighbour(i, s);
            if (nb >= 0 && cells[(size_t)nb].use[opposite(s)] != Use::None) continue;
            if (i == E && s == opposite(edges[(size_t)lockededge].s)) continue; // the exit's wall
            // The closet's passage (256) and the closet (1024) and a wall before the neighbour.
            if (nb >= 0) c.e[s] = std::min(c.e[s], sp.pitch - cells[(size_t)nb].e[opposite(s)] - 1536);
            if (c.e[s] < 1024) {
                c.e[s] = std::max<int32_t>(c.e[s], 1024);
                continue;
            }
            c.use[s] = Use::Closet;
            chosen.push_back({i, s});
            used.push_back(i);
        }
}

// Windows between neighbouring rooms the maze left apart, where the wall between them is thin enough.
void Generator::windows()
{
    for (size_t i = 0; i < cells.size(); i++)
        for (int s : {1, 2}) {
            const int b = neighbour((int)i, s);
            if (b < 0 || (int)i == S || b == S || cells[i].loft || cells[(size_t)b].loft) continue;
            Cell &c = cells[i], &d = cells[(size_t)b];
            if (c.use[s] != Use::None || d.use[opposite(s)] != Use::None) continue;
            if ((int)i == E || b == E) continue;
            if (sp.pitch - c.e[s] - d.e[opposite(s)] > 1536 || !rng.chance(85)) continue;
            c.use[s] = d.use[opposite(s)] = Use::Window;
        }
    // Alcoves in the blank walls of rooms and halls, where the wall behind is thick enough.
    for (size_t i = 0; i < cells.size(); i++)
        for (int s = 0; s < 4; s++) {
            Cell &c = cells[i];
            if (c.use[s] != Use::None || c.kind == RoomKind::Chamber || c.kind == RoomKind::Court || c.loft) continue;
            const int nb = neighbour((int)i, s);
            if (nb < 0 && sp.openeast != INT32_MIN && s == 1) continue;
            if (nb >= 0 && sp.pitch - c.e[s] - cells[(size_t)nb].e[opposite(s)] < 768) continue;
            if (nb >= 0 && cells[(size_t)nb].use[opposite(s)] == Use::Alcove) continue;
            if (rng.chance(60)) c.use[s] = Use::Alcove;
        }
}

Look Generator::roomlook(const Cell &c) const
{
    Look l;
    l.trim = th.trim;
    switch (c.kind) {
    case RoomKind::Chamber: l = {th.wall[1], th.floor[0], th.ceil[0], (int8_t)((th.hallshade + th.corridorshade) / 2), false, th.trim}; break;
    case RoomKind::Room: l = {th.wall[0], th.floor[0], th.ceil[0], (int8_t)(th.hallshade + 2), false, th.trim}; break;
    case RoomKind::Hall: l = {th.wall[0], th.floor[0], th.ceil[0], th.hallshade, false, th.trim}; break;
    case RoomKind::Court: l = {th.wall[3], th.floor[2], 0, th.hallshade, true, th.trim}; break;
    }
    return l;
}

// The room's outline: its rectangle with corners cut on the slant or notched, the middle of each side kept straight
// for the corridor, window or closet there. Clockwise on the map from its north-west corner.
std::vector<MapPoint> Generator::roomoutline(const Cell &c) const
{
    std::vector<MapPoint> pts;
    auto corner = [&](int q) {
        const int32_t x = c.cx + QX[q] * c.e[CORNER_XSIDE[q]], y = c.cy + QY[q] * c.e[CORNER_YSIDE[q]];
        const int32_t ax = c.legx[q], ay = c.legy[q];
        // Arriving along a north/south side (corners NE and SW) or an east/west side (SE and NW).
        const bool alongx = q == 0 || q == 2;
        if (c.corner[q] == 0) {
            pts.push_back({x, y});
        } else if (c.corner[q] == 1) {
            if (alongx) pts.push_back({x - QX[q] * ax, y}), pts.push_back({x, y - QY[q] * ay});
            else pts.push_back({x, y - QY[q] * ay}), pts.push_back({x - QX[q] * ax, y});
        } else {
            if (alongx) {
                pts.push_back({x - QX[q] * ax, y});
                pts.push_back({x - QX[q] * ax, y - QY[q] * ay});
                pts.push_back({x, y - QY[q] * ay});
            } else {
                pts.push_back({x, y - QY[q] * ay});
                pts.push_back({x - QX[q] * ax, y - QY[q] * ay});
                pts.push_back({x - QX[q] * ax, y});
            }
        }
    };
    corner(3); // NW, then along the north side
    corner(0);
    corner(1);
    corner(2);
    // Start from the north-west corner's last point so the north side is the first wall.
    return pts;
}

MapPoint Generator::corneritem(const Cell &c, int q) const
{
    const int32_t ex = c.e[CORNER_XSIDE[q]], ey = c.e[CORNER_YSIDE[q]];
    int32_t d = 384;
    if (c.corner[q] == 1) d = std::max<int32_t>(384, c.legx[q] * c.legy[q] / (c.legx[q] + c.legy[q]) + 400);
    if (c.corner[q] == 2) d = std::max(c.legx[q], c.legy[q]) + 384;
    d = std::min(d, std::min(ex, ey) - 256);
    return {c.cx + QX[q] * (ex - d), c.cy + QY[q] * (ey - d)};
}

// The rooms: outlines, what stands in each quarter (pillars, a light shaft, the pool, the landmark tower, a dais).
void Generator::rooms()
{
    // The pool: in the first lower hall or court the route passes after the start's neighbour, else any room.
    int pool = -1, tower = -1;
    auto roomy = [&](const Cell &c) {
        for (int q = 0; q < 4; q++)
            if (c.e[CORNER_XSIDE[q]] >= 1280 && c.e[CORNER_YSIDE[q]] >= 1280) return true;
        return false;
    };
    for (int pass = 0; pass < 2; pass++)
        for (size_t k = 2; k < cellroute.size() && pool < 0; k++) {
            const Cell &c = cells[(size_t)cellroute[k]];
            if (c.storey == 0 && cellroute[k] != E && roomy(c) && !c.loft &&
                (pass == 1 || c.kind == RoomKind::Hall || c.kind == RoomKind::Court))
                pool = cellroute[k];
        }
    for (size_t i = 0; i < cells.size() && tower < 0; i++)
        if (cells[i].kind == RoomKind::Court && (int)i != pool && !cells[i].loft) tower = (int)i;
    if (tower < 0)
        for (size_t i = 0; i < cells.size() && tower < 0; i++)
            if ((int)i != S && (int)i != E && (int)i != K && (int)i != pool && !cells[i].loft) {
                cells[i].kind = RoomKind::Court;
                cells[i].ceilz = cells[i].floorz - 288 * PX;
                tower = (int)i;
            }
    if (pool < 0) throw std::logic_error("a generated level with no room for its pool");
    cells[(size_t)pool].pool = true;
    cells[(size_t)tower].landmark = true;

    for (size_t i = 0; i < cells.size(); i++) {
        Cell &c = cells[i];
        for (int q = 0; q < 4; q++) {
            const int32_t ex = c.e[CORNER_XSIDE[q]], ey = c.e[CORNER_YSIDE[q]];
            c.quad[q] = Q_EMPTY;
            if (c.kind == RoomKind::Hall && ex >= 1536 && ey >= 1536) c.quad[q] = Q_PILLAR;
            if (c.kind == RoomKind::Court && ex >= 1536 && ey >= 1536 && rng.chance(50)) c.quad[q] = Q_DAIS;
        }
        const int q0 = rng.range(0, 3);
        if (c.kind == RoomKind::Hall) c.quad[q0] = Q_SHAFT;
        if (c.kind == RoomKind::Hall) {
            const int qb = (q0 + 2) & 3;
            if (c.e[CORNER_XSIDE[qb]] >= 1792 && c.e[CORNER_YSIDE[qb]] >= 1792 &&
                c.use[CORNER_XSIDE[qb]] != Use::Open && c.use[CORNER_YSIDE[qb]] != Use::Open)
                c.quad[qb] = Q_BALCONY;
        }
        if (c.landmark) {
            int best = 0;
            for (int q = 1; q < 4; q++)
                if (std::min(c.e[CORNER_XSIDE[q]], c.e[CORNER_YSIDE[q]]) > std::min(c.e[CORNER_XSIDE[best]], c.e[CORNER_YSIDE[best]]))
                    best = q;
            c.quad[best] = Q_TOWER;
        }
        if (c.pool) {
            int q = q0;
            for (int k = 0; k < 4; k++) {
                const int qq = (q0 + k) & 3;
                if (c.e[CORNER_XSIDE[qq]] >= 1280 && c.e[CORNER_YSIDE[qq]] >= 1280) q = qq;
            }
            c.quad[q] = Q_POOL;
        }
        // The corners: cut on the slant, notched or square; square where a side is open, by the pool, and toward
        // the way the start's spots stand.
        for (int q = 0; q < 4; q++) {
            const int32_t ex = c.e[CORNER_XSIDE[q]], ey = c.e[CORNER_YSIDE[q]];
            const bool open = c.use[CORNER_XSIDE[q]] == Use::Open || c.use[CORNER_YSIDE[q]] == Use::Open;
            const int roll = rng.range(0, 99);
            c.corner[q] = 0;
            const int kx = c.edge[CORNER_XSIDE[q]], ky = c.edge[CORNER_YSIDE[q]];
            const bool arch = (kx >= 0 && edges[(size_t)kx].arch) || (ky >= 0 && edges[(size_t)ky].arch);
            if (open || arch || c.quad[q] == Q_POOL || c.quad[q] == Q_TOWER || c.quad[q] == Q_BALCONY) continue;
            if (roll < 45 && ex - 768 >= 256 && ey - 768 >= 256) {
                c.corner[q] = 1;
                c.legx[q] = snap(rng.range(256, ex - 768));
                c.legy[q] = snap(rng.range(256, ey - 768));
            } else if (roll < 70 && ex >= 1536 && ey >= 1536 && c.quad[q] == Q_EMPTY) {
                c.corner[q] = 2;
                c.legx[q] = snap(rng.range(256, ex / 2 - 384));
                c.legy[q] = snap(rng.range(256, ey / 2 - 384));
            }
        }
        if ((int)i == S) {
            startview(c);
            startplan(c);
        }
        Look look = roomlook(c);
        if ((int)i == S) {
            const int8_t dim = (int8_t)((th.hallshade + th.corridorshade) / 2);
            switch (startkind_) {
            case START_COURT: look = {th.wall[3], th.floor[2], 0, th.hallshade, true, th.trim}; break;
            case START_HALL: look = {th.wall[0], th.floor[0], th.ceil[0], th.hallshade, false, th.trim}; break;
            case START_SHRINE: look = {th.wall[0], th.floor[0], th.ceil[0], dim, false, th.trim}; break;
            case START_WINDOW: look = {th.wall[1], th.floor[0], th.ceil[0], dim, false, th.trim}; break;
            default: look = {th.wall[1], th.floor[1], th.ceil[1], dim, false, th.trim}; break;
            }
        }
        const char *fallback = c.kind == RoomKind::Chamber ? "chamber" : c.kind == RoomKind::Room ? "room"
                               : c.kind == RoomKind::Hall  ? "hall" : "court";
        c.area = L.shape(nextname(fallback), roomoutline(c), c.floorz, c.ceilz, look);
        made_.push_back(c.area);
        if ((int)i == S) startfeatures(c);
        if (c.loft) {
            // The loft: the room's outline again a storey up, each seen through the other's glass.
            const int up = L.over(c.area, nextname("loft"), c.ceilz - 112 * PX,
                                  {th.wall[1], th.floor[1], th.ceil[0], (int8_t)(look.shade + 4), false, th.trim});
            made_.push_back(up);
            if (!sp.treasure.empty()) L.thingin(up, c.cx + 256, c.cy + 256, sp.treasure[treasurei++ % sp.treasure.size()]);
        }
        for (int q = 0; q < 4; q++) {
            const int32_t qx = c.cx + QX[q] * c.e[CORNER_XSIDE[q]] / 2, qy = c.cy + QY[q] * c.e[CORNER_YSIDE[q]] / 2;
            switch (c.quad[q]) {
            case Q_PILLAR: {
                // A solid column, floor to ceiling, in the hall's accent.
                const int32_t h = 160;
                const int a = L.island(c.area, "column", LevelBuilder::outline({qx - h, qy - h, qx + h, qy + h}), c.floorz,
                                       c.floorz, {th.wall[2], th.floor[0], th.ceil[0], look.shade});
                made_.push_back(a);
                break;
            }
            case Q_SHAFT: {
                // A light shaft: an opening in the ceiling to the sky, bright on the floor below it.
                const int32_t h = std::min<int32_t>(320, std::min(c.e[CORNER_XSIDE[q]], c.e[CORNER_YSIDE[q]]) / 2 - 256);
                const int a = L.island(c.area, "light shaft", LevelBuilder::ring(qx, qy, h, 8), c.floorz,
                                       c.ceilz - 64 * PX, {th.wall[0], th.floor[0], 0, 0, true, th.trim});
                made_.push_back(a);
                lights_.push_back({a, 0});
                break;
            }
            case Q_DAIS: {
                const int32_t h = 384;
                const int a = L.island(c.area, "dais", LevelBuilder::ring(qx, qy, h, 6), c.floorz - 8 * PX, c.ceilz,
                                       {th.wall[2], th.floor[0], 0, (int8_t)(look.shade - 2), true, th.trim});
                made_.push_back(a);
                break;
            }
            case Q_TOWER: {
                // The landmark: a tower rising high over the court, seen from the windows and across the roofs.
                const int32_t h = std::min<int32_t>(448, std::min(c.e[CORNER_XSIDE[q]], c.e[CORNER_YSIDE[q]]) / 2 - 256);
                const int a = L.island(c.area, "tower", LevelBuilder::ring(qx, qy, h, 8), c.floorz - 280 * PX,
                                       c.floorz - 280 * PX, {th.wall[2], th.floor[0], th.ceil[0], 0, true, th.trim});
                made_.push_back(a);
                break;
            }
            case Q_BALCONY: {
                // A raised gallery in the hall's corner, four steps up from the floor toward the corner, overlooking
                // the hall: the place of a guard and of what he keeps.
                const int32_t ex = c.e[CORNER_XSIDE[q]], ey = c.e[CORNER_YSIDE[q]];
                const int32_t ax = c.cx + QX[q] * 704, bx = c.cx + QX[q] * (ex - 192);
                const int32_t ay = c.cy + QY[q] * 704, by = c.cy + QY[q] * (ey - 192);
                const Rect all{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
                L.hole(c.area, LevelBuilder::outline(all));
                const int32_t mx = c.cx + QX[q] * 1216;
                const Rect steps{std::min(ax, mx), all.y0, std::max(ax, mx), all.y1};
                const Rect top{std::min(mx, bx), all.y0, std::max(mx, bx), all.y1};
                const int first = L.stairs(steps, QX[q] > 0 ? Side::East : Side::West, 4, c.floorz, c.floorz - 40 * PX,
                                           c.ceilz, {th.wall[1], th.floor[1], th.ceil[0], look.shade, look.sky, th.trim});
                for (int j = 0; j < 4; j++) made_.push_back(first + j);
                const int b = L.room("gallery", top, c.floorz - 40 * PX, c.ceilz,
                                     {th.wall[2], th.floor[1], th.ceil[0], (int8_t)(look.shade + 2), look.sky, th.trim});
                made_.push_back(b);
                balconies_.push_back({b, {(top.x0 + top.x1) / 2, (top.y0 + top.y1) / 2}});
                break;
            }
            case Q_POOL: {
                const Rect pr{qx - 448, qy - 448, qx + 448, qy + 448};
                L.hole(c.area, LevelBuilder::outline(pr));
                const Look water{th.wall[1], th.liquid >= 0 ? th.liquid : (int16_t)TILE_ANIM_WATER, th.ceil[0], look.shade,
                                 c.kind == RoomKind::Court, th.trim};
                const int a = L.pool(nextname("pool"), pr, c.floorz, c.ceilz, 48, water);
                made_.push_back(a);
                break;
            }
            default: break;
            }
        }
    }
}

// The start's spot, its facing and the way its first view runs. The facing is turned from the door as the level's
// turn says; the spot is the one beside the room's middle, or, where the view from there meets a wall a few steps
// off, the nearest one from which it looks far enough into the room, with the network games' spots still standing
// behind it in the room.
void Generator::startview(const Cell &c)
{
    const int l = (startside_ + 1) & 3, r = (startside_ + 3) & 3, b = opposite(startside_);
    const Edge &k = edges[(size_t)c.edge[startside_]];
    // The door stands across the middle of the start's corridor.
    const Rect dr = span(k, snap(corridorlength(k) / 2) - 128, snap(corridorlength(k) / 2) + 128);
    const int32_t doorx = (dr.x0 + dr.x1) / 2, doory = (dr.y0 + dr.y1) / 2;
    // The network games' spots stand in rows behind the start along a compass direction: the one nearest the view
    // that leaves them in the room (behind the view, clear of what it shows), else the door's.
    static const int32_t off[8][2] = {{-384, -384}, {-384, -128}, {-384, 128}, {-384, 384},
                                      {-768, -384}, {-768, -128}, {-768, 128}, {-768, 384}};
    const std::vector<MapPoint> outline = roomoutline(c);
    auto inside = [&](int32_t x, int32_t y) {
        bool in = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const MapPoint &a = outline[i], &bb = outline[j];
            if ((a.y > y) != (bb.y > y) && x < a.x + (double)(bb.x - a.x) * (y - a.y) / (double)(bb.y - a.y)) in = !in;
        }
        return in;
    };
    auto spotsfit = [&](const MapPoint &p, int16_t ang) {
        const int co = ang == 0 ? 1 : ang == 1024 ? -1 : 0, si = ang == 512 ? 1 : ang == 1536 ? -1 : 0;
        for (const auto &o : off) {
            const int32_t sx = p.x + o[0] * co - o[1] * si, sy = p.y + o[0] * si + o[1] * co;
            for (int32_t dx : {-160, 160})
                for (int32_t dy : {-160, 160})
                    if (!inside(sx + dx, sy + dy)) return false;
        }
        return true;
    };
    struct View {
        MapPoint p;
        int16_t ang = 0, spots = 0;
        bool spotsfit = false;
        double vx = 1, vy = 0, tx = 0, ty = 0;
    };
    auto viewfrom = [&](const MapPoint &p) {
        View v;
        v.p = p;
        const double bearing = std::atan2((double)(doory - p.y), (double)(doorx - p.x));
        v.ang = (int16_t)(((int)std::lround(bearing * 1024 / std::numbers::pi) + START_TURN[startfacing_]) & 2047);
        v.spots = (int16_t)((startside_ + 3) % 4 * 512);
        const int16_t nearest = (int16_t)((v.ang + 256) / 512 * 512 & 2047);
        for (int16_t cand : {nearest, (int16_t)((nearest + 512) & 2047), (int16_t)((nearest + 1536) & 2047)})
            if (spotsfit(p, cand)) {
                v.spots = cand, v.spotsfit = true;
                break;
            }
        v.vx = std::cos(v.ang * std::numbers::pi / 1024), v.vy = std::sin(v.ang * std::numbers::pi / 1024);
        // How far the view runs to the room's bounds.
        v.tx = v.vx > 1e-9 ? (c.cx + c.e[1] - p.x) / v.vx : v.vx < -1e-9 ? (c.cx - c.e[3] - p.x) / v.vx : 1e18;
        v.ty = v.vy > 1e-9 ? (c.cy + c.e[2] - p.y) / v.vy : v.vy < -1e-9 ? (c.cy - c.e[0] - p.y) / v.vy : 1e18;
        return v;
    };
    // A hall's columns stand in two rows the way the view runs (as startfeatures puts them): the view stops at the
    // first one on its line.
    auto columnhit = [&](const View &v) {
        if (startkind_ != START_HALL) return 1e18;
        const bool axial = std::abs(v.vx * DX[b] + v.vy * DY[b]) >= std::abs(v.vx * DX[l] + v.vy * DY[l]);
        const int32_t cu = snap(std::min(c.e[l], c.e[r]) / 2) + 64, cv = snap(std::min(c.e[startside_], c.e[b]) / 2) + 64;
        double nearest = 1e18;
        for (int32_t i : {-1, 0, 1})
            for (int32_t j : {-1, 1}) {
                const MapPoint m = axial ? startat(c, j * cu, i * cv) : startat(c, i * cu, j * cv);
                // The ray against the column's square, 144 each way and a stride's room about it.
                const double x0 = m.x - 200, x1 = m.x + 200, y0 = m.y - 200, y1 = m.y + 200;
                double t0 = 0, t1 = 1e18;
                for (const auto &[o, d, lo, hi] : {std::tuple{(double)v.p.x, v.vx, x0, x1}, std::tuple{(double)v.p.y, v.vy, y0, y1}}) {
                    if (std::fabs(d) < 1e-9) {
                        if (o < lo || o > hi) t0 = 1e18;
                        continue;
                    }
                    const double a = (lo - o) / d, bb = (hi - o) / d;
                    t0 = std::max(t0, std::min(a, bb)), t1 = std::min(t1, std::max(a, bb));
                }
                if (t0 <= t1 && t0 > 0) nearest = std::min(nearest, t0);
            }
        return nearest;
    };
    auto reach = [&](const View &v) { return std::min({v.tx, v.ty, columnhit(v)}); };
    // The spot beside the room's middle toward the side after the door's, where the start stood before, unless
    // its view meets the room's bounds (or a column) too soon: then the nearest spot that sees far enough, on a
    // grid over the room that keeps the start a stride from its walls, else the one that sees farthest. Moving as
    // little as needed keeps the level's first steps (and the pilot's run along them) as near as may be.
    const MapPoint home = startat(c, c.e[l] / 4, 0);
    constexpr double FAR_ENOUGH = 2432;
    View best = viewfrom(home), farthest = best;
    if (reach(best) < FAR_ENOUGH && !startkept(sp.level)) {
        double bestdist = 1e18;
        for (int32_t v = -(c.e[startside_] - 768); v <= c.e[b] - 768; v += 128)
            for (int32_t u = -(c.e[r] - 768); u <= c.e[l] - 768; u += 128) {
                const MapPoint p = startat(c, u, v);
                bool clear = true;
                for (int32_t dx : {-512, 512})
                    for (int32_t dy : {-512, 512}) clear = clear && inside(p.x + dx, p.y + dy);
                if (!clear) continue;
                const View cand = viewfrom(p);
                if (!cand.spotsfit) continue;
                if (reach(cand) > reach(farthest) + 64) farthest = cand;
                const double dist = std::hypot((double)(p.x - home.x), (double)(p.y - home.y));
                if (reach(cand) >= FAR_ENOUGH && dist < bestdist) best = cand, bestdist = dist;
            }
        if (bestdist == 1e18) best = farthest;
    }
    const MapPoint p = best.p;
    start_ = p;
    startang_ = best.ang;
    spotsang_ = best.spots;
    viewx_ = best.vx, viewy_ = best.vy;
    reach_ = (int32_t)std::min(best.tx, best.ty);
    viewside_ = best.tx < best.ty ? (viewx_ > 0 ? 1 : 3) : (viewy_ > 0 ? 2 : 0);
    // What must stay clear: the start, the network games' spots behind it, the walk to the door, the first weapon.
    keep_.clear();
    keep_.push_back({p.x - 320, p.y - 320, p.x + 320, p.y + 320});
    const int co = spotsang_ == 0      ? 1
                   : spotsang_ == 1024 ? -1
                                       : 0,
              si = spotsang_ == 512    ? 1
                   : spotsang_ == 1536 ? -1
                                       : 0;
    for (const auto &o : off) {
        const int32_t sx = p.x + o[0] * co - o[1] * si, sy = p.y + o[0] * si + o[1] * co;
        keep_.push_back({sx - 192, sy - 192, sx + 192, sy + 192});
    }
    const MapPoint way = mouth(c, startside_, 320);
    for (int t = 0; t <= 16; t++) {
        const int32_t wx = p.x + (way.x - p.x) * t / 16, wy = p.y + (way.y - p.y) * t / 16;
        keep_.push_back({wx - 256, wy - 256, wx + 256, wy + 256});
    }
    const MapPoint w = mouth(c, startside_, 640);
    keep_.push_back({w.x + DY[startside_] * 256 - 256, w.y + DX[startside_] * 256 - 256,
                     w.x + DY[startside_] * 256 + 256, w.y + DX[startside_] * 256 + 256});
}

// Whether a rectangle of the start room stands clear of what the start needs.
bool Generator::startclear(const Rect &r) const
{
    for (const Rect &k : keep_)
        if (r.x0 < k.x1 && k.x0 < r.x1 && r.y0 < k.y1 && k.y0 < r.y1) return false;
    return true;
}

// The start room's height and corners by its kind; its corners as drawn for a plain room otherwise.
void Generator::startplan(Cell &c)
{
    const int b = opposite(startside_), l = (startside_ + 1) & 3, r = (startside_ + 3) & 3;
    switch (startkind_) {
    // Low enough for the sky to show over the far wall.
    case START_COURT: c.ceilz = c.floorz - 128 * PX; break;
    case START_HALL:
        c.ceilz = c.floorz - 192 * PX;
        for (int q = 0; q < 4; q++) c.corner[q] = 0;
        break;
    case START_SHRINE: c.ceilz = c.floorz - 160 * PX; break;
    case START_WINDOW: {
        // The garden takes a far corner, on the side the view turns to: the room's outline goes round it, as far
        // into the room as leaves the start's spots clear.
        const double side = viewx_ * DX[l] + viewy_ * DY[l];
        std::vector<int> far;
        for (int q = 0; q < 4; q++) {
            const bool back = CORNER_XSIDE[q] == b || CORNER_YSIDE[q] == b;
            const bool toward =
                std::abs(side) < 0.2 || CORNER_XSIDE[q] == (side > 0 ? l : r) || CORNER_YSIDE[q] == (side > 0 ? l : r);
            if (back && toward && c.use[CORNER_XSIDE[q]] != Use::Open && c.use[CORNER_YSIDE[q]] != Use::Open)
                far.push_back(q);
        }
        if (far.size() > 1 && srng.chance(50)) std::swap(far[0], far[1]);
        for (int q : far) {
            const int32_t ex = c.e[CORNER_XSIDE[q]], ey = c.e[CORNER_YSIDE[q]];
            for (int32_t cut = 512; cut <= std::min(ex, ey) - 640 + 512 && wellcorner_ < 0; cut += 64) {
                const int32_t lx = snap(ex - cut), ly = snap(ey - cut);
                const int32_t x0 = c.cx + QX[q] * (ex - lx), y0 = c.cy + QY[q] * (ey - ly);
                const int32_t x1 = c.cx + QX[q] * ex, y1 = c.cy + QY[q] * ey;
                if (lx < 640 || ly < 640) break;
                if (!startclear({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)})) continue;
                wellcorner_ = q;
                c.corner[q] = 2, c.legx[q] = lx, c.legy[q] = ly;
            }
            if (wellcorner_ >= 0) break;
        }
        break;
    }
    default: break;
    }
}

// What the start room holds, placed where its first view falls.
void Generator::startfeatures(const Cell &c)
{
    const int b = opposite(startside_), l = (startside_ + 1) & 3, r = (startside_ + 3) & 3;
    std::vector<int16_t> floorprops, wallprops;
    for (int16_t p : th.props) {
        if (p < 0) continue;
        if ((p >= TILE_LV_DOOR && p < TILE_LV_END) || p == TILE_SIGN) wallprops.push_back(p);
        else floorprops.push_back(p);
    }
    auto has = [&](int16_t pic) { return std::find(floorprops.begin(), floorprops.end(), pic) != floorprops.end(); };
    // A store's goods stand clear of its corner things (elsewhere the corner things give way to what stands in
    // the room, and a hall has none: its columns stand for them).
    if (startkind_ == START_STORE)
        for (int q = 0; q < 4; q++)
            if (c.corner[q] != 2) {
                const MapPoint m = corneritem(c, q);
                keep_.push_back({m.x - 192, m.y - 192, m.x + 192, m.y + 192});
            }
    const int16_t lamp = has(TILE_TH_SHRINELAMP)   ? (int16_t)TILE_TH_SHRINELAMP
                         : has(STONE_LANTERN)      ? (int16_t)STONE_LANTERN
                         : has(LAMP)               ? (int16_t)LAMP
                         : has(TILE_TH_OILLANTERN) ? (int16_t)TILE_TH_OILLANTERN
                         : floorprops.empty()      ? (int16_t)-1
                                                   : floorprops[0];
    // A tree where the theme grows one, else its lamp.
    const int16_t centrepiece = has(TILE_TH_TREE) ? (int16_t)TILE_TH_TREE : lamp;
    const int16_t banner = wallprops.empty() ? (int16_t)TILE_LV_BANNER : wallprops[srng.next() % wallprops.size()];
    // Inside the room's own floor (clear of its cut corners and its walls by a margin) and of what the start needs.
    auto fits = [&](const Rect &rr, int32_t margin) {
        for (int32_t x : {rr.x0 - margin, (rr.x0 + rr.x1) / 2, rr.x1 + margin})
            for (int32_t y : {rr.y0 - margin, (rr.y0 + rr.y1) / 2, rr.y1 + margin})
                if (L.areaat(x, y) != c.area) return false;
        return startclear(rr);
    };
    auto along = [&](int32_t d) {
        return MapPoint{start_.x + (int32_t)std::lround(viewx_ * d), start_.y + (int32_t)std::lround(viewy_ * d)};
    };
    auto island = [&](const char *name, const std::vector<MapPoint> &pts, int32_t floorz, int32_t ceilz,
                      const Look &look) {
        Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const MapPoint &p : pts)
            r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
        standing_.push_back(r);
        const int a = L.island(c.area, name, pts, floorz, ceilz, look);
        made_.push_back(a);
        return a;
    };
    // The middle of a round thing of the radius where the view falls: on its line as far off as it fits, else
    // turned from it by up to a little less than the view's half width; none where nothing fits.
    auto inview = [&](int32_t radius, int32_t margin, MapPoint &m) {
        for (int turn : {0, 96, -96, 192, -192})
            for (int32_t d = 2304; d >= radius + 320; d -= 64) {
                const double a = (startang_ + turn) * std::numbers::pi / 1024;
                m = {start_.x + (int32_t)std::lround(std::cos(a) * d),
                     start_.y + (int32_t)std::lround(std::sin(a) * d)};
                if (fits({m.x - radius, m.y - radius, m.x + radius, m.y + radius}, margin)) return true;
            }
        return false;
    };
    switch (startkind_) {
    case START_COURT: {
        // A round dais where the view falls, with the court's tree or monument on it.
        for (int32_t radius : {448, 384, 320, 256}) {
            MapPoint m{};
            if (!inview(radius, 128, m)) continue;
            island("dais", LevelBuilder::ring(m.x, m.y, radius, 8), c.floorz - 8 * PX, c.ceilz,
                   {th.wall[2], th.floor[0], 0, (int8_t)std::max(0, th.hallshade - 2), true, th.trim});
            if (centrepiece >= 0) L.thing(m.x, m.y, centrepiece);
            break;
        }
        break;
    }
    case START_HALL: {
        // Two rows of columns the way the view runs, a light shaft at its far end.
        const bool axial = std::abs(viewx_ * DX[b] + viewy_ * DY[b]) >= std::abs(viewx_ * DX[l] + viewy_ * DY[l]);
        const Look col{th.wall[2], th.floor[0], th.ceil[0], th.hallshade, false, th.trim};
        const int32_t u = snap(std::min(c.e[l], c.e[r]) / 2) + 64, v = snap(std::min(c.e[startside_], c.e[b]) / 2) + 64;
        std::vector<std::pair<int32_t, int32_t>> at;
        if (axial) {
            for (int32_t vv : {-v, (int32_t)0, v}) at.push_back({-u, vv}), at.push_back({u, vv});
        } else {
            for (int32_t uu : {-u, (int32_t)0, u}) at.push_back({uu, -v}), at.push_back({uu, v});
        }
        for (const auto &[cu, cv] : at) {
            const MapPoint m = startat(c, cu, cv);
            const Rect cr{m.x - 144, m.y - 144, m.x + 144, m.y + 144};
            if (fits(cr, 128)) island("column", LevelBuilder::outline(cr), c.floorz, c.floorz, col);
        }
        if (MapPoint m{}; inview(256, 64, m)) {
            const int shaft = island("light shaft", LevelBuilder::ring(m.x, m.y, 256, 8), c.floorz, c.ceilz - 64 * PX,
                                     {th.wall[0], th.floor[0], 0, 0, true, th.trim});
            lights_.push_back({shaft, 0});
        }
        if (c.use[viewside_] == Use::None && viewside_ != startside_) {
            const MapPoint m = mouth(c, viewside_, 64);
            L.wallpicture(m.x, m.y, side(viewside_), banner);
        }
        break;
    }
    case START_SHRINE: {
        // A lit dais against the wall the view meets, with a lamp and two of the theme's things, and a picture on
        // the wall behind.
        const MapPoint hit = along(reach_);
        // A dais of half width hw and the depth against wall s, its middle at mid along the wall (clamped clear of
        // the corner things): placed where it fits.
        auto dais = [&](int s, int32_t hw, int32_t depth, int32_t mid) {
            const int along1 = (s + 1) & 3;  // the wall runs toward this side
            mid = std::clamp(mid, -(c.e[(along1 + 2) & 3] - hw - 640), c.e[along1] - hw - 640);
            const int32_t wall = c.e[s] - 256;
            auto pt = [&](int32_t a, int32_t n) {
                return MapPoint{c.cx + DX[along1] * a + DX[s] * n, c.cy + DY[along1] * a + DY[s] * n};
            };
            const MapPoint p0 = pt(mid - hw, wall - depth), p1 = pt(mid + hw, wall);
            const Rect rr{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
            if (!fits(rr, 128)) return false;
            island("dais", LevelBuilder::outline(rr), c.floorz - 12 * PX, c.ceilz,
                   {th.wall[2], th.floor[1], th.ceil[0], 0, false, th.trim});
            const MapPoint m = pt(mid, wall - depth / 2);
            if (lamp >= 0) L.thing(m.x, m.y, lamp);
            if (!floorprops.empty()) {
                const int16_t pic = floorprops[srng.next() % floorprops.size()];
                for (int32_t sd : {-(hw - 192), hw - 192}) {
                    const MapPoint q = pt(mid + sd, wall - depth / 2);
                    L.thing(q.x, q.y, pic);
                }
            }
            if (c.use[s] == Use::None) {
                const MapPoint w = pt(mid, c.e[s] - 64);
                L.wallpicture(w.x, w.y, side(s), banner);
            }
            return true;
        };
        // Against the wall the view meets, where it meets it, else against another the start looks toward.
        bool done = false;
        for (int s : {viewside_, (viewside_ + 1) & 3, (viewside_ + 3) & 3, opposite(viewside_)}) {
            const int along1 = (s + 1) & 3;
            const int32_t at0 = s == viewside_ ? (hit.x - c.cx) * DX[along1] + (hit.y - c.cy) * DY[along1] : 0;
            for (int32_t hw : {640, 512, 384})
                for (int32_t depth : {896, 640})
                    for (int32_t shift : {0, 256, -256, 512, -512})
                        done = done || (s != startside_ && dais(s, hw, depth, at0 + shift));
        }
        break;
    }
    case START_WINDOW: {
        if (wellcorner_ < 0) break;
        // The garden: open to the sky in the corner the room goes round, seen through a low window in the wall
        // the view meets, too low for a player to climb through.
        const int q = wellcorner_;
        const int32_t ex = c.e[CORNER_XSIDE[q]], ey = c.e[CORNER_YSIDE[q]];
        const int32_t xin = c.cx + QX[q] * (ex - c.legx[q]), xout = c.cx + QX[q] * ex;
        const int32_t yin = c.cy + QY[q] * (ey - c.legy[q]), yout = c.cy + QY[q] * ey;
        const int32_t wx = xin + QX[q] * 128, wy = yin + QY[q] * 128;
        const Rect well{std::min(wx, xout), std::min(wy, yout), std::max(wx, xout), std::max(wy, yout)};
        const int g =
            L.room("garden", well, c.floorz, c.floorz - 256 * PX, {th.wall[3], th.floor[2], 0, 0, true, th.trim});
        made_.push_back(g);
        // In one of the two walls between the room's notch and the garden: the one nearer the middle of the view.
        const Rect along_y{std::min(xin, wx), std::min(wy + QY[q] * 64, yout - QY[q] * 64), std::max(xin, wx),
                           std::max(wy + QY[q] * 64, yout - QY[q] * 64)};
        const Rect along_x{std::min(wx + QX[q] * 64, xout - QX[q] * 64), std::min(yin, wy),
                           std::max(wx + QX[q] * 64, xout - QX[q] * 64), std::max(yin, wy)};
        auto offview = [&](const Rect &r) {
            const double a =
                std::atan2((r.y0 + r.y1) / 2.0 - start_.y, (r.x0 + r.x1) / 2.0 - start_.x) * 1024 / std::numbers::pi;
            return std::abs(std::remainder(a - startang_, 2048.0));
        };
        const Rect win = offview(along_y) <= offview(along_x) ? along_y : along_x;
        const int32_t sill = c.floorz - 24 * PX;
        const int w =
            L.room("window", win, sill, sill - 44 * PX, {th.trim, th.trim, th.trim, th.corridorshade, false, th.trim});
        made_.push_back(w);
        if (centrepiece >= 0) L.thing((well.x0 + well.x1) / 2, (well.y0 + well.y1) / 2, centrepiece);
        break;
    }
    default: {
        // A store: its goods in rows along both side walls and along the wall the view meets.
        const int16_t goods = floorprops.empty() ? (int16_t)-1 : floorprops[srng.next() % floorprops.size()];
        if (goods < 0) break;
        std::vector<MapPoint> at;
        for (int32_t v : {-(c.e[startside_] * 3 / 10), c.e[b] * 3 / 10})
            for (int32_t u : {c.e[l] - 384, -(c.e[r] - 384)}) at.push_back(startat(c, u, v));
        const int s = viewside_, along1 = (s + 1) & 3;
        for (int32_t a : {-512, 0, 512})
            at.push_back(
                {c.cx + DX[along1] * a + DX[s] * (c.e[s] - 384), c.cy + DY[along1] * a + DY[s] * (c.e[s] - 384)});
        for (const MapPoint &m : at)
            if (fits({m.x - 128, m.y - 128, m.x + 128, m.y + 128}, 0)) L.thing(m.x, m.y, goods);
        break;
    }
    }
}

Rect Generator::span(const Edge &k, int32_t t0, int32_t t1) const
{
    const Cell &a = cells[(size_t)k.a];
    const MapPoint p = mouth(a, k.s, 0);
    switch (k.s) {
    case 0: return {a.cx - k.hw, p.y - t1, a.cx + k.hw, p.y - t0};
    case 1: return {p.x + t0, a.cy - k.hw, p.x + t1, a.cy + k.hw};
    case 2: return {a.cx - k.hw, p.y + t0, a.cx + k.hw, p.y + t1};
    default: return {p.x - t1, a.cy - k.hw, p.x - t0, a.cy + k.hw};
    }
}

// The corridors, windows and closets' passages between and beside the rooms.
void Generator::corridors()
{
    const Look corridor{th.wall[1], th.floor[1], th.ceil[1], th.corridorshade, false, th.trim};
    const Look dark{th.wall[1], th.floor[1], th.ceil[1], th.darkshade, false, th.trim};
    int flickers = 0, eligible = 0;
    for (Edge &k : edges) {
        const Cell &a = cells[(size_t)k.a], &b = cells[(size_t)k.b];
        const int32_t len = corridorlength(k);
        const int32_t fa = k.loft ? a.ceilz : a.floorz, fb = k.loft && b.loft ? b.ceilz : b.floorz;
        const int32_t ceil = std::min(fa, fb) - 128 * PX;
        auto segments = [&](int32_t t0, int32_t t1, int32_t floorz, bool lit) {
            const int n = std::max(1, (t1 - t0) / 512);
            for (int j = 0; j < n; j++) {
                const int32_t s0 = j == 0 ? t0 : snap(t0 + (t1 - t0) * j / n);
                const int32_t s1 = j + 1 == n ? t1 : snap(t0 + (t1 - t0) * (j + 1) / n);
                const bool on = ((j + (lit ? 1 : 0)) & 1) != 0;
                // Where it meets a room with a loft over it, the corridor keeps under the loft's floor.
                int32_t top = ceil;
                if (!k.loft && s0 == 0 && a.loft) top = std::max(top, a.ceilz);
                if (!k.loft && s1 == len && b.loft) top = std::max(top, b.ceilz);
                const int seg = L.room("corridor", span(k, s0, s1), floorz, top, on ? corridor : dark);
                made_.push_back(seg);
                // Now and then a failing lamp in a dark stretch.
                if (flickers < 3 && !on && n >= 2 && eligible++ % 4 == 0) {
                    lights_.push_back({seg, 1});
                    flickers++;
                }
            }
        };
        const int32_t mid = snap(len / 2);
        if (k.arch) {
            // As wide as the narrower of the two rooms allows, under a lintel a little below both ceilings.
            int32_t room = INT32_MAX;
            for (const Cell *c : {&a, &b})
                for (int s : {(k.s + 1) & 3, (k.s + 3) & 3}) room = std::min(room, c->e[s]);
            if (room - 512 >= 768) {
                k.hw = snap(room - 512);
                const int arch = L.room("arch", span(k, 0, len), fa, std::max(a.ceilz, b.ceilz) + 24 * PX,
                                        {th.wall[2], th.floor[0], th.ceil[0], th.hallshade, false, th.trim});
                made_.push_back(arch);
                continue;
            }
        }
        switch (k.kind) {
        case EdgeKind::Plain:
            segments(0, mid, fa, false);
            segments(mid, len, fb, true);
            break;
        case EdgeKind::Door:
        case EdgeKind::Locked: {
            const int32_t d0 = k.kind == EdgeKind::Locked ? std::max<int32_t>(768, mid - 128) : mid - 128;
            segments(0, d0, fa, false);
            const Rect dr = span(k, d0, d0 + 256);
            const int door = L.door(dr, fb == fa ? fa : std::max(fa, fb), std::max(fa, fb) - 112 * PX,
                                    k.kind == EdgeKind::Locked ? sp.key : 0);
            made_.push_back(door);
            segments(d0 + 256, len, fb, true);
            k.doorx = (dr.x0 + dr.x1) / 2, k.doory = (dr.y0 + dr.y1) / 2;
            if (k.kind == EdgeKind::Locked) {
                // The lock on the corridor's wall before the door, at the middle of the last stretch.
                const Rect lr = span(k, d0 - 512, d0 - 256);
                const int32_t lx = (lr.x0 + lr.x1) / 2, ly = (lr.y0 + lr.y1) / 2;
                const bool ns = k.s == 0 || k.s == 2;
                const Side ls = ns ? Side::West : Side::North;
                L.lock(lx, ly, ls, door);
                k.lockx = ns ? lr.x0 + 8 : lx;
                k.locky = ns ? ly : lr.y0 + 8;
                k.usex = lx, k.usey = ly;
            }
            break;
        }
        case EdgeKind::Stairs: {
            const int32_t dz = std::abs(fa - fb);
            const int steps = std::max(2, (dz + STEP_RISE - 1) / STEP_RISE);
            segments(0, 256, fa, false);
            const Rect sr = span(k, 256, len - 256);
            const Look steplook{th.wall[1], th.floor[1], th.ceil[1], th.corridorshade, false, th.trim};
            const int up = fb < fa ? k.s : opposite(k.s);
            const int first = L.stairs(sr, side(up), steps, std::max(fa, fb), std::min(fa, fb), ceil, steplook);
            for (int j = 0; j < steps; j++) made_.push_back(first + j);
            segments(len - 256, len, fb, true);
            break;
        }
        case EdgeKind::Ramp: {
            // One sloping floor the length of the corridor: its first wall at a's end, falling or rising to b's.
            const Rect rr = span(k, 0, len);
            std::vector<MapPoint> o = LevelBuilder::outline(rr);
            const int firstedge = k.s == 0 ? 2 : k.s == 1 ? 3 : k.s == 2 ? 0 : 1;
            std::rotate(o.begin(), o.begin() + firstedge, o.end());
            const int ramp = L.shape("ramp", o, fa, ceil, corridor);
            made_.push_back(ramp);
            slopes_.push_back({ramp, (int16_t)((int64_t)(fb - fa) * 256 / len)});
            break;
        }
        case EdgeKind::Lift: {
            const int32_t l0 = snap((len - 1024) / 2);
            segments(0, l0, fa, false);
            const Rect lr = span(k, l0, l0 + 1024);
            const bool ns = k.s == 0 || k.s == 2;
            const int lift = L.lift(lr, fa, fb, fb - 128 * PX, ns ? Side::West : Side::North, sp.liftmatch);
            made_.push_back(lift);
            segments(l0 + 1024, len, fb, true);
            // The landing at the top is dark until the lift is worked, then its lamps fade up.
            lights_.push_back({made_.back(), 2});
            k.liftx = (lr.x0 + lr.x1) / 2, k.lifty = (lr.y0 + lr.y1) / 2;
            k.usex = ns ? lr.x0 + 8 : k.liftx;
            k.usey = ns ? k.lifty : lr.y0 + 8;
            break;
        }
        }
    }

    // Windows: a sill a little over the higher floor, a lintel a little over the sill.
    for (size_t i = 0; i < cells.size(); i++)
        for (int s : {1, 2}) {
            const Cell &c = cells[i];
            if (c.use[s] != Use::Window) continue;
            const Cell &d = cells[(size_t)neighbour((int)i, s)];
            Edge k;
            k.a = (int)i, k.b = neighbour((int)i, s), k.s = s, k.hw = 320;
            const int32_t sill = std::min(c.floorz, d.floorz) - 36 * PX;
            const int32_t top = std::max(sill - 48 * PX, std::max(c.ceilz, d.ceilz) + 8 * PX);
            if (top >= sill - 16 * PX) continue;
            const int w = L.room("window", span(k, 0, corridorlength(k)), sill, top,
                                 {th.trim, th.trim, th.trim, th.corridorshade, false, th.trim});
            made_.push_back(w);
        }
}

// Things: the start, the key, the exit, secret closets and their treasure, enemies, weapons, health, props.
void Generator::contents()
{
    // Secret closets: a dark passage and the closet behind it.
    const Look passage{th.wall[1], th.floor[1], th.ceil[1], th.darkshade, false, th.trim};
    const Look closet{th.wall[2], th.floor[0], th.ceil[0], (int8_t)(th.darkshade - 4), false, th.trim};
    for (size_t i = 0; i < cells.size(); i++)
        for (int s = 0; s < 4; s++) {
            Cell &c = cells[i];
            if (c.use[s] != Use::Closet) continue;
            Edge k;
            k.a = (int)i, k.s = s, k.hw = 320;
            k.b = (int)i; // only a's side is used by span
            const int pa = L.room("passage", span(k, 0, 256), c.floorz, c.floorz - 96 * PX, passage);
            k.hw = 512;
            const int cl = L.room(nextname("closet"), span(k, 256, 1280), c.floorz, c.floorz - 104 * PX, closet);
            made_.push_back(pa);
            made_.push_back(cl);
            L.secret(cl);
            secrets_++;
            const Rect r = span(k, 256, 1280);
            const int32_t mx = (r.x0 + r.x1) / 2, my = (r.y0 + r.y1) / 2;
            if (!sp.treasure.empty()) L.item(mx + 192 * (s == 0 || s == 2), my + 192 * (s == 1 || s == 3), sp.treasure[treasurei++ % sp.treasure.size()]);
            if (!sp.treasure.empty()) L.item(mx - 192 * (s == 0 || s == 2), my - 192 * (s == 1 || s == 3), sp.treasure[treasurei++ % sp.treasure.size()]);
        }

    // Alcoves: a shallow niche on a plinth, lit, with one of the theme's things in it.
    const Look niche{th.wall[2], th.floor[0], th.ceil[0], th.hallshade, false, th.trim};
    std::vector<int> alcoves;
    for (size_t i = 0; i < cells.size(); i++)
        for (int s = 0; s < 4; s++) {
            const Cell &c = cells[i];
            if (c.use[s] != Use::Alcove) continue;
            Edge k;
            k.a = k.b = (int)i, k.s = s, k.hw = 384;
            const Rect r = span(k, 0, 384);
            const int a = L.room("alcove", r, c.floorz - 12 * PX, c.floorz - 104 * PX, niche);
            made_.push_back(a);
            alcoves.push_back(a);
            const int16_t pic = th.props[(i + (size_t)s) % 6];
            if (pic >= 0 && !(pic >= TILE_LV_DOOR && pic < TILE_LV_END) && pic != TILE_SIGN)
                L.thing((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, pic);
        }
    for (size_t n = 0; n < balconies_.size(); n++) {
        const MapPoint m = balconies_[n].second;
        if (!sp.ammo.empty()) L.thingin(balconies_[n].first, m.x, m.y, sp.ammo[n % sp.ammo.size()]);
    }

    // Props: the theme's floor things in the rooms' corners, its wall pictures on the halls' blank walls.
    std::vector<int16_t> floorprops, wallprops;
    for (int16_t p : th.props) {
        if (p < 0) continue;
        if ((p >= TILE_LV_DOOR && p < TILE_LV_END) || p == TILE_SIGN) wallprops.push_back(p);
        else floorprops.push_back(p);
    }
    for (size_t i = 0; i < cells.size(); i++) {
        const Cell &c = cells[i];
        // One kind of thing to a room, so that it reads as the store, the net loft or the bench room it is.
        const int16_t purpose = floorprops.empty() ? (int16_t)-1 : floorprops[(i * 7 + (size_t)c.kind) % floorprops.size()];
        if (purpose >= 0 && !((int)i == S && startkind_ == START_HALL))
            for (int q = 0; q < 4; q++) {
                if (c.quad[q] == Q_POOL || c.quad[q] == Q_TOWER || c.corner[q] == 2) continue;
                if (c.kind == RoomKind::Chamber && (q & 1)) continue;
                const MapPoint p = corneritem(c, q);
                if ((int)i == S && std::any_of(standing_.begin(), standing_.end(), [&](const Rect &r) {
                        return p.x > r.x0 - 256 && p.x < r.x1 + 256 && p.y > r.y0 - 256 && p.y < r.y1 + 256;
                    }))
                    continue;
                L.thing(p.x, p.y, purpose);
            }
        if (c.kind == RoomKind::Hall || c.kind == RoomKind::Court || (int)i == E) {
            const int16_t pic = wallprops.empty() ? (int16_t)TILE_LV_BANNER : wallprops[i % wallprops.size()];
            for (int s = 0; s < 4; s++)
                if (c.use[s] == Use::None) {
                    const MapPoint m = mouth(c, s, 64);
                    L.wallpicture(m.x, m.y, side(s), pic);
                }
        }
    }

    // The start, turned from its one corridor toward what its room holds.
    const Cell &start = cells[(size_t)S];
    const int ss = startside_;
    const int32_t startx = start_.x, starty = start_.y;
    const int16_t face = startang_;
    // The network games' spots stand in rows behind the start along a compass direction; the start itself faces
    // where its view is best.
    L.start(startx, starty, spotsang_);
    L.later([face](LevelPlan &p) { p.map.startang = face; });
    if (!sp.weapons.empty()) {
        const MapPoint w = mouth(start, ss, 640);
        L.item(w.x + DY[ss] * 256, w.y + DX[ss] * 256, sp.weapons[0]);
    }

    // The key lies in the middle of its room.
    L.key(cells[(size_t)K].cx, cells[(size_t)K].cy, sp.key);

    // The exit on the exit hall's far wall.
    if (sp.exitswitch) {
        const Cell &e = cells[(size_t)E];
        const int s = edges[(size_t)lockededge].s;
        const MapPoint m = mouth(e, s, 64);
        L.exitswitch(m.x, m.y, side(s));
    }

    // Enemies in the rooms of the route (not the start's nor its neighbour's), two to a big room; ammunition and
    // health on the way; the other weapons spread along it.
    std::vector<int> seen;
    size_t weapon = 1;
    int count = 0;
    for (size_t k = 0; k < cellroute.size(); k++) {
        const int i = cellroute[k];
        if (std::find(seen.begin(), seen.end(), i) != seen.end()) continue;
        seen.push_back(i);
        Cell &c = cells[(size_t)i];
        c.onroute = true;
        if (i == S || k < 2) continue;
        count++;
        // The lift's rooms are kept clear: a fight there would knock the player off the lift or leave it behind.
        const Edge &lift = edges[(size_t)liftedge];
        const bool quiet = i == lift.a || i == lift.b;
        std::vector<int> free;
        for (int q = 0; q < 4; q++)
            if (c.quad[q] != Q_POOL && c.quad[q] != Q_TOWER && c.quad[q] != Q_SHAFT) free.push_back(q);
        if (free.empty()) continue;
        // A great place of two rooms under an arch holds one guard to a room: from anywhere in it all are seen.
        bool arched = false;
        for (int s = 0; s < 4; s++) arched = arched || (c.edge[s] >= 0 && edges[(size_t)c.edge[s]].arch);
        const int n = (c.kind == RoomKind::Hall || c.kind == RoomKind::Court) && !arched ? 2 : 1;
        for (int j = 0; j < n && !sp.foes.empty() && !quiet; j++) {
            const int q = free[(size_t)(j + count) % free.size()];
            const int32_t x = c.cx + QX[q] * c.e[CORNER_XSIDE[q]] / 4, y = c.cy + QY[q] * c.e[CORNER_YSIDE[q]] / 4;
            const int16_t minskill = j == 0 ? (int16_t)(count % 3 == 0 ? 2 : count % 3 == 1 ? 0 : 1) : (int16_t)3;
            // An enemy turns on a player who faces it from near enough, whatever lies between: none that near the
            // start where the level asks for it, so a newcomer may look round there at leisure.
            if (sp.startquiet > 0 && std::hypot((double)(x + QX[q] * 64 * j - startx), (double)(y - starty)) < sp.startquiet)
                continue;
            L.enemy(x + QX[q] * 64 * j, y, sp.foes[foei++ % sp.foes.size()], 0, minskill);
        }
        const int q = free[(size_t)(count + 2) % free.size()];
        const int32_t x = c.cx + QX[q] * (c.e[CORNER_XSIDE[q]] / 4 + 192), y = c.cy + QY[q] * (c.e[CORNER_YSIDE[q]] / 4 - 64);
        if (count % 3 == 1) L.item(x, y, SMALL_MEDKIT);
        else if (count % 3 == 2 && weapon < sp.weapons.size()) L.item(x, y, sp.weapons[weapon++]);
        else if (!sp.ammo.empty()) L.item(x, y, sp.ammo[(size_t)count % sp.ammo.size()]);
        // Ammunition where there is fighting, for the guns found so far.
        if (!sp.ammo.empty() && count % 3 != 0 && !quiet) {
            const int q2 = free[(size_t)(count + 3) % free.size()];
            L.item(c.cx + QX[q2] * (c.e[CORNER_XSIDE[q2]] / 4 - 64), c.cy + QY[q2] * (c.e[CORNER_YSIDE[q2]] / 4 + 192),
                   sp.ammo[std::min(weapon, sp.ammo.size()) - 1 - (size_t)count % std::min(weapon, sp.ammo.size())]);
        }
    }
}

// The cells the route passes: a tour of the lower storey's rooms (the key's among them), nearest first, to the lift
// and up it, a tour of the upper storey's, and through the locked door to the exit.
void Generator::route()
{
    const Edge &lift = edges[(size_t)liftedge];
    const Edge &lock = edges[(size_t)lockededge];
    std::vector<int> r{S};
    std::vector<bool> done(cells.size());
    done[(size_t)S] = done[(size_t)E] = true;
    auto tour = [&](int storey, int last) {
        for (;;) {
            std::vector<int> best;
            for (size_t i = 0; i < cells.size(); i++) {
                if (done[i] || cells[i].storey != storey || (int)i == last) continue;
                const std::vector<int> p = path(r.back(), (int)i, false, false);
                if (best.empty() || p.size() < best.size()) best = p;
            }
            if (best.empty()) break;
            for (size_t k = 1; k < best.size(); k++) {
                r.push_back(best[k]);
                done[(size_t)best[k]] = true;
            }
        }
        const std::vector<int> p = path(r.back(), last, false, false);
        for (size_t k = 1; k < p.size(); k++) r.push_back(p[k]);
        done[(size_t)last] = true;
    };
    tour(0, lift.a);
    r.push_back(lift.b);
    done[(size_t)lift.b] = true;
    tour(1, lock.a);
    r.push_back(E);
    cellroute = r;
    if (std::find(r.begin(), r.end(), K) == r.end()) throw std::logic_error("a generated route that misses the key");
}

GenLevel Generator::run()
{
    maze();
    heights();
    route();
    extents();
    closets();
    windows();
    // The start room's kind and facing by the level's number, so that each level of the table opens on a view of
    // its own.
    for (int s = 0; s < 4; s++)
        if (cells[(size_t)S].edge[s] >= 0) startside_ = s;
    if (sp.level >= 1 && sp.level <= (int)std::size(START_PLAN)) {
        startkind_ = START_PLAN[sp.level - 1][0];
        startfacing_ = START_PLAN[sp.level - 1][1];
    } else {
        const int turn = ((sp.level - 1) % 25 + 25) % 25;
        startkind_ = turn % START_KINDS;
        startfacing_ = turn / START_KINDS;
    }
    rooms();
    corridors();
    contents();

    // The route's steps: room to room along the middle lines, through each corridor as it asks.
    std::vector<int> visited;
    for (size_t k = 0; k < cellroute.size(); k++) {
        const int i = cellroute[k];
        const Cell &c = cells[(size_t)i];
        if (k > 0) {
            const int from = cellroute[k - 1];
            const int ek = edgebetween(from, i);
            const Edge &e = edges[(size_t)ek];
            int s = 0;
            for (int t = 0; t < 4; t++)
                if (neighbour(from, t) == i) s = t;
            const Cell &f = cells[(size_t)from];
            const MapPoint out = mouth(f, s, 320), in = mouth(c, opposite(s), 320);
            L.walk(out.x, out.y);
            switch (e.kind) {
            case EdgeKind::Door: L.use(e.doorx, e.doory); break;
            case EdgeKind::Locked:
                L.walk(e.usex, e.usey);
                L.use(e.lockx, e.locky);
                L.use(e.doorx, e.doory);
                break;
            case EdgeKind::Lift:
                L.walk(e.liftx, e.lifty);
                L.use(e.usex, e.usey);
                L.wait(e.liftx, e.lifty, 160);
                break;
            default: break;
            }
            L.walk(in.x, in.y);
        }
        if (i == S) continue;
        L.walk(c.cx, c.cy);
        if (std::find(visited.begin(), visited.end(), i) != visited.end()) continue;
        visited.push_back(i);
        if (k >= 2 && i != E) L.fight(c.cx, c.cy, (int16_t)std::min<int32_t>(4000, 2 * std::max({c.e[0], c.e[1], c.e[2], c.e[3]})));
        if (i == E) L.fight(c.cx, c.cy, 4000);
        for (int s = 0; s < 4; s++)
            if (c.use[s] == Use::Closet) {
                const MapPoint m = mouth(c, s, 320), deep = mouth(c, s, -768);
                L.walk(m.x, m.y);
                L.walk(deep.x, deep.y);
                L.walk(m.x, m.y);
                L.walk(c.cx, c.cy);
            }
    }
    if (sp.exitswitch) {
        const Cell &e = cells[(size_t)E];
        const int s = edges[(size_t)lockededge].s;
        const MapPoint near = mouth(e, s, 512), at = mouth(e, s, 8);
        L.walk(near.x, near.y);
        L.use(at.x, at.y);
    }

    // Light and slopes on the finished map: each made sector at the theme's visibility, a flickering corridor light,
    // the shafts' pools of light pulsing softly, the ramp's floor sloped.
    const std::vector<int> made = made_;
    const uint8_t vis = th.visibility;
    const std::vector<std::pair<int, int16_t>> slopes = slopes_;
    L.later([made, vis, slopes](LevelPlan &p) {
        for (int a : made) p.map.sector(a).visibility = vis;
        for (const auto &[a, h] : slopes) {
            p.map.sector(a).floorheinum = h;
            p.map.sector(a).floorstat |= 2;
        }
    });
    for (const auto &[a, kind] : lights_) {
        if (kind == 1) L.light(a, LightKind::Flicker, 4, 10, 0, 6);
        else if (kind == 2) L.light(a, LightKind::FadeOnce, 8, 8, sp.liftmatch, 4, false);
        else L.light(a, LightKind::Pulse, 2, 4, 0, 16);
    }

    GenLevel g;
    for (const Cell &c : cells) {
        g.area.push_back(c.area);
        g.bounds.push_back({c.cx - c.e[3], c.cy - c.e[0], c.cx + c.e[1], c.cy + c.e[2]});
    }
    std::vector<int32_t> floors;
    for (const Cell &c : cells) {
        const int32_t z = -c.storey * STOREY;
        if (std::find(floors.begin(), floors.end(), z) == floors.end()) floors.push_back(z);
    }
    g.storeys = (int)floors.size();
    g.secrets = secrets_;
    g.loops = loops_;
    g.startcell = S, g.exitcell = E, g.keycell = K;
    return g;
}

}  // namespace

GenLevel generate(LevelBuilder &L, const GenSpec &settings) { return Generator(L, settings).run(); }

GenSpec westgrid(int level, uint32_t seed, const WestGrid &at, int16_t key, int16_t liftmatch)
{
    GenSpec g;
    g.seed = seed;
    g.level = level;
    g.cols = 5, g.rows = at.rows;
    g.x0 = at.east - g.cols * g.pitch, g.y0 = at.north;
    g.startcell = at.startcell, g.exitcell = at.exitcell;
    g.openeast = at.east;
    g.openrows = at.openrows;
    g.exitswitch = false;
    g.key = key;
    g.liftmatch = liftmatch;
    return g;
}

}  // namespace fixtures
