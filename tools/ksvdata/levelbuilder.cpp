// The level builder: areas laid out as rectangles become sectors that meet at shared corners, painted and joined,
// with the markers, switches, keys and things of a playable level, and the plan a player follows through it.
#include "levelbuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "build.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t VATOR = 92, LOCK_DOOR = 29, START_MULTI = 42, START_COOP = 48;
constexpr int16_t LIQUID = 0, DIVE_AREA = 7, UNDERWATER = 8, WATER_KIND = 11;
constexpr int16_t SWITCH = 551, EXIT_SWITCH = 2470, KEY_LOCK = 1846;
constexpr int16_t OPERATE_MATCH = 206, LEVEL_EXIT = 116, SECRET_AREA = 217;
// The sector objects and tracks a level may hold.
constexpr int MAX_OBJECTS = 20, MAX_TRACKS = 100, MAX_TRACK_POINTS = 500;
// Eye height above a floor for pictures on walls (36 pixels).
constexpr int32_t WALL_PICTURE_HEIGHT = 9216;

bool inside(const Rect &r, int32_t x, int32_t y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }
int64_t rectarea(const Rect &r) { return (int64_t)(r.x1 - r.x0) * (r.y1 - r.y0); }

// The point moved onto the side's wall, a little inside, and the angle that faces into the rectangle.
void onwall(const Rect &r, Side side, int32_t &x, int32_t &y, int16_t &ang)
{
    switch (side) {
    case Side::North: y = r.y0 + 8, ang = 512; break;
    case Side::East: x = r.x1 - 8, ang = 1024; break;
    case Side::South: y = r.y1 - 8, ang = 1536; break;
    case Side::West: x = r.x0 + 8, ang = 0; break;
    }
}

const uint8_t KeyPalette[4] = {25, 23, 22, 20};

// Whether q lies on the segment p0-p1, strictly between its ends.
bool onedge(MapPoint q, MapPoint p0, MapPoint p1)
{
    const int64_t dx = p1.x - p0.x, dy = p1.y - p0.y, qx = q.x - p0.x, qy = q.y - p0.y;
    if (dx * qy - dy * qx != 0) return false;
    const int64_t along = dx * qx + dy * qy;
    return along > 0 && along < dx * dx + dy * dy;
}

// Whether (x, y) lies inside the loop; a point on its edge counts as `edges` says.
bool inloop(const std::vector<MapPoint> &loop, int32_t x, int32_t y, bool edges)
{
    bool in = false;
    for (size_t e = 0; e < loop.size(); e++) {
        const MapPoint a = loop[e], c = loop[(e + 1) % loop.size()];
        if ((a.x == x && a.y == y) || onedge({x, y}, a, c)) return edges;
        if ((a.y > y) != (c.y > y)) {
            // The crossing's x against x, in exact integers (the sign flips with the edge's direction).
            const int64_t lhs = (int64_t)(x - a.x) * (c.y - a.y), rhs = (int64_t)(y - a.y) * (c.x - a.x);
            if ((c.y > a.y) ? lhs < rhs : lhs > rhs) in = !in;
        }
    }
    return in;
}

// The corners of an area a neighbour's edge may pass through: its outline's and its holes'.
std::vector<MapPoint> cornersof(const Area &a)
{
    std::vector<MapPoint> pts = a.shape.empty() ? LevelBuilder::outline(a.r) : a.shape;
    for (const std::vector<MapPoint> &h : a.holes) pts.insert(pts.end(), h.begin(), h.end());
    return pts;
}

Rect bounds(const std::vector<MapPoint> &pts)
{
    Rect r{pts.at(0).x, pts.at(0).y, pts.at(0).x, pts.at(0).y};
    for (const MapPoint &p : pts)
        r.x0 = std::min(r.x0, p.x), r.y0 = std::min(r.y0, p.y), r.x1 = std::max(r.x1, p.x), r.y1 = std::max(r.y1, p.y);
    return r;
}

}  // namespace

int16_t keypicture(int16_t key)
{
    static const int16_t pics[4] = {1770, 1766, 1774, 1778};
    return key >= 1 && key <= 4 ? pics[key - 1] : 0;
}

int16_t keydoortile(int16_t key)
{
    return key >= 1 && key <= 4 ? (int16_t)(TILE_LV_DOOR_RED + key - 1) : (int16_t)TILE_LV_DOOR;
}

// ---- Areas ---------------------------------------------------------------------------------

int LevelBuilder::room(const std::string &name, Rect r, int32_t floorz, int32_t ceilz, const Look &look)
{
    Area a;
    a.name = name;
    a.r = r;
    a.floorz = floorz;
    a.ceilz = ceilz;
    a.look = look;
    areas_.push_back(a);
    return (int)areas_.size() - 1;
}

int LevelBuilder::door(Rect r, int32_t floorz, int32_t openz, int16_t key)
{
    const Look frame{TILE_LV_JAMB, TILE_DIAMONDPLATE, TILE_LV_JAMB, 0};
    // The lintels: an eighth of the depth on each face.
    const bool acrossx = r.x1 - r.x0 < r.y1 - r.y0;
    const int32_t depth = acrossx ? r.x1 - r.x0 : r.y1 - r.y0, lip = depth / 8;
    Rect front = r, back = r, mid = r;
    if (acrossx) front.x1 = r.x0 + lip, back.x0 = r.x1 - lip, mid.x0 = front.x1, mid.x1 = back.x0;
    else front.y1 = r.y0 + lip, back.y0 = r.y1 - lip, mid.y0 = front.y1, mid.y1 = back.y0;
    room("lintel", front, floorz, openz, frame);
    room("lintel", back, floorz, openz, frame);
    r = mid;
    const int d = room("door", r, floorz, floorz, frame);
    areas_[(size_t)d].kind = AreaKind::Door;
    areas_[(size_t)d].key = key;
    areas_[(size_t)d].openz = openz;
    // The door rises to openz on the use key and comes down again after 120 tics.
    MapSprite v;
    v.x = (r.x0 + r.x1) / 2;
    v.y = (r.y0 + r.y1) / 2;
    v.z = openz;
    v.picnum = MARKER;
    v.hitag = VATOR;
    v.ang = 128;
    v.owner = (int16_t)(8 << 8);
    v.cstat = 0x8;
    addsprite(d, v);
    if (key) {
        MapSprite l;
        l.x = v.x + 16;
        l.y = v.y + 16;
        l.picnum = MARKER;
        l.hitag = LOCK_DOOR;
        l.lotag = key;
        addsprite(d, l);
    }
    plan_.doors.push_back(d);
    return d;
}

int LevelBuilder::stairs(Rect r, Side up, int steps, int32_t fromz, int32_t toz, int32_t ceilz, const Look &look)
{
    int first = -1;
    Look l = look;
    if (l.trim < 0) l.trim = TILE_LV_STEP;
    for (int k = 0; k < steps; k++) {
        Rect s = r;
        const int32_t w = (up == Side::North || up == Side::South) ? r.y1 - r.y0 : r.x1 - r.x0;
        const int32_t a = w * k / steps, b = w * (k + 1) / steps;
        switch (up) {
        case Side::North: s.y1 = r.y1 - a, s.y0 = r.y1 - b; break;
        case Side::South: s.y0 = r.y0 + a, s.y1 = r.y0 + b; break;
        case Side::West: s.x1 = r.x1 - a, s.x0 = r.x1 - b; break;
        case Side::East: s.x0 = r.x0 + a, s.x1 = r.x0 + b; break;
        }
        const int32_t z = fromz + (int32_t)((int64_t)(toz - fromz) * (k + 1) / (steps + 1));
        const int n = room("step", s, z, ceilz, l);
        areas_[(size_t)n].kind = AreaKind::Stair;
        if (first < 0) first = n;
    }
    return first;
}

