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

}  // namespace fixtures
