// The level builder: rooms, doors, stairs, lifts, pools, keys, switches, secrets and exits over the map builder,
// so that a playable level reads as a plan; and the level textures those pieces are painted with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "enginedata.h"
#include "levelplan.h"
#include "mapbuilder.h"

namespace fixtures {

// The level textures: doors framed and coloured by their key, marked lifts and exits. Drawn by addleveltiles.
enum LevelTile : int16_t {
    TILE_LV_DOOR = 7030,        // a studded wooden door in an iron frame
    TILE_LV_DOOR_RED = 7031,    // the same with a band and a lock plate in the key's colour: red, blue, green, yellow
    TILE_LV_DOOR_BLUE = 7032,
    TILE_LV_DOOR_GREEN = 7033,
    TILE_LV_DOOR_YELLOW = 7034,
    TILE_LV_JAMB = 7035,        // a dark timber door post with an iron edge
    TILE_LV_LIFT = 7036,        // yellow and black warning stripes round a lift
    TILE_LV_EXIT = 7037,        // a wall panel with a lit green "EXIT" sign over an arrow
    TILE_LV_STEP = 7038,        // a stone step edge with a worn light nosing (64 x 16)
    TILE_LV_LOCKWALL_RED = 7039, // a wall plate round a lock in the key's colour: red, blue, green, yellow
    TILE_LV_LOCKWALL_BLUE = 7040,
    TILE_LV_LOCKWALL_GREEN = 7041,
    TILE_LV_LOCKWALL_YELLOW = 7042,
    TILE_LV_PANEL = 7043,       // dark lacquered wall panels with gold edges: the boss's hall and the title backdrop
    TILE_LV_BANNER = 7044,      // a red banner with a gold emblem (a wall picture landmark)
    TILE_LV_END = 7045,
};
void addleveltiles(std::vector<std::pair<int, ArtTile>> &tiles);

// The key pictures (key 1 red .. 4 yellow) and the map's markers and sprites the builder places.
int16_t keypicture(int16_t key);
int16_t keydoortile(int16_t key);

// How an area is painted and lit. shade: 0 bright, higher darker (the engine's shade).
struct Look {
    int16_t wall = 0, floor = 0, ceil = 0;
    int8_t shade = 0;
    bool sky = false;   // a parallax sky instead of a ceiling
    int16_t trim = -1;  // the texture of the area's step edges (portal walls below a higher floor); -1 the wall's
};

struct Rect {
    int32_t x0, y0, x1, y1;
};

enum class AreaKind : uint8_t { Room, Door, Lift, Stair, Pool, Under };

struct Area {
    std::string name;
    AreaKind kind = AreaKind::Room;
    Rect r{};
    int32_t floorz = 0, ceilz = -16384;
    Look look;
    int16_t key = 0;       // a door's key, 0 unlocked
    int32_t openz = 0;     // a door's ceiling when open
    bool nojoin = false;   // never joined to neighbours (an under-water layer apart from the map)
    std::vector<MapPoint> shape;              // a free outline instead of the rectangle (r is then its bounds)
    std::vector<std::vector<MapPoint>> holes; // loops cut out of the area that other areas fill
    int below = -1;                           // a room over room: the area this one stands over
};

// Compass sides of a rectangle, for the wall a switch or sign hangs on.
enum class Side : uint8_t { North, East, South, West };

// What a sector object does at a point of its track (the point's tag; value is the point's argument).
enum TrackTag : int16_t {
    TRACK_START = 700,       // the first point (value: the track's kind for actors, 0 for objects)
    TRACK_END = 701,         // the last point (an object goes on round to the first)
    TRACK_SPEED = 702,       // speed = value units a tic
    TRACK_STOP = 703,        // stop and wait value x 128 tics, then go on at the next point's speed
    TRACK_REVERSE = 704,     // turn back along the track
    TRACK_ACCEL = 705,       // speed up by value (slow down when travelling backwards)
    TRACK_DECEL = 706,       // slow down by value
    TRACK_ACCEL_SHIFT = 707, // how fast speed changes (0..31)
    TRACK_RAISE = 709,       // floors up by value pixels
    TRACK_LOWER = 710,       // floors down by value pixels
    TRACK_ZSPEED = 711,      // speed of those height changes
    TRACK_FOLLOW_Z = 712,    // floors follow the points' floor heights, value pixels above them
    TRACK_SPIN = 715,        // spin at value angle units a tic
    TRACK_SPIN_STOP = 716,
    TRACK_BOB = 717,         // bob, value pixels up and down
    TRACK_BOB_SPEED = 718,
    TRACK_BOB_STOP = 719,
    TRACK_SPIN_REVERSE = 720,
    TRACK_SINK = 723,        // floors sink to the sink destination's floor at speed value
    TRACK_WHIRLPOOL = 724,
    TRACK_MOVE_Z = 725,      // rise or sink to the next point's height before going on
    TRACK_WAIT_MATCH = 726,  // stop until match value is fired (a switch starts it again)
    TRACK_MATCH = 728,       // fire match value each time it passes
    TRACK_MATCH_ONCE = 729,  // fire match value the first time only
};

// How a light behaves: steady (switched by its match), flickering, pulsing (fading to and fro), flickering until it
// stays bright, or fading once each time its match is fired.
enum class LightKind : uint8_t { Steady = 0, Flicker = 1, Pulse = 2, FlickerStop = 3, FadeOnce = 4 };

// A point of a track: where, and its tag and value (0: a plain point on the way).
struct TrackPoint {
    int32_t x, y;
    int16_t tag = 0, value = 0;
};

class LevelBuilder {
public:
    // A room: its floor and ceiling heights (z grows downward; ceilz < floorz).
    int room(const std::string &name, Rect r, int32_t floorz, int32_t ceilz, const Look &look);
    // A door between two rooms that share its height: shut at rest, the use key opens it up to openz and it shuts
    // again after a while; with a key (1..4), locked until that key's lock (see lock) is used. The rectangle's
    // narrow way is its depth: a lintel at openz on each face frames the door, so a tall room shows wall above it.
    int door(Rect r, int32_t floorz, int32_t openz, int16_t key = 0);
    // Steps from fromz to toz across the rectangle, rising toward side `up`; returns the steps' first area.
    int stairs(Rect r, Side up, int steps, int32_t fromz, int32_t toz, int32_t ceilz, const Look &look);
    // A lift at lowz that a switch on its wall `switchside` sends up to highz (where it stays until used again).
    int lift(Rect r, int32_t lowz, int32_t highz, int32_t ceilz, Side switchside, int16_t match);
    // A pool one can dive into: its surface at floorz, depth pixels of water, and its under-water layer apart from
    // the map (dx east of it) that a dive leads to.
    int pool(const std::string &name, Rect r, int32_t floorz, int32_t ceilz, int16_t depth, const Look &look,
             int32_t dx = 65536);