int LevelBuilder::lift(Rect r, int32_t lowz, int32_t highz, int32_t ceilz, Side switchside, int16_t match)
{
    Look look{TILE_METAL, TILE_FLOORGRATE, TILE_METAL, 0, false, TILE_LV_LIFT};
    const int a = room("lift", r, lowz, ceilz, look);
    areas_[(size_t)a].kind = AreaKind::Lift;
    MapSprite v;
    v.x = (r.x0 + r.x1) / 2;
    v.y = (r.y0 + r.y1) / 2;
    v.z = highz;
    v.picnum = MARKER;
    v.hitag = VATOR;
    v.lotag = match;
    v.shade = 1; // moves when its match is worked
    v.ang = 64;
    addsprite(a, v);
    int32_t x = v.x, y = v.y;
    wallswitch(x, y, switchside, match);
    plan_.lifts.push_back({a, lowz, highz});
    return a;
}

int LevelBuilder::pool(const std::string &name, Rect r, int32_t floorz, int32_t ceilz, int16_t depth, const Look &look,
                       int32_t dx)
{
    const int p = room(name, r, floorz, ceilz, look);
    areas_[(size_t)p].kind = AreaKind::Pool;
    Look under{TILE_RUBBLE_MOSS, TILE_GRAVEL, (int16_t)TILE_ANIM_WATER, 20};
    const int u = room(name + " under water", {r.x0 + dx, r.y0, r.x1 + dx, r.y1}, floorz + 32768, floorz, under);
    areas_[(size_t)u].kind = AreaKind::Under;
    areas_[(size_t)u].nojoin = true;
    const int16_t pair = nextpool_++;
    const int32_t mx = (r.x0 + r.x1) / 2, my = (r.y0 + r.y1) / 2;
    auto marker = [&](int a, int32_t x, int32_t y, int16_t kind, int16_t lotag) {
        MapSprite m;
        m.x = x, m.y = y, m.z = areas_[(size_t)a].floorz;
        m.picnum = MARKER;
        m.hitag = kind;
        m.lotag = lotag;
        addsprite(a, m);
    };
    marker(p, mx, my, LIQUID, depth);
    marker(p, mx + 256, my, WATER_KIND, 0);
    marker(p, mx, my + 256, DIVE_AREA, pair);
    marker(u, mx + dx, my + 256, UNDERWATER, pair);
    plan_.water.push_back(p);
    return p;
}

int LevelBuilder::areaat(int32_t x, int32_t y) const
{
    int best = -1;
    for (int a = 0; a < (int)areas_.size(); a++) {
        const Area &ar = areas_[(size_t)a];
        if (ar.nojoin || !inside(ar.r, x, y)) continue;
        if (!ar.shape.empty() && !inloop(ar.shape, x, y, true)) continue;
        if (std::any_of(ar.holes.begin(), ar.holes.end(), [&](const auto &h) { return inloop(h, x, y, false); }))
            continue;
        if (best < 0 || rectarea(ar.r) < rectarea(areas_[(size_t)best].r)) best = a;
    }
    return best;
}

// ---- Things --------------------------------------------------------------------------------

MapSprite &LevelBuilder::addsprite(int area, const MapSprite &sp)
{
    sprites_.push_back({area, sp});
    return sprites_.back().sp;
}

MapSprite &LevelBuilder::thing(int32_t x, int32_t y, int16_t pic, int16_t ang)
{
    const int a = areaat(x, y);
    if (a < 0) throw std::logic_error("a thing outside every area");
    MapSprite sp;
    sp.x = x, sp.y = y, sp.z = areas_[(size_t)a].floorz;
    sp.picnum = pic;
    sp.ang = ang;
    return addsprite(a, sp);
}

MapSprite &LevelBuilder::enemy(int32_t x, int32_t y, int16_t pic, int16_t ang, int16_t minskill)
{
    MapSprite &sp = thing(x, y, pic, ang);
    sp.extra = minskill;
    return sp;
}

MapSprite &LevelBuilder::key(int32_t x, int32_t y, int16_t key)
{
    MapSprite &sp = thing(x, y, keypicture(key));
    plan_.keys.push_back({key, {x, y, areaat(x, y)}});
    return sp;
}

MapSprite &LevelBuilder::wallpicture(int32_t x, int32_t y, Side side, int16_t pic)
{
    const int a = areaat(x, y);
    if (a < 0) throw std::logic_error("a wall picture outside every area");
    MapSprite sp;
    sp.x = x, sp.y = y;
    onwall(areas_[(size_t)a].r, side, sp.x, sp.y, sp.ang);
    sp.z = areas_[(size_t)a].floorz - WALL_PICTURE_HEIGHT;
    sp.picnum = pic;
    sp.cstat = 0x10;
    sp.xrepeat = sp.yrepeat = pic == TILE_LV_BANNER ? 64 : 32;
    return addsprite(a, sp);
}

MapSprite &LevelBuilder::lock(int32_t x, int32_t y, Side side, int door)
{
    const int16_t key = areas_.at((size_t)door).key;
    // A plate in the key's colour behind the lock, so the lock reads from across the room.
    MapSprite &plate = wallpicture(x, y, side, (int16_t)(TILE_LV_LOCKWALL_RED + key - 1));
    plate.xrepeat = plate.yrepeat = 48;
    const MapSprite p = plate;
    // The plate sits a little nearer the wall than the lock.
    if (side == Side::North) plate.y -= 4;
    if (side == Side::South) plate.y += 4;
    if (side == Side::West) plate.x -= 4;
    if (side == Side::East) plate.x += 4;
    MapSprite &l = wallpicture(x, y, side, KEY_LOCK);
    l.lotag = LOCK_DOOR;
    l.hitag = key;
    l.pal = KeyPalette[key - 1];
    plan_.locks.push_back({key, door, {p.x, p.y, areaat(p.x, p.y)}});
    return l;
}

MapSprite &LevelBuilder::wallswitch(int32_t x, int32_t y, Side side, int16_t match)
{
    MapSprite &sp = wallpicture(x, y, side, SWITCH);
    sp.lotag = OPERATE_MATCH;
    sp.hitag = match;
    return sp;
}

MapSprite &LevelBuilder::exitswitch(int32_t x, int32_t y, Side side)
{
    // The sign above the switch first: the switch is the reference handed back.
    MapSprite &sign = wallpicture(x, y, side, TILE_LV_EXIT);
    sign.z -= 4096;
    MapSprite &sp = wallpicture(x, y, side, EXIT_SWITCH);
    sp.lotag = LEVEL_EXIT;
    sp.hitag = 0;
    plan_.exit = {sp.x, sp.y, areaat(sp.x, sp.y)};
    return sp;
}

void LevelBuilder::secret(int a)
{
    secrets_.push_back(a);
    plan_.secrets.push_back(a);
}

void LevelBuilder::shade(int a, int8_t s) { areas_.at((size_t)a).look.shade = s; }

void LevelBuilder::starthut(int32_t x, int32_t y, const Look &look)
{
    // Heights in z units: 256 to a pixel of wall.
    room("hut", {x - 2304, y - 1024, x - 256, y + 1024}, 0, -128 * 256, look);
    door({x - 256, y - 512, x, y + 512}, 0, -112 * 256);
    start(x - 1024, y, 0);
    walk(x - 768, y);
    use(x - 128, y);
    walk(x + 1024, y);
}

void LevelBuilder::start(int32_t x, int32_t y, int16_t ang)
{
    const int a = areaat(x, y);
    if (a < 0) throw std::logic_error("a start outside every area");
    plan_.start = {x, y, a};
    started_ = true;
    plan_.map.setstart(x, y, areas_[(size_t)a].floorz - (40 << 8), ang, (int16_t)a);
    // Eight spots in two rows of four behind the start, for the network games (both kinds of marker).
    static const int32_t off[8][2] = {{-384, -384}, {-384, -128}, {-384, 128}, {-384, 384},
                                      {-768, -384}, {-768, -128}, {-768, 128}, {-768, 384}};
    const int c = ang == 0 ? 1 : ang == 1024 ? -1 : 0, s = ang == 512 ? 1 : ang == 1536 ? -1 : 0;
    for (int16_t n = 0; n < 8; n++) {
        const int32_t sx = x + off[n][0] * c - off[n][1] * s, sy = y + off[n][0] * s + off[n][1] * c;
        const int sa = areaat(sx, sy);
        if (sa < 0) throw std::logic_error("a start spot outside every area");
        plan_.starts.push_back({sx, sy, sa});
        for (int16_t kind : {START_MULTI, START_COOP}) {
            MapSprite m;
            m.x = sx, m.y = sy, m.z = areas_[(size_t)sa].floorz;
            m.picnum = MARKER;
            m.hitag = kind;
            m.lotag = n;
            m.ang = ang;
            addsprite(sa, m);
        }
    }
}

// ---- The map -------------------------------------------------------------------------------

LevelPlan LevelBuilder::finish(const std::string &mapname)
{
    if (!started_) throw std::logic_error("a level without a start");
    LevelPlan plan = plan_;
    plan.mapname = mapname;
    MapBuilder &b = plan.map;

    // Each area's outline (its rectangle or its free shape) and its holes, with a corner wherever a corner of a
    // joined neighbour lies on one of its edges, so that shared stretches of wall become portals.
    for (size_t i = 0; i < areas_.size(); i++) {
        const Area &a = areas_[i];
        auto split = [&](const std::vector<MapPoint> &loop) {
            std::vector<MapPoint> pts;
            for (size_t e = 0; e < loop.size(); e++) {
                const MapPoint p0 = loop[e], p1 = loop[(e + 1) % loop.size()];
                pts.push_back(p0);
                std::vector<MapPoint> mid;
                if (!a.nojoin)
                    for (size_t j = 0; j < areas_.size(); j++) {
                        if (j == i || areas_[j].nojoin) continue;
                        for (const MapPoint q : cornersof(areas_[j]))
                            if (onedge(q, p0, p1)) mid.push_back(q);
                    }
                // In order along the edge, once each.
                std::sort(mid.begin(), mid.end(), [&](const MapPoint &u, const MapPoint &v) {
                    return std::abs(u.x - p0.x) + std::abs(u.y - p0.y) < std::abs(v.x - p0.x) + std::abs(v.y - p0.y);
                });
                mid.erase(std::unique(mid.begin(), mid.end(),
                                      [](const MapPoint &u, const MapPoint &v) { return u.x == v.x && u.y == v.y; }),
                          mid.end());
                pts.insert(pts.end(), mid.begin(), mid.end());
            }
            return pts;
        };
        const int s = b.addsector(split(a.shape.empty() ? outline(a.r) : a.shape), a.floorz, a.ceilz);
        for (const std::vector<MapPoint> &h : a.holes) b.addloop(split(h));
        MapSector &sec = b.sector(s);
        sec.floorpicnum = a.look.floor;
        sec.ceilingpicnum = a.look.sky ? (int16_t)TILE_SKY : a.look.ceil;
        sec.floorshade = sec.ceilingshade = a.look.shade;
        if (a.look.sky) sec.ceilingstat |= 1;
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).nojoin = a.nojoin;
    }
    if (std::any_of(areas_.begin(), areas_.end(), [](const Area &a) { return a.below >= 0; })) stackjoins(b);
    b.joinportals();

    // Walls: the area's material at an even texel size, framed doors, marked lifts and trimmed step edges.
    for (int s = 0; s < b.numsectors(); s++) {
        const Area &a = areas_[(size_t)s];
        const MapSector &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            MapWall &mw = b.wall(w);
            const MapWall &next = b.wall(mw.point2);
            const int32_t len = std::abs(next.x - mw.x) + std::abs(next.y - mw.y);
            mw.picnum = a.look.wall;
            mw.shade = a.look.shade;
            mw.xrepeat = (uint8_t)std::clamp(len / 128, 1, 255);
            const int n = mw.nextsector;
            if (n < 0) continue;
            const Area &o = areas_[(size_t)n];
            if (o.kind == AreaKind::Door || a.kind == AreaKind::Door) {
                // The door's face, one door across the opening and from its sill to its open height.
                const Area &d = o.kind == AreaKind::Door ? o : a;
                mw.picnum = keydoortile(d.key);
                mw.xrepeat = 8;
                // (A wall shows its height in pixels times yrepeat / 8 texel rows: 64 rows over the door.)
                mw.yrepeat = (uint8_t)std::clamp((int32_t)((64 * 8 * 256 + (d.floorz - d.openz) / 2) / (d.floorz - d.openz)), 1, 255);
                mw.shade = std::min(a.look.shade, o.look.shade);
            } else if (o.kind == AreaKind::Lift || a.kind == AreaKind::Lift) {
                mw.picnum = TILE_LV_LIFT;
            } else if (o.floorz < a.floorz) {
                // A step up seen from here: the step's edge, or this area's own trim.
                const int16_t trim = o.kind == AreaKind::Stair ? o.look.trim : a.look.trim;
                if (trim >= 0) mw.picnum = trim;
            }
        }
    }

    for (int s : secrets_) b.sector(s).lotag = SECRET_AREA;

    for (const Pending &p : sprites_) {
        MapSprite &sp = b.addsprite(p.area, p.sp.x, p.sp.y, p.sp.z, p.sp.picnum);
        sp = p.sp;
        sp.sectnum = (int16_t)p.area;
    }
    objectsfinish(plan);
    for (const auto &fn : later_) fn(plan);
    return plan;
}

// ---- The world's limits --------------------------------------------------------------------

std::string levellimits(const std::string &mapname, const MapBuilder &map)
{
    auto over = [&](const char *what, int have, int limit) {
        return mapname + ": " + std::to_string(have) + " " + what + " (the world holds " + std::to_string(limit) + ")";
    };
    if (map.numsectors() > MAXSECTORSV7) return over("sectors", map.numsectors(), MAXSECTORSV7);
    if (map.numwalls() > MAXWALLSV7) return over("walls", map.numwalls(), MAXWALLSV7);
    if (map.numsprites() > MAXSPRITESV7) return over("sprites", map.numsprites(), MAXSPRITESV7);
    std::vector<int> objects;
    for (int s = 0; s < map.numsectors(); s++) {
        const int tag = map.sector(s).lotag;
        if (tag >= 501 && tag <= 600 && std::find(objects.begin(), objects.end(), tag) == objects.end())
            objects.push_back(tag);
    }
    if ((int)objects.size() > MAX_OBJECTS) return over("sector objects", (int)objects.size(), MAX_OBJECTS);
    for (int o : objects)
        if (o - 500 > MAX_OBJECTS) return over("as the number of a sector object", o - 500, MAX_OBJECTS);
    std::vector<int> points(MAX_TRACKS);
    for (int i = 0; i < map.numsprites(); i++) {
        const MapSprite &sp = map.sprite(i);
        if (sp.picnum < 1900 || sp.picnum >= 1900 + MAX_TRACKS || (sp.cstat & 0x10)) continue;
        points[(size_t)(sp.picnum - 1900)]++;
    }
    for (int t = 0; t < MAX_TRACKS; t++)
        if (points[(size_t)t] > MAX_TRACK_POINTS)
            return over(("points on track " + std::to_string(t)).c_str(), points[(size_t)t], MAX_TRACK_POINTS);
    return "";
}

// ---- Free shapes, tags and markers -------------------------------------------------------------

std::vector<MapPoint> LevelBuilder::outline(Rect r) { return {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}; }

std::vector<MapPoint> LevelBuilder::ring(int32_t cx, int32_t cy, int32_t radius, int n)
{
    std::vector<MapPoint> pts;
    for (int i = 0; i < n; i++) {
        const double a = 2 * M_PI * i / n;
        pts.push_back({cx + (int32_t)std::lround(radius * std::cos(a)), cy + (int32_t)std::lround(radius * std::sin(a))});
    }
    return pts;
}

int LevelBuilder::shape(const std::string &name, const std::vector<MapPoint> &pts, int32_t floorz, int32_t ceilz,
                        const Look &look)
{
    if (pts.size() < 3) throw std::logic_error("a shape of fewer than three points");
    const int a = room(name, bounds(pts), floorz, ceilz, look);
    areas_[(size_t)a].shape = pts;
    return a;
}

void LevelBuilder::hole(int host, const std::vector<MapPoint> &pts)
{
    if (pts.size() < 3) throw std::logic_error("a hole of fewer than three points");
    areas_.at((size_t)host).holes.push_back(pts);
}

int LevelBuilder::island(int host, const std::string &name, const std::vector<MapPoint> &pts, int32_t floorz,
                         int32_t ceilz, const Look &look)
{
    hole(host, pts);
    return shape(name, pts, floorz, ceilz, look);
}