    // The area a point lies in (the smallest joined one), -1 none.
    int areaat(int32_t x, int32_t y) const;
    Area &area(int a) { return areas_.at((size_t)a); }
    int numareas() const { return (int)areas_.size(); }

    // Things on the floor of the area under them.
    MapSprite &thing(int32_t x, int32_t y, int16_t pic, int16_t ang = 0);
    // An enemy that appears from the given skill up (0 every skill).
    MapSprite &enemy(int32_t x, int32_t y, int16_t pic, int16_t ang, int16_t minskill = 0);
    MapSprite &item(int32_t x, int32_t y, int16_t pic) { return thing(x, y, pic); }
    MapSprite &key(int32_t x, int32_t y, int16_t key);
    // A picture on the wall `side` of the area under (x, y), at eye height, facing into the area. The point is
    // moved onto the wall.
    MapSprite &wallpicture(int32_t x, int32_t y, Side side, int16_t pic);
    // The lock of a locked door on a wall near it (the door must already exist).
    MapSprite &lock(int32_t x, int32_t y, Side side, int door);
    // A switch that works the movers of the match.
    MapSprite &wallswitch(int32_t x, int32_t y, Side side, int16_t match);
    // The exit switch (to the next level).
    MapSprite &exitswitch(int32_t x, int32_t y, Side side);
    // The level ends when the boss at (x, y) falls (the episode's last level): the plan's exit is the boss.
    void bossexit(int32_t x, int32_t y)
    {
        plan_.exit = {x, y, areaat(x, y)};
        plan_.bossexit = true;
    }
    // The area is a secret: entering it counts.
    void secret(int a);
    // A light level for the area (shade), darker with higher values.
    void shade(int a, int8_t s);
    // The single player's start and the eight start spots of network games around it, facing ang.
    void start(int32_t x, int32_t y, int16_t ang);
    // A shut room to start in, built west of a room whose west wall runs through (x, y) at floor height 0: the
    // start (and the network spots) in it, facing its door, and the route's first steps out through the door to
    // (x + 1024, y). The door keeps the level's first fight out of sight until the player opens it.
    void starthut(int32_t x, int32_t y, const Look &look);