void LevelBuilder::sectortags(int a, int16_t lotag, int16_t hitag, int16_t extra)
{
    areas_.at((size_t)a);
    later([=](LevelPlan &p) {
        MapSector &sec = p.map.sector(a);
        sec.lotag = lotag;
        sec.hitag = hitag;
        sec.extra |= extra;
    });
}

void LevelBuilder::walltags(int a, int16_t lotag, int16_t hitag, int16_t extra)
{
    areas_.at((size_t)a);
    later([=](LevelPlan &p) {
        // The outer loop: the walls from the first until the one that closes back on it.
        MapBuilder &b = p.map;
        const int first = b.sector(a).wallptr;
        int w = first;
        do {
            MapWall &mw = b.wall(w);
            mw.lotag = lotag, mw.hitag = hitag, mw.extra |= extra;
            w = mw.point2;
        } while (w != first);
    });
}

void LevelBuilder::walltags(int a, Side side, int16_t lotag, int16_t hitag, int16_t extra)
{
    const Rect r = areas_.at((size_t)a).r;
    switch (side) {
    case Side::North: walltags(a, MapPoint{r.x0, r.y0}, MapPoint{r.x1, r.y0}, lotag, hitag, extra); break;
    case Side::East: walltags(a, MapPoint{r.x1, r.y0}, MapPoint{r.x1, r.y1}, lotag, hitag, extra); break;
    case Side::South: walltags(a, MapPoint{r.x0, r.y1}, MapPoint{r.x1, r.y1}, lotag, hitag, extra); break;
    case Side::West: walltags(a, MapPoint{r.x0, r.y0}, MapPoint{r.x0, r.y1}, lotag, hitag, extra); break;
    }
}

void LevelBuilder::walltags(int a, MapPoint p0, MapPoint p1, int16_t lotag, int16_t hitag, int16_t extra)
{
    areas_.at((size_t)a);
    later([=](LevelPlan &p) {
        MapBuilder &b = p.map;
        const MapSector &sec = b.sector(a);
        auto on = [&](MapPoint q) { return (q.x == p0.x && q.y == p0.y) || (q.x == p1.x && q.y == p1.y) || onedge(q, p0, p1); };
        int n = 0;
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            MapWall &mw = b.wall(w);
            const MapWall &next = b.wall(mw.point2);
            if (!on({mw.x, mw.y}) || !on({next.x, next.y})) continue;
            mw.lotag = lotag, mw.hitag = hitag, mw.extra |= extra;
            n++;
        }
        if (!n) throw std::logic_error("wall tags on no wall of area " + std::to_string(a));
    });
}

MapSprite &LevelBuilder::marker(int32_t x, int32_t y, int16_t kind, int16_t lotag)
{
    const int a = areaat(x, y);
    if (a < 0) throw std::logic_error("a marker outside every area");
    return markerin(a, x, y, kind, lotag);
}

MapSprite &LevelBuilder::markerin(int a, int32_t x, int32_t y, int16_t kind, int16_t lotag)
{
    MapSprite m;
    m.x = x, m.y = y, m.z = areas_.at((size_t)a).floorz;
    m.picnum = MARKER;
    m.hitag = kind;
    m.lotag = lotag;
    return addsprite(a, m);
}

MapSprite &LevelBuilder::tagged(int32_t x, int32_t y, int16_t pic, int16_t lotag, int16_t hitag)
{
    MapSprite &sp = thing(x, y, pic);
    sp.lotag = lotag;
    sp.hitag = hitag;
    return sp;
}

// ---- Tracks and sector objects ----------------------------------------------------------------

namespace {

constexpr int16_t TRACK_PICTURE = 1900, OPERATED_FIRST = 90;
constexpr int16_t OPERATIONAL = 1, SO_ANGLE = 16, FLOOR_PAN = 19, SO_CENTER = 27, CLIP_DIST = 39, SO_SET_SPEED = 49,
                  SHOOT_POINT = 62, LIMIT_TURN = 68, SO_AUTO_TURRET = 81, SOUND_SPOT = 134, REMOTE_STATION = 140,
                  DRIVABLE = 147;
constexpr int16_t TURRET_MGUN = 96, TURRET = 97, TANK = 98, BOAT = 99;
// The engines' hums (idle, moving): tank, boat, turret.
constexpr int16_t TANK_IDLE = 142, TANK_MOVING = 143, BOAT_IDLE = 144, BOAT_MOVING = 145, TURRET_IDLE = 146,
                  TURRET_MOVING = 147;
// How far the box round an object reaches past its sectors.
constexpr int32_t BOX_MARGIN = 64;

// The game's approximate distance, by which it chains a track's points.
int32_t gamedistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    return dx + dy - (std::min(dx, dy) >> 1);
}

int16_t sideangle(Side s)
{
    switch (s) {
    case Side::East: return 0;
    case Side::South: return 512;
    case Side::West: return 1024;
    default: return 1536;
    }
}

// An offset given as if facing east, turned to face the side.
MapPoint turned(MapPoint c, int32_t dx, int32_t dy, Side s)
{
    switch (s) {
    case Side::East: return {c.x + dx, c.y + dy};
    case Side::South: return {c.x - dy, c.y + dx};
    case Side::West: return {c.x - dx, c.y - dy};
    default: return {c.x + dy, c.y - dx};
    }
}

}  // namespace

int LevelBuilder::track(const std::vector<TrackPoint> &pts, int16_t kind)
{
    if (pts.size() < 2) throw std::logic_error("a track of fewer than two points");
    if (nexttrack_ >= OPERATED_FIRST) throw std::logic_error("more tracks than a level holds");
    std::vector<TrackPoint> t = pts;
    if (t.front().tag != 0 && t.front().tag != TRACK_START)
        throw std::logic_error("a track's first point is its start: give its tag to a second point at the same place");
    t.front().tag = TRACK_START;
    if (t.front().value == 0) t.front().value = kind;
    if (t.back().tag == 0) t.back().tag = TRACK_END;
    // The chain the game makes: from the start, the nearest point left each time (the first of equals).
    std::vector<size_t> left;
    for (size_t i = 1; i < t.size(); i++) left.push_back(i);
    size_t last = 0;
    while (!left.empty()) {
        size_t best = 0;
        for (size_t k = 1; k < left.size(); k++)
            if (gamedistance(t[last].x, t[last].y, t[left[k]].x, t[left[k]].y) <
                gamedistance(t[last].x, t[last].y, t[left[best]].x, t[left[best]].y))
                best = k;
        if (best != 0)
            throw std::logic_error("track point " + std::to_string(left[best]) + " (" + std::to_string(t[left[best]].x) +
                                   ", " + std::to_string(t[left[best]].y) + ") lies nearer to point " +
                                   std::to_string(last) + " than the next point does: the game would take it first");
        last = left.front();
        left.erase(left.begin());
    }
    const int16_t n = nexttrack_++;
    for (const TrackPoint &q : t) {
        const int a = areaat(q.x, q.y);
        if (a < 0) throw std::logic_error("a track point outside every area");
        MapSprite sp;
        sp.x = q.x, sp.y = q.y, sp.z = areas_[(size_t)a].floorz;
        sp.picnum = (int16_t)(TRACK_PICTURE + n);
        sp.lotag = q.tag;
        sp.hitag = q.value;
        sp.cstat = (int16_t)0x8000;
        addsprite(a, sp);
    }
    return n;
}

int LevelBuilder::sectorobject(const std::vector<int> &areas, int16_t track, MapPoint pivot)
{
    if (areas.empty()) throw std::logic_error("a sector object of no area");
    if (objects_.size() >= (size_t)MAX_OBJECTS) throw std::logic_error("more sector objects than a level holds");
    for (const Object &o : objects_)
        if (o.areas.front() == areas.front()) throw std::logic_error("two sector objects on one centre area");
    const int n = (int)objects_.size();
    objects_.push_back({areas, track, pivot});
    // The box's corners, on the floor of whatever lies under them.
    std::vector<MapPoint> pts;
    for (int a : areas) {
        const std::vector<MapPoint> c = cornersof(areas_.at((size_t)a));
        pts.insert(pts.end(), c.begin(), c.end());
    }
    const Rect box = bounds(pts);
    const MapPoint lo{box.x0 - BOX_MARGIN, box.y0 - BOX_MARGIN}, hi{box.x1 + BOX_MARGIN, box.y1 + BOX_MARGIN};
    for (const MapPoint c : {lo, hi}) {
        const int under = areaat(c.x, c.y);
        if (under < 0)
            throw std::logic_error("sector object " + std::to_string(n) + ": a corner of its box lies outside the map (keep " +
                                   std::to_string(BOX_MARGIN) + " between the body and the walls)");
        markerin(under, c.x, c.y, (int16_t)(500 + 5 * n + (c.x == hi.x)), 0);
    }
    return n;
}

MapSprite &LevelBuilder::objectmarker(int object, int16_t kind, int16_t lotag)
{
    const Object &o = objects_.at((size_t)object);
    const MapPoint at = areaat(o.pivot.x, o.pivot.y) == o.areas.front() ? o.pivot : pointin(o.areas.front());
    return markerin(o.areas.front(), at.x, at.y, kind, lotag);
}

void LevelBuilder::objectsfinish(LevelPlan &p) const
{
    MapBuilder &b = p.map;
    // The set-up hands the pivot markers out in sprite order to the objects in the order of their centre sectors.
    std::vector<size_t> order(objects_.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t u, size_t v) { return objects_[u].areas.front() < objects_[v].areas.front(); });
    for (size_t i : order) {
        const Object &o = objects_[i];
        const int n = (int)i, centre = o.areas.front();
        const std::string name = "sector object " + std::to_string(n) + ": ";
        MapSector &cs = b.sector(centre);
        cs.lotag = (int16_t)(501 + 5 * n);
        cs.hitag = o.track;
        MapSprite &m = b.addsprite(centre, o.pivot.x, o.pivot.y, cs.ceilingz + (cs.floorz - cs.ceilingz) / 2, MARKER);
        m.hitag = SO_CENTER;
        // The box: the corner markers laid down with the object.
        const MapSprite *lo = nullptr, *hi = nullptr;
        for (int s = 0; s < b.numsprites(); s++) {
            const MapSprite &sp = b.sprite(s);
            if (sp.picnum != MARKER) continue;
            if (sp.hitag == 500 + 5 * n) lo = &sp;
            if (sp.hitag == 501 + 5 * n) hi = &sp;
        }
        const Rect box{lo->x, lo->y, hi->x, hi->y};
        auto within = [&](int s) {
            const MapSector &sec = b.sector(s);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
                if (b.wall(w).x <= box.x0 || b.wall(w).x >= box.x1 || b.wall(w).y <= box.y0 || b.wall(w).y >= box.y1)
                    return false;
            return true;
        };
        auto member = [&](int s) { return std::find(o.areas.begin(), o.areas.end(), s) != o.areas.end(); };
        for (int s = 0; s < b.numsectors(); s++)
            if (!member(s) && within(s))
                throw std::logic_error(name + "area " + std::to_string(s) + " (" + areas_[(size_t)s].name +
                                       ") lies in its box but is no part of it");
        // The outer loop: walls facing the world outside the object drag the world's points along.
        int outer = 0;
        for (int s : o.areas) {
            const MapSector &sec = b.sector(s);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
                if (b.wall(w).nextsector >= 0 && !member(b.wall(w).nextsector)) b.wall(w).extra |= 0x10, outer++;
        }
        if (!outer) throw std::logic_error(name + "no wall of it borders the map around it");
    }
}

int LevelBuilder::train(Rect body, int32_t floorz, const Look &look, const std::vector<TrackPoint> &route, int16_t speed)
{
    if (route.size() < 2) throw std::logic_error("a train's route of fewer than two points");
    const MapPoint pv{route[0].x, route[0].y};
    if (!inside(body, pv.x, pv.y)) throw std::logic_error("a train's route starts outside its body");
    const int host = hostof(body);
    // The body turns about its pivot: it keeps within the room if a square of its reach about each point does.
    int32_t reach = 0;
    for (const MapPoint c : outline(body))
        reach = std::max(reach, (int32_t)std::ceil(std::hypot((double)(c.x - pv.x), (double)(c.y - pv.y))));
    const Area h = areas_[(size_t)host]; // a copy: the areas added below move the list
    for (const TrackPoint &q : route)
        for (const MapPoint c : outline({q.x - reach, q.y - reach, q.x + reach, q.y + reach})) {
            const bool in = h.shape.empty() ? inside(h.r, c.x, c.y) : inloop(h.shape, c.x, c.y, true);
            if (!in)
                throw std::logic_error("a train's body would leave its room " + h.name + " at track point (" +
                                       std::to_string(q.x) + ", " + std::to_string(q.y) + ")");
        }
    const int32_t ceilz = h.ceilz;
    const int a = island(host, "train", outline(body), floorz, ceilz, look);
    // An object counts itself arrived at the point after the one nearest it as it sets off, so a second point on
    // the start lets it head for the route's second point first. A stop leaves it standing, within reach of the
    // stop point, until a point gives it its speed back: one on the stop point itself (the game takes the first
    // of two equally near points), so it sets off again after the wait.
    std::vector<TrackPoint> pts{route[0], {route[0].x, route[0].y}};
    int16_t pace = speed;
    for (size_t i = 1; i < route.size(); i++) {
        pts.push_back(route[i]);
        if (route[i].tag == TRACK_SPEED) pace = route[i].value;
        const bool given = i + 1 < route.size() && route[i + 1].tag == TRACK_SPEED;
        if (route[i].tag == TRACK_STOP && !given) pts.push_back({route[i].x, route[i].y, TRACK_SPEED, pace});
    }
    const int t = track(pts);
    const int n = sectorobject({a}, (int16_t)t, pv);
    objectmarker(n, SO_SET_SPEED, speed);
    // It faces along its first leg, by the body's long axis.
    const double leg = std::atan2((double)(route[1].y - pv.y), (double)(route[1].x - pv.x)) * 1024.0 / M_PI;
    const bool alongx = body.x1 - body.x0 >= body.y1 - body.y0;
    int16_t best = 0;
    double bestd = 1e9;
    for (int16_t c : alongx ? std::vector<int16_t>{0, 1024} : std::vector<int16_t>{512, 1536}) {
        const double d = std::abs(std::remainder(leg - c, 2048.0));
        if (d < bestd) bestd = d, best = c;
    }
    objectmarker(n, SO_ANGLE).ang = best;
    return n;
}