    // The route the pilot follows.
    void walk(int32_t x, int32_t y) { plan_.route.push_back({x, y, RouteStep::Walk, 0}); }
    void use(int32_t x, int32_t y) { plan_.route.push_back({x, y, RouteStep::Use, 0}); }
    void fight(int32_t x, int32_t y, int16_t radius = 4096) { plan_.route.push_back({x, y, RouteStep::Fight, radius}); }
    void wait(int32_t x, int32_t y, int16_t tics) { plan_.route.push_back({x, y, RouteStep::Wait, tics}); }

    // The map and its plan: sectors with the corners where neighbours meet, portals, painted walls (framed doors,
    // marked lifts, trimmed steps), then the sprites.
    LevelPlan finish(const std::string &mapname);

    // ---- Free shapes, tags and markers ----------------------------------------------------------------------
    // An area of any outline (at least 3 points, either turn): a round room, a slanted hall. It joins the areas
    // whose edges run along its own, as rectangles do.
    int shape(const std::string &name, const std::vector<MapPoint> &pts, int32_t floorz, int32_t ceilz,
              const Look &look);
    // A hole cut in area host's floor plan, for areas added inside it to fill (they join host along its edges).
    void hole(int host, const std::vector<MapPoint> &pts);
    // An area standing in a hole of its own inside host: a dais, a pillar, a pit, a platform that turns or rides.
    int island(int host, const std::string &name, const std::vector<MapPoint> &pts, int32_t floorz, int32_t ceilz,
               const Look &look);
    // The outline of a rectangle, and a regular polygon of n points about (cx, cy), the first due east.
    static std::vector<MapPoint> outline(Rect r);
    static std::vector<MapPoint> ring(int32_t cx, int32_t cy, int32_t radius, int n);
    // The area's sector tags; extra is ORed into the sector's extra bits. Set when the map is finished, after the
    // builder's own tags (a secret's), so these win.
    void sectortags(int a, int16_t lotag, int16_t hitag = 0, int16_t extra = 0);
    // Tags of the area's walls: every wall of its outline, those on one side of its rectangle, or those lying
    // along the segment p0-p1. extra is ORed in.
    void walltags(int a, int16_t lotag, int16_t hitag = 0, int16_t extra = 0);
    void walltags(int a, Side side, int16_t lotag, int16_t hitag = 0, int16_t extra = 0);
    void walltags(int a, MapPoint p0, MapPoint p1, int16_t lotag, int16_t hitag = 0, int16_t extra = 0);
    // A marker sprite (the map's invisible marker picture) of the kind (its hitag) with the lotag, on the floor of
    // the area under (x, y), or of area a.
    MapSprite &marker(int32_t x, int32_t y, int16_t kind, int16_t lotag = 0);
    MapSprite &markerin(int a, int32_t x, int32_t y, int16_t kind, int16_t lotag = 0);
    // A sprite with its lotag and hitag (a tagged switch, a breakable, a trigger sprite) on the floor under it.
    MapSprite &tagged(int32_t x, int32_t y, int16_t pic, int16_t lotag, int16_t hitag = 0);
    // Work on the finished plan (its map's sectors, walls and sprites), run in order at the end of finish().
    void later(std::function<void(LevelPlan &)> fn) { later_.push_back(std::move(fn)); }