int LevelBuilder::hostof(Rect r) const
{
    const int host = areaat((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    if (host < 0) throw std::logic_error("a body outside every area");
    const Area h = areas_[(size_t)host]; // a copy: the areas added below move the list
    for (const MapPoint c : outline(r)) {
        const bool in = h.shape.empty() ? inside(h.r, c.x, c.y) : inloop(h.shape, c.x, c.y, true);
        if (!in) throw std::logic_error("a body reaching out of its area " + h.name);
    }
    return host;
}

void LevelBuilder::enginesound(int object, int16_t idle, int16_t moving)
{
    MapSprite &sp = objectmarker(object, SOUND_SPOT, nextsoundmatch_++);
    sp.ang = idle;
    sp.xvel = moving;
    sp.extra = 0x80;
}

int LevelBuilder::tank(Rect hull, Side facing)
{
    const int host = hostof(hull);
    const Area h = areas_[(size_t)host]; // a copy: the areas added below move the list
    const int32_t ground = h.floorz, ceilz = h.ceilz;
    const Look body{TILE_METAL, TILE_DIAMONDPLATE, h.look.ceil, h.look.shade, h.look.sky};
    const int a = island(host, "tank", outline(hull), ground - 1024, ceilz, body);
    // Two tread strips along its long sides, set into the hull.
    const bool alongy = facing == Side::North || facing == Side::South;
    const int32_t w = alongy ? hull.x1 - hull.x0 : hull.y1 - hull.y0, len = alongy ? hull.y1 - hull.y0 : hull.x1 - hull.x0;
    const int32_t inset = w / 20, tw = w / 5, end = len / 16;
    std::vector<int> treads;
    for (int side = 0; side < 2; side++) {
        Rect t = hull;
        if (alongy) {
            t.y0 += end, t.y1 -= end;
            if (side == 0) t.x0 += inset, t.x1 = t.x0 + tw;
            else t.x1 -= inset, t.x0 = t.x1 - tw;
        } else {
            t.x0 += end, t.x1 -= end;
            if (side == 0) t.y0 += inset, t.y1 = t.y0 + tw;
            else t.y1 -= inset, t.y0 = t.y1 - tw;
        }
        const Look tread{TILE_METAL_RUST, TILE_METAL_TRIM, h.look.ceil, h.look.shade, h.look.sky};
        treads.push_back(island(a, "tread", outline(t), ground - 512, ceilz, tread));
    }
    const MapPoint pv{(hull.x0 + hull.x1) / 2, (hull.y0 + hull.y1) / 2};
    const int n = sectorobject({a, treads[0], treads[1]}, TANK, pv);
    objectmarker(n, OPERATIONAL);
    objectmarker(n, SO_ANGLE).ang = sideangle(facing);
    MapSprite &drive = objectmarker(n, DRIVABLE);
    drive.extra = 0x200; // clipped by its four corners; crushes what stands lower than this
    drive.z = ground - 4096;
    enginesound(n, TANK_IDLE, TANK_MOVING);
    for (int t : treads) {
        const Rect &r = areas_[(size_t)t].r;
        MapSprite &pan = markerin(t, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, FLOOR_PAN);
        pan.extra = 0x40; // still until driven
        pan.ang = sideangle(facing);
        later([t](LevelPlan &p) { p.map.sector(t).floorstat |= 0x40; }); // the treads' stripes turn with it
    }
    return n;
}

int LevelBuilder::boat(Rect deck, Side facing)
{
    const int host = hostof(deck);
    const Area h = areas_[(size_t)host]; // a copy: the areas added below move the list
    const int32_t w = deck.x1 - deck.x0, d = deck.y1 - deck.y0, cx = (deck.x0 + deck.x1) / 2, cy = (deck.y0 + deck.y1) / 2;
    std::vector<MapPoint> hullpts;
    switch (facing) {
    case Side::East: hullpts = {{deck.x0, deck.y0}, {deck.x0 + w * 3 / 4, deck.y0}, {deck.x1, cy}, {deck.x0 + w * 3 / 4, deck.y1}, {deck.x0, deck.y1}}; break;
    case Side::West: hullpts = {{deck.x1, deck.y1}, {deck.x1 - w * 3 / 4, deck.y1}, {deck.x0, cy}, {deck.x1 - w * 3 / 4, deck.y0}, {deck.x1, deck.y0}}; break;
    case Side::South: hullpts = {{deck.x1, deck.y0}, {deck.x1, deck.y0 + d * 3 / 4}, {cx, deck.y1}, {deck.x0, deck.y0 + d * 3 / 4}, {deck.x0, deck.y0}}; break;
    case Side::North: hullpts = {{deck.x0, deck.y1}, {deck.x0, deck.y1 - d * 3 / 4}, {cx, deck.y0}, {deck.x1, deck.y1 - d * 3 / 4}, {deck.x1, deck.y1}}; break;
    }
    const Look look{TILE_BOARDS_GREY, TILE_PLANKS_DARK, h.look.ceil, h.look.shade, h.look.sky};
    const int a = island(host, "boat", hullpts, h.floorz - 1024, h.ceilz, look);
    // What the water holds of its own (a pool's depth and dive markers stand at its middle) would now lie under the
    // hull, outside the water's sector, and in the boat's box, which carries off whatever lies in it: those things
    // move together to the first spot of the water clear of the box.
    const int32_t clear = BOX_MARGIN + 128;
    const Rect keepout{deck.x0 - clear, deck.y0 - clear, deck.x1 + clear, deck.y1 + clear};
    std::vector<size_t> under;
    for (size_t i = 0; i < sprites_.size(); i++)
        if (sprites_[i].area == host && inside(keepout, sprites_[i].sp.x, sprites_[i].sp.y)) under.push_back(i);
    if (!under.empty()) {
        const MapPoint first{sprites_[under[0]].sp.x, sprites_[under[0]].sp.y};
        bool moved = false;
        for (int i = 1; i < 32 && !moved; i++)
            for (int j = 1; j < 32 && !moved; j++) {
                const int32_t dx = h.r.x0 + (h.r.x1 - h.r.x0) * i / 32 - first.x;
                const int32_t dy = h.r.y0 + (h.r.y1 - h.r.y0) * j / 32 - first.y;
                const bool fits = std::all_of(under.begin(), under.end(), [&](size_t k) {
                    const int32_t x = sprites_[k].sp.x + dx, y = sprites_[k].sp.y + dy;
                    return areaat(x, y) == host && !inside(keepout, x, y);
                });
                if (!fits) continue;
                for (size_t k : under) sprites_[k].sp.x += dx, sprites_[k].sp.y += dy;
                moved = true;
            }
        if (!moved) throw std::logic_error("a boat filling its water " + h.name + ": no room left for what the water holds");
    }
    const int n = sectorobject({a}, BOAT, {cx, cy});
    objectmarker(n, OPERATIONAL);
    objectmarker(n, SO_ANGLE).ang = sideangle(facing);
    objectmarker(n, CLIP_DIST, (int16_t)(std::max(w, d) * 3 / 10));
    enginesound(n, BOAT_IDLE, BOAT_MOVING);
    return n;
}

int LevelBuilder::turretbody(int32_t cx, int32_t cy, int32_t radius, Side facing, int16_t track, int &gun)
{
    const int host = hostof({cx - radius, cy - radius, cx + radius, cy + radius});
    const Area h = areas_[(size_t)host]; // a copy: the areas added below move the list
    const int32_t ground = h.floorz, ceilz = h.ceilz;
    const Look deck{TILE_METAL_TRIM, TILE_DIAMONDPLATE, h.look.ceil, h.look.shade, h.look.sky};
    const Look metal{TILE_METAL, TILE_METAL, h.look.ceil, h.look.shade, h.look.sky};
    const int p = island(host, "turret", ring(cx, cy, radius, 8), ground - 512, ceilz, deck);
    // The gun ahead of the middle and the breech behind it, blocks standing on the platform.
    const int32_t a = radius * 3 / 10, b = radius * 9 / 10, half = std::max<int32_t>(radius / 7, 64);
    auto block = [&](int32_t from, int32_t to) {
        return std::vector<MapPoint>{turned({cx, cy}, from, -half, facing), turned({cx, cy}, to, -half, facing),
                                     turned({cx, cy}, to, half, facing), turned({cx, cy}, from, half, facing)};
    };
    gun = island(p, "gun", block(a, b), ground - 3072, ceilz, metal);
    const int breech = island(p, "breech", block(-b, -a), ground - 1536, ceilz, metal);
    const int n = sectorobject({p, gun, breech}, track, {cx, cy});
    objectmarker(n, SO_ANGLE).ang = sideangle(facing);
    return n;
}

int LevelBuilder::turret(int32_t cx, int32_t cy, int32_t radius, Side facing, int16_t range, bool machinegun)
{
    int gun = -1;
    const int n = turretbody(cx, cy, radius, facing, machinegun ? TURRET_MGUN : TURRET, gun);
    objectmarker(n, OPERATIONAL);
    if (range > 0) objectmarker(n, LIMIT_TURN, range).ang = sideangle(facing);
    enginesound(n, TURRET_IDLE, TURRET_MOVING);
    const MapPoint tip = turned({cx, cy}, radius * 9 / 10 - 16, 0, facing);
    MapSprite &shoot = markerin(gun, tip.x, tip.y, SHOOT_POINT);
    shoot.z = areas_[(size_t)gun].floorz - 1024;
    shoot.ang = sideangle(facing);
    return n;
}

int LevelBuilder::autoturret(int32_t cx, int32_t cy, int32_t radius, Side facing, int16_t range, int16_t delay)
{
    int gun = -1;
    const int n = turretbody(cx, cy, radius, facing, TURRET_MGUN, gun);
    objectmarker(n, SO_AUTO_TURRET);
    if (range > 0) objectmarker(n, LIMIT_TURN, range).ang = sideangle(facing);
    const MapPoint tip = turned({cx, cy}, radius * 9 / 10 - 16, 0, facing);
    MapSprite &shoot = markerin(gun, tip.x, tip.y, SHOOT_POINT);
    shoot.z = areas_[(size_t)gun].floorz - 1024;
    shoot.ang = sideangle(facing);
    shoot.xvel = delay;
    return n;
}

MapSprite &LevelBuilder::remotestation(int32_t x, int32_t y, int object, int16_t ang)
{
    objects_.at((size_t)object);
    MapSprite &sp = marker(x, y, REMOTE_STATION);
    sp.zvel = (int16_t)(object << 8);
    sp.ang = ang;
    sp.extra = 0x40;
    return sp;
}

// ---- Movers, effects and game spots --------------------------------------------------------------

namespace {
constexpr int16_t LIGHTING = 108, SPIKE = 106, ROTATOR = 143, ROTATOR_PIVOT = 144, QUAKE_SPOT = 133,
                  TELEPORTER = 84, BREAKABLE = 132, SLIDOR = 145;
constexpr int16_t MIRROR_PICTURE = 340, CAPTURE_FLAG = 2520, FLAG_NO_DETONATOR = 1003;
constexpr int16_t START_KINDS[2] = {START_MULTI, START_COOP};
}  // namespace

MapSprite &LevelBuilder::light(int a, LightKind kind, int16_t bright, int16_t dark, int16_t match, int16_t interval,
                               bool on)
{
    const MapPoint at = pointin(a);
    MapSprite &sp = markerin(a, at.x, at.y, LIGHTING, match ? match : nextsoundmatch_++);
    sp.clipdist = (uint8_t)kind;
    sp.xvel = bright;
    sp.yvel = dark;
    sp.ang = std::max<int16_t>(interval, 1); // an animated light steps every ang tics: 0 would never step
    sp.zvel = 1 << 8;                        // the pulse's fade step
    if (on) sp.extra |= 0x40;
    return sp;
}

MapSprite &LevelBuilder::spike(int a, int32_t x, int32_t y, int32_t z, int16_t match, bool automatic, int16_t speed,
                               int16_t wait)
{
    MapSprite &sp = markerin(a, x, y, SPIKE, match);
    sp.z = z;
    sp.shade = automatic ? 2 : 0;
    sp.ang = speed;
    sp.owner = (int16_t)(wait << 8);
    // The high byte names what tilts: 128 and up its own sector (below, a sector object's floors).
    sp.zvel = (int16_t)0x8000;
    return sp;
}

MapSprite &LevelBuilder::rotator(int a, MapPoint pivot, int16_t openangle, int16_t match, int16_t speed, int16_t wait)
{
    if (match <= 0) throw std::logic_error("a turning sector needs a match (its use key reads it)");
    const int under = areaat(pivot.x, pivot.y);
    markerin(under >= 0 ? under : a, pivot.x, pivot.y, ROTATOR_PIVOT, match);
    const MapPoint at = pointin(a);
    MapSprite &sp = markerin(a, at.x, at.y, ROTATOR, match);
    sp.xvel = openangle;
    sp.zvel = (int16_t)(speed << 8); // speed in the high byte, no acceleration
    sp.owner = (int16_t)(wait << 8);
    return sp;
}

MapSprite &LevelBuilder::quake(int32_t x, int32_t y, int16_t match, int16_t seconds, int32_t radius, int16_t magnitude,
                               int16_t every)
{
    MapSprite &sp = marker(x, y, QUAKE_SPOT, match);
    sp.xvel = seconds;
    sp.clipdist = (uint8_t)magnitude;
    sp.ang = (int16_t)(radius / 8);
    sp.zvel = (int16_t)(4 << 8 | 4); // a little turning shake and a little sideways shake
    sp.yvel = every;
    return sp;
}

void LevelBuilder::teleporter(int pad, int32_t tx, int32_t ty)
{
    const int16_t match = nextsoundmatch_++;
    const MapPoint at = pointin(pad);
    markerin(pad, at.x, at.y, TELEPORTER, match).owner = 0;
    MapSprite &to = marker(tx, ty, TELEPORTER, match);
    to.owner = 1; // a destination only: it sends nothing away
}

void LevelBuilder::breakablewall(int a, Side side, int16_t pic)
{
    const int16_t match = nextsoundmatch_++;
    const Rect r = areas_.at((size_t)a).r;
    MapPoint p0{}, p1{};
    switch (side) {
    case Side::North: p0 = {r.x0, r.y0}, p1 = {r.x1, r.y0}; break;
    case Side::East: p0 = {r.x1, r.y0}, p1 = {r.x1, r.y1}; break;
    case Side::South: p0 = {r.x0, r.y1}, p1 = {r.x1, r.y1}; break;
    case Side::West: p0 = {r.x0, r.y0}, p1 = {r.x0, r.y1}; break;
    }
    // The break marker: the walls vanish (kind 1) at the first hit that breaks them.
    const MapPoint at = pointin(a);
    MapSprite &m = markerin(a, at.x, at.y, BREAKABLE, match);
    m.zvel = 1;
    m.xvel = pic;
    later([=](LevelPlan &p) {
        MapBuilder &b = p.map;
        const MapSector &sec = b.sector(a);
        int n = 0;
        auto on = [&](MapPoint q) { return (q.x == p0.x && q.y == p0.y) || (q.x == p1.x && q.y == p1.y) || onedge(q, p0, p1); };
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            MapWall &mw = b.wall(w);
            const MapWall &next = b.wall(mw.point2);
            if (mw.nextwall < 0 || !on({mw.x, mw.y}) || !on({next.x, next.y})) continue;
            for (MapWall *f : {&mw, &b.wall(mw.nextwall)}) {
                f->cstat |= 0x1 | 0x10 | 0x40; // blocks, shows its over picture, stops shots
                f->overpicnum = pic;
                f->lotag = 307; // breakable: a weapon's hit goes to its break marker (any picture, not only the table's)
                f->hitag = match;
            }
            n++;
        }
        if (!n) throw std::logic_error("a breakable wall on a side of area " + std::to_string(a) + " with no neighbour");
    });
}

int LevelBuilder::mirror(int a, Side side, int32_t from, int32_t to)
{
    const Area ar = areas_.at((size_t)a); // a copy: the areas added below move the list
    if (!ar.shape.empty()) throw std::logic_error("a mirror on a shaped area");
    const Rect r = ar.r;
    constexpr int32_t DEPTH = 256;
    const int32_t lo = std::min(from, to), hi = std::max(from, to);
    Rect behind{};
    switch (side) {
    case Side::North: behind = {lo, r.y0 - DEPTH, hi, r.y0}; break;
    case Side::South: behind = {lo, r.y1, hi, r.y1 + DEPTH}; break;
    case Side::West: behind = {r.x0 - DEPTH, lo, r.x0, hi}; break;
    case Side::East: behind = {r.x1, lo, r.x1 + DEPTH, hi}; break;
    }
    if (areaat((behind.x0 + behind.x1) / 2, (behind.y0 + behind.y1) / 2) >= 0)
        throw std::logic_error("a mirror's room behind it overlaps another area");
    const int m = room("mirror", behind, ar.floorz, ar.ceilz, ar.look);
    later([=](LevelPlan &p) {
        MapBuilder &b = p.map;
        const MapSector &sec = b.sector(a);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            MapWall &mw = b.wall(w);
            if (mw.nextsector != m) continue;
            mw.overpicnum = MIRROR_PICTURE;
            mw.cstat |= 0x20 | 0x1 | 0x40; // the mirror's flag; it blocks and stops shots like a wall
        }
    });
    return m;
}