    // ---- Tracks and sector objects --------------------------------------------------------------------------
    // A track through the points in order (its first point becomes the start, its last the end when they carry
    // no tag); kind is the start's value (the kind bits actors choose tracks by; 0 for a sector object's).
    // The game chains a track's points nearest first from the start: an order it would read otherwise is
    // refused. Returns the track's number.
    int track(const std::vector<TrackPoint> &pts, int16_t kind = 0);
    // A sector object: the areas move as one body (the first is its centre sector) about the pivot, on track
    // `track` (-1 none; 96..99 the driven kinds). Its box is the areas' bounds and 64 more; no other area may lie
    // wholly in that box, and every sprite inside it rides along. Returns the object's number (0..19).
    int sectorobject(const std::vector<int> &areas, int16_t track, MapPoint pivot);
    // A setting marker of the object (SO_ANGLE, SO_SET_SPEED, ...: the kind) in its centre sector.
    MapSprite &objectmarker(int object, int16_t kind, int16_t lotag = 0);
    // The area of an object's centre sector.
    int objectarea(int object) const { return objects_.at((size_t)object).areas.at(0); }
    // A train (a cart, a raft, a moving platform): a body standing in the room under it, floorz its deck, riding
    // the route at speed units a tic (the route's own speed tags change it). The route starts inside the body
    // (its pivot) and must keep within the room. The body faces along its first leg. After a stop it sets off
    // again at the speed it had. Returns the object.
    int train(Rect body, int32_t floorz, const Look &look, const std::vector<TrackPoint> &route, int16_t speed = 8);
    // A tank a player drives: a hull with two tread strips, facing `facing` (its long side should lie along that
    // way), with its engine's hum. Returns the object.
    int tank(Rect hull, Side facing);
    // A boat on the pool or water area under it: a deck pointed toward `facing`, bobbing. Returns the object.
    int boat(Rect deck, Side facing);
    // A gun turret a player works: a round platform about (cx, cy) with a gun pointing `facing`, held within range
    // angle units of it (0 free all round). With machinegun, the quick-firing kind. Returns the object.
    int turret(int32_t cx, int32_t cy, int32_t radius, Side facing, int16_t range, bool machinegun = false);
    // A turret that aims at the nearest player and fires by itself, delay tics between shots.
    int autoturret(int32_t cx, int32_t cy, int32_t radius, Side facing, int16_t range, int16_t delay = 12);
    // A remote-control station: the use key on (x, y) drives the object from there; leaving, the player faces ang.
    MapSprite &remotestation(int32_t x, int32_t y, int object, int16_t ang);