MapSprite &LevelBuilder::flag(int32_t x, int32_t y, uint8_t teampal, bool detonator)
{
    MapSprite &sp = thing(x, y, CAPTURE_FLAG);
    sp.pal = teampal;
    if (!detonator) sp.hitag = FLAG_NO_DETONATOR;
    return sp;
}

void LevelBuilder::spreadstarts(const std::vector<MapPoint> &spots, int16_t ang)
{
    if (spots.size() != 8) throw std::logic_error("eight start spots");
    if (!started_) throw std::logic_error("spread starts before the start");
    plan_.starts.clear();
    for (size_t n = 0; n < spots.size(); n++) {
        const int a = areaat(spots[n].x, spots[n].y);
        if (a < 0) throw std::logic_error("a start spot outside every area");
        plan_.starts.push_back({spots[n].x, spots[n].y, a});
    }
    for (Pending &p : sprites_) {
        const bool kind = p.sp.hitag == START_KINDS[0] || p.sp.hitag == START_KINDS[1];
        if (p.sp.picnum != MARKER || !kind || p.sp.lotag < 0 || p.sp.lotag >= 8) continue;
        const PlanSpot &s = plan_.starts[(size_t)p.sp.lotag];
        p.area = s.sector;
        p.sp.x = s.x, p.sp.y = s.y, p.sp.z = areas_[(size_t)s.sector].floorz;
        p.sp.ang = ang;
    }
}