    // ---- Movers, effects and game spots ---------------------------------------------------------------------
    // A light over area a: its floor, ceiling and walls brighten by `bright` shades when on and darken by `dark`
    // when off (or as they flicker or pulse), a step every `interval` tics. match 0 gives it a match of its own
    // (a switch or trigger with the light's lotag works it). Starts on unless told otherwise.
    MapSprite &light(int a, LightKind kind, int16_t bright, int16_t dark, int16_t match = 0, int16_t interval = 12,
                     bool on = true);
    // A tilting floor: area a's floor turns about its first wall (a rectangle's north edge, a shape's first edge)
    // so that the point (x, y) rises or sinks to height z. With automatic it rocks by itself, waiting `wait`
    // x 15 tics at each end; otherwise its match (or the use key in it, with match 0) works it. speed: units a tic.
    MapSprite &spike(int a, int32_t x, int32_t y, int32_t z, int16_t match, bool automatic, int16_t speed = 8,
                     int16_t wait = 8);
    // A turning sector (a revolving door, a swinging bridge): area a's points turn about the pivot by openangle
    // (2048 a full turn, negative the other way) when its match is fired or the use key is pressed in it, and
    // back after wait x 15 tics (0: stays until used again). Its neighbours' shared points follow. match > 0.
    MapSprite &rotator(int a, MapPoint pivot, int16_t openangle, int16_t match, int16_t speed = 16, int16_t wait = 0);
    // A quake about (x, y): its match shakes every player within radius for `seconds`, magnitude the height shake
    // in steps of 256; with every > 0 it also shakes by itself every `every` x 10 seconds.
    MapSprite &quake(int32_t x, int32_t y, int16_t match, int16_t seconds, int32_t radius, int16_t magnitude = 8,
                     int16_t every = 0);
    // A teleporter: whoever enters the pad area comes out at (tx, ty) (the same offset from it as from the pad's
    // middle). One way: the place it leads to sends nothing back.
    void teleporter(int pad, int32_t tx, int32_t ty);
    // A breakable wall: the portal walls of area a on that side (toward its neighbour) show `pic` and block until
    // a weapon breaks them; then they vanish and open the way (both faces).
    void breakablewall(int a, Side side, int16_t pic);
    // A mirror on the wall `side` of rectangular area a, from `from` to `to` along that wall (x for north and
    // south, y for east and west): a small room behind it, which nothing else may overlap, shows the reflection.
    int mirror(int a, Side side, int32_t from, int32_t to);
    // A flag for capture the flag, of the team whose players' palette is teampal (16 + the team's colour). The
    // area it stands in becomes that team's scoring sector: give it a base of its own. With detonator the flag
    // blows up in the hands of a carrier who keeps it too long.
    MapSprite &flag(int32_t x, int32_t y, uint8_t teampal, bool detonator = false);
    // The eight network start spots (set by start) moved to the given places, for a death-match level whose
    // players start spread out; each faces `ang`. Exactly eight places.
    void spreadstarts(const std::vector<MapPoint> &spots, int16_t ang);
    // A sliding door across the doorway area a (a rectangle between two rooms): it is shut at load, squeezed
    // against its `opens` side, and slides open toward that side on the use key or its match (match > 0), shutting
    // again after wait x 15 tics (0: stays until used again).
    MapSprite &slidingdoor(int a, Side opens, int16_t match, int16_t speed = 8, int16_t wait = 8);
    // A room over room: an area over the whole of area `lower` (same outline), its floor at lower's ceiling and
    // its ceiling at ceilz; each is seen through the other's glass (lower's ceiling, its floor). Where layers are
    // stacked, areas join only those neighbours whose heights overlap theirs (an upper room joins the rooms of its
    // own level). Things on it: markerin / thingin, since a point finds the lower area.
    int over(int lower, const std::string &name, int32_t ceilz, const Look &look);
    // A thing on the floor of area a at (x, y) (for a point shared by stacked areas).
    MapSprite &thingin(int a, int32_t x, int32_t y, int16_t pic, int16_t ang = 0);

private:
    struct Object {
        std::vector<int> areas;
        int16_t track = -1;
        MapPoint pivot{};
    };
    std::vector<Object> objects_;
    int16_t nexttrack_ = 0;
    int16_t nextsoundmatch_ = 900; // matches the builder hands out (sound spots, lights, breakables, teleporters)
    void objectsfinish(LevelPlan &p) const;
    int hostof(Rect r) const;
    void enginesound(int object, int16_t idle, int16_t moving);
    int turretbody(int32_t cx, int32_t cy, int32_t radius, Side facing, int16_t track, int &gun);
    void stackjoins(MapBuilder &b) const;
    MapPoint pointin(int a) const;
    struct Pending {
        int area;
        MapSprite sp;
    };
    MapSprite &addsprite(int area, const MapSprite &sp);
    std::vector<Area> areas_;
    std::vector<Pending> sprites_;
    std::vector<int> secrets_;
    std::vector<std::pair<int, int16_t>> liftmatch_;
    int16_t nextpool_ = 1;
    LevelPlan plan_;
    bool started_ = false;
    std::vector<std::function<void(LevelPlan &)>> later_;
};

// The world's limits a level must keep (sectors, walls, sprites, sector objects, tracks), with the message naming
// the level and the limit it passes; empty when it keeps them all.
std::string levellimits(const std::string &mapname, const MapBuilder &map);

}  // namespace fixtures