MapSprite &LevelBuilder::slidingdoor(int a, Side opens, int16_t match, int16_t speed, int16_t wait)
{
    if (match <= 0) throw std::logic_error("a sliding door needs a match (its use key reads it)");
    const Area ar = areas_.at((size_t)a); // a copy: the areas added below move the list
    if (!ar.shape.empty()) throw std::logic_error("a sliding door in a shaped area");
    const Rect r = ar.r;
    const int32_t w = r.x1 - r.x0, d = r.y1 - r.y0;
    // The slab: a solid sector (its floor at its ceiling) in a pocket in the wall beside the doorway, as wide as
    // the doorway. Shut, it fills the doorway; opening, it slides back into its pocket.
    Rect pocket{};
    int16_t tag = 0;
    int32_t mx = 0, my = (r.y0 + r.y1) / 2;
    switch (opens) {
    case Side::West: pocket = {r.x0 - w, r.y0, r.x0, r.y1}, tag = 220, mx = r.x1 - 1; break;
    case Side::East: pocket = {r.x1, r.y0, r.x1 + w, r.y1}, tag = 221, mx = r.x0 + 1; break;
    case Side::North: pocket = {r.x0, r.y0 - d, r.x1, r.y0}, tag = 222, mx = (r.x0 + r.x1) / 2, my = r.y1 - 1; break;
    case Side::South: pocket = {r.x0, r.y1, r.x1, r.y1 + d}, tag = 223, mx = (r.x0 + r.x1) / 2, my = r.y0 + 1; break;
    }
    if (areaat((pocket.x0 + pocket.x1) / 2, (pocket.y0 + pocket.y1) / 2) >= 0)
        throw std::logic_error("a sliding door's pocket overlaps another area");
    const Look slablook{TILE_LV_DOOR, TILE_DIAMONDPLATE, TILE_LV_JAMB, ar.look.shade};
    const int slab = room("door slab", pocket, ar.floorz, ar.floorz, slablook);
    walltags(a, opens, tag);
    // The use key at the shut door meets the slab: it works the door through the same match.
    sectortags(slab, 220, match);
    // Shut, the edge stands one unit short of the far side (the marker must lie in the doorway): it opens by the
    // rest, back to where the map draws it.
    const int16_t openby = (int16_t)(((opens == Side::West || opens == Side::East) ? w : d) - 1);
    MapSprite &sp = markerin(a, mx, my, SLIDOR, match);
    sp.xvel = openby;
    sp.zvel = (int16_t)(speed << 8);
    sp.owner = (int16_t)(wait << 8);
    sp.extra = 0x400 | 0x100; // shut at load; shutting on someone sends it open again
    later([slab](LevelPlan &p) {
        // The slab's faces: the door picture, one door across.
        MapBuilder &b = p.map;
        for (int v = 0; v < b.numwalls(); v++)
            if (b.wall(v).nextsector == slab) b.wall(v).picnum = TILE_LV_DOOR, b.wall(v).xrepeat = 8;
    });
    return sp;
}

// ---- Room over room -----------------------------------------------------------------------------

namespace {
constexpr int16_t VIEW_CEILING = 110, VIEW_FLOOR = 111, THRU_CEILING = 120, THRU_FLOOR = 121, CEILING_ADJUST = 97;
constexpr int16_t VIEW_PICTURE = 341;
}  // namespace

int LevelBuilder::over(int lower, const std::string &name, int32_t ceilz, const Look &look)
{
    const Area lo = areas_.at((size_t)lower);
    if (lo.below >= 0 || lo.nojoin) throw std::logic_error("a room over a room that is itself over another");
    if (ceilz >= lo.ceilz) throw std::logic_error("a room over another with its ceiling below its floor");
    const int u = room(name, lo.r, lo.ceilz, ceilz, look);
    areas_[(size_t)u].shape = lo.shape;
    areas_[(size_t)u].below = lower;
    const int16_t match = nextsoundmatch_++;
    // The view markers and the anchors at one place in both levels, and the glass: the lower ceiling closed to
    // height queries by an adjustment, the upper floor by its floor flag.
    const MapPoint c{(lo.r.x0 + lo.r.x1) / 2, (lo.r.y0 + lo.r.y1) / 2};
    markerin(lower, c.x, c.y, VIEW_CEILING, match);
    markerin(lower, c.x, c.y, THRU_CEILING, match);
    markerin(lower, c.x, c.y, CEILING_ADJUST, 1);
    markerin(u, c.x, c.y, VIEW_FLOOR, match);
    markerin(u, c.x, c.y, THRU_FLOOR, match);
    later([lower, u](LevelPlan &p) {
        p.map.sector(lower).ceilingpicnum = VIEW_PICTURE;
        p.map.sector(lower).ceilingstat &= ~1;
        p.map.sector(u).floorpicnum = VIEW_PICTURE;
        p.map.sector(u).floorstat = (int16_t)(p.map.sector(u).floorstat | 0x8000);
    });
    return u;
}

MapSprite &LevelBuilder::thingin(int a, int32_t x, int32_t y, int16_t pic, int16_t ang)
{
    MapSprite sp;
    sp.x = x, sp.y = y, sp.z = areas_.at((size_t)a).floorz;
    sp.picnum = pic;
    sp.ang = ang;
    return addsprite(a, sp);
}

void LevelBuilder::stackjoins(MapBuilder &b) const
{
    // The heights an area spans: a door's up to its open height.
    auto span = [&](int s) {
        const Area &a = areas_[(size_t)s];
        return std::make_pair(a.kind == AreaKind::Door ? a.openz : a.ceilz, a.floorz);
    };
    // Each wall joins only when some area across it (a wall running back along it) shares heights with its own.
    std::vector<std::pair<int, int>> owner((size_t)b.numwalls());
    for (int s = 0; s < b.numsectors(); s++)
        for (int w = b.sector(s).wallptr; w < b.sector(s).wallptr + b.sector(s).wallnum; w++) owner[(size_t)w] = {s, w};
    for (int w = 0; w < b.numwalls(); w++) {
        MapWall &mw = b.wall(w);
        if (mw.nojoin) continue;
        const int s = owner[(size_t)w].first;
        const MapWall &end = b.wall(mw.point2);
        bool across = false, shared = false;
        for (int v = 0; v < b.numwalls() && !shared; v++) {
            const MapWall &o = b.wall(v);
            const int t = owner[(size_t)v].first;
            if (t == s || o.x != end.x || o.y != end.y || b.wall(o.point2).x != mw.x || b.wall(o.point2).y != mw.y)
                continue;
            across = true;
            const auto a = span(s), c = span(t);
            // A solid block (a pillar, a shut slab: its floor at its ceiling) keeps its joins as in a map of one layer.
            shared = std::max(a.first, c.first) < std::min(a.second, c.second) || a.first == a.second ||
                     c.first == c.second;
        }
        if (across && !shared) mw.nojoin = true;
    }
}

MapPoint LevelBuilder::pointin(int a) const
{
    // The middle of its bounds, or else the first point of a grid over them that lies in the area itself (not in
    // an island or a hole of it).
    const Rect r = areas_.at((size_t)a).r;
    const MapPoint mid{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    if (areaat(mid.x, mid.y) == a) return mid;
    for (int i = 1; i < 16; i++)
        for (int j = 1; j < 16; j++) {
            const MapPoint q{r.x0 + (r.x1 - r.x0) * i / 16, r.y0 + (r.y1 - r.y0) * j / 16};
            if (areaat(q.x, q.y) == a) return q;
        }
    return mid;
}

}  // namespace fixtures
