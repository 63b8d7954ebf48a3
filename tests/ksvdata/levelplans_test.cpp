// The playable levels' plans: the exit reachable from the start with each key found before its door, nothing
// standing in a wall, what each level holds, the limit check, and the same bytes on every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "levelbuilder.h"
#include "levelgroups.h"
#include "levelplan.h"

namespace {

using namespace fixtures;

// A player's reach: the highest step up (16 pixels) and the room it needs to stand rather than crawl (68 pixels).
constexpr int32_t STEP = 16 * 256, HEADROOM = 68 * 256;

std::vector<int> builtlevels()
{
    std::vector<int> v;
    for (int n = 0; n <= LEVELPLAN_LAST; n++)
        if (!levelplan(n).mapname.empty()) v.push_back(n);
    return v;
}

bool contains(const std::vector<int> &v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Levels 23..28 are the death-match and flag levels: no exit, keys or enemies, but starts, weapons and loops for
// fights (their own checks at the end).
constexpr int FIRST_FIGHT_LEVEL = 23;
bool fightlevel(int n) { return n >= FIRST_FIGHT_LEVEL; }

// Distance from (x, y) to the nearest solid wall of the sector.
double walldistance(const MapBuilder &b, int s, int32_t x, int32_t y)
{
    const MapSector &sec = b.sector(s);
    double best = 1e18;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const MapWall &a = b.wall(w), &c = b.wall(a.point2);
        if (a.nextsector >= 0) continue;
        const double dx = c.x - a.x, dy = c.y - a.y, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return best;
}

const PlanLift *liftof(const LevelPlan &p, int s)
{
    for (const PlanLift &l : p.lifts)
        if (l.sector == s) return &l;
    return nullptr;
}

// The floor height a sector offers toward a neighbour's floor: a lift stops as level with it as its run allows.
int32_t floortoward(const LevelPlan &p, int s, int32_t other)
{
    if (const PlanLift *l = liftof(p, s)) return std::clamp(other, l->highz, l->lowz);
    return p.map.sector(s).floorz;
}

// Whether a player can go from sector s into its neighbour n: a door opens (a locked one once its key is held), a
// step up is low enough, and the opening leaves room to stand.
bool passable(const LevelPlan &p, int s, int n, const std::set<int16_t> &keys)
{
    for (const PlanLock &l : p.locks)
        if (l.doorsector == n && !keys.count(l.key)) return false;
    const int32_t fs = floortoward(p, s, p.map.sector(n).floorz), fn = floortoward(p, n, fs);
    if (fn < fs - STEP) return false;
    if (contains(p.doors, n) || contains(p.doors, s)) return true;
    const int32_t ceiling = std::max(p.map.sector(s).ceilingz, p.map.sector(n).ceilingz);
    return std::min(fs, fn) - ceiling >= HEADROOM;
}

// Floods the map from the start: keys are picked up where they lie, locked doors pass once their key is held.
// Returns the sectors reached; order gets the keys in the order they were found.
std::vector<bool> flood(const LevelPlan &p, std::vector<int16_t> &order)
{
    const MapBuilder &b = p.map;
    std::vector<bool> seen((size_t)b.numsectors());
    std::set<int16_t> keys;
    std::vector<int> list{p.start.sector};
    seen[(size_t)p.start.sector] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t k = 0; k < list.size(); k++) {
            const MapSector &sec = b.sector(list[k]);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int n = b.wall(w).nextsector;
                if (n < 0 || seen[(size_t)n] || !passable(p, list[k], n, keys)) continue;
                seen[(size_t)n] = true;
                list.push_back(n);
            }
        }
        for (const PlanKey &k : p.keys)
            if (seen[(size_t)k.spot.sector] && !keys.count(k.key)) {
                keys.insert(k.key);
                order.push_back(k.key);
                grew = true;
            }
    }
    return seen;
}

TEST(LevelPlans, EachLevelOfTheEpisodeIsBuilt)
{
    // Level 0 is the title's backdrop; the episode's levels follow.
    const std::vector<int> built = builtlevels();
    ASSERT_TRUE(contains(built, 0));
    ASSERT_TRUE(contains(built, 1));
    EXPECT_EQ(levelplan(0).mapname, "title.map");
    EXPECT_EQ(levelplan(1).mapname, "$bullet.map");
}

TEST(LevelPlans, TheExitIsReachableWithEachKeyFoundBeforeItsDoor)
{
    for (int n : builtlevels()) {
        const LevelPlan p = levelplan(n);
        if (n == 0 || fightlevel(n)) continue; // the backdrop and the fight levels have no exit
        SCOPED_TRACE(p.mapname);
        ASSERT_GE(p.start.sector, 0);
        ASSERT_GE(p.exit.sector, 0);
        std::vector<int16_t> order;
        const std::vector<bool> seen = flood(p, order);
        EXPECT_TRUE(seen[(size_t)p.exit.sector]) << "the exit cannot be reached";
        for (const PlanLock &l : p.locks) {
            EXPECT_TRUE(seen[(size_t)l.doorsector]) << "locked door of key " << l.key << " never opens";
            EXPECT_TRUE(seen[(size_t)l.lock.sector]) << "the lock of key " << l.key << " cannot be reached";
        }
        for (int s : p.secrets) EXPECT_TRUE(seen[(size_t)s]) << "secret sector " << s << " cannot be reached";
        for (const PlanLift &l : p.lifts) EXPECT_TRUE(seen[(size_t)l.sector]) << "lift " << l.sector << " cannot be reached";
        // Without the keys, the exit stays out of reach: the locked doors matter.
        LevelPlan nokeys = p;
        nokeys.keys.clear();
        std::vector<int16_t> none;
        if (!p.locks.empty() && !p.bossexit) {
            EXPECT_FALSE(flood(nokeys, none)[(size_t)p.exit.sector]);
        }
    }
}

TEST(LevelPlans, TheFloodStopsAtALockedDoorWhoseKeyLiesBehindIt)
{
    // A fixture: the key lies beyond its own door, so neither the key nor the exit can be reached.
    LevelBuilder L;
    const Look look{1, 2, 3};
    L.room("a", {0, 0, 2048, 2048}, 0, -16384, look);
    const int d = L.door({2048, 768, 2304, 1280}, 0, -16384, 1);
    L.room("b", {2304, 0, 4352, 2048}, 0, -16384, look);
    L.start(1024, 1024, 0);
    L.key(3328, 1024, 1);
    L.lock(2040, 512, Side::East, d);
    L.exitswitch(4000, 1024, Side::East);
    const LevelPlan p = L.finish("fixture.map");
    std::vector<int16_t> order;
    const std::vector<bool> seen = flood(p, order);
    EXPECT_FALSE(seen[(size_t)p.exit.sector]);
    EXPECT_TRUE(order.empty());
}

TEST(LevelPlans, TheFloodStopsAtAStepTooHighOrARoomTooLow)
{
    struct Case {
        const char *what;
        int32_t floorz, ceilz;
        bool reached;
    } cases[] = {
        {"level", 0, -40960, true},
        {"a small step", -2048, -40960, true},
        {"a wall of 32 pixels", -32 * 256, -40960, false},
        {"a crawlspace", 0, -8192, false},
        {"a drop", 8192, -40960, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LevelBuilder L;
        const Look look{1, 2, 3};
        L.room("a", {0, 0, 2048, 2048}, 0, -40960, look);
        L.room("b", {2048, 0, 4096, 2048}, c.floorz, c.ceilz, look);
        L.start(1024, 1024, 0);
        L.exitswitch(3500, 1024, Side::East);
        const LevelPlan p = L.finish("fixture.map");
        std::vector<int16_t> order;
        EXPECT_EQ(flood(p, order)[(size_t)p.exit.sector], c.reached);
    }
}

TEST(LevelPlans, NoSpriteStandsInAWall)
{
    for (int n : builtlevels()) {
        const LevelPlan p = levelplan(n);
        SCOPED_TRACE(p.mapname);
        const MapBuilder &b = p.map;
        for (int i = 0; i < b.numsprites(); i++) {
            const MapSprite &sp = b.sprite(i);
            ASSERT_GE(sp.sectnum, 0);
            ASSERT_LT(sp.sectnum, b.numsectors());
            // A wall mover's marker stands on the wall point it moves, on its sector's outline by its nature.
            const bool onoutline = sp.picnum == 2307 && sp.hitag == 103;
            if (!onoutline) {
                EXPECT_TRUE(b.inside(sp.sectnum, sp.x, sp.y))
                    << "sprite " << i << " (picture " << sp.picnum << ") at " << sp.x << "," << sp.y
                    << " lies outside its sector";
            }
            const double d = walldistance(b, sp.sectnum, sp.x, sp.y);
            if (sp.cstat & 0x10) {
                // Pictures on walls lie flat against one.
                EXPECT_LE(d, 16.0) << "wall picture " << i << " at " << sp.x << "," << sp.y << " hangs in the air";
            } else if (sp.picnum != 2307) {
                EXPECT_GE(d, 128.0) << "sprite " << i << " (picture " << sp.picnum << ") at " << sp.x << "," << sp.y
                                    << " stands in a wall";
            }
        }
    }
}

TEST(LevelPlans, RoutePointsLieInTheMapAndTheRouteEndsAtTheExit)
{
    for (int n : builtlevels()) {
        const LevelPlan p = levelplan(n);
        if (p.route.empty()) continue;
        SCOPED_TRACE(p.mapname);
        for (const RouteStep &r : p.route) {
            bool in = false;
            for (int s = 0; s < p.map.numsectors() && !in; s++) in = p.map.inside(s, r.x, r.y);
            EXPECT_TRUE(in) << "route point " << r.x << "," << r.y << " lies outside the map";
        }
        const RouteStep &last = p.route.back();
        if (!fightlevel(n)) {
            EXPECT_LE(std::hypot(last.x - p.exit.x, last.y - p.exit.y), 64.0) << "the route ends away from the exit";
        }
        // The route passes each key's spot before it uses that key's lock.
        for (const PlanLock &l : p.locks) {
            size_t keyat = p.route.size(), lockat = p.route.size();
            for (const PlanKey &k : p.keys)
                if (k.key == l.key)
                    for (size_t i = 0; i < p.route.size() && keyat == p.route.size(); i++)
                        if (std::hypot(p.route[i].x - k.spot.x, p.route[i].y - k.spot.y) < 256) keyat = i;
            for (size_t i = 0; i < p.route.size() && lockat == p.route.size(); i++)
                if (p.route[i].act == RouteStep::Use && std::hypot(p.route[i].x - l.lock.x, p.route[i].y - l.lock.y) < 64)
                    lockat = i;
            EXPECT_LT(keyat, lockat) << "key " << l.key;
            EXPECT_LT(lockat, p.route.size()) << "the route never uses the lock of key " << l.key;
        }
    }
}

TEST(LevelPlans, EachLevelHoldsWhatALevelNeeds)
{
    for (int n : builtlevels()) {
        if (n == 0 || fightlevel(n)) continue;
        const LevelPlan p = levelplan(n);
        SCOPED_TRACE(p.mapname);
        int enemies[4] = {}, items = 0, switches = 0;
        for (int i = 0; i < p.map.numsprites(); i++) {
            const MapSprite &sp = p.map.sprite(i);
            const bool enemy = (sp.picnum >= 4096 && sp.picnum < 4240) || sp.picnum == 1400 || sp.picnum == 800 ||
                               sp.picnum == 1300 || sp.picnum == 1367 || sp.picnum == 1469 || sp.picnum == 1580 ||
                               sp.picnum == 4320 || sp.picnum == 5162 || sp.picnum == 820 || sp.picnum == 1441 ||
                               sp.picnum == 3780 || sp.picnum == 4550 || sp.picnum == 1210;
            if (enemy)
                for (int skill = 0; skill < 4; skill++) enemies[skill] += (sp.extra & 7) <= skill;
            if (sp.picnum >= 1782 && sp.picnum <= 1845) items++;
            if (sp.picnum == 551) switches++;
        }
        EXPECT_GT(enemies[0], 0);
        // Harder skills meet more enemies.
        EXPECT_GT(enemies[3], enemies[0]);
        EXPECT_GT(items, 0);
        EXPECT_GT(switches, 0);
        EXPECT_FALSE(p.keys.empty());
        EXPECT_FALSE(p.locks.empty());
        EXPECT_FALSE(p.lifts.empty());
        EXPECT_FALSE(p.secrets.empty());
        EXPECT_FALSE(p.water.empty());
        EXPECT_EQ(p.starts.size(), 8u);
        for (int s : p.secrets) EXPECT_EQ(p.map.sector(s).lotag, 217);
    }
}

TEST(LevelPlans, TheLimitCheckRefusesAnOversizedLevel)
{
    struct Case {
        const char *what;
        int sectors, sprites;
        int16_t objecttag;
    } cases[] = {
        {"sectors", 1025, 0, 0},
        {"sprites", 1, 4097, 0},
        {"sector object", 1, 0, 521},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MapBuilder b;
        for (int s = 0; s < c.sectors; s++) b.addrect(s * 256, 0, s * 256 + 128, 128);
        for (int i = 0; i < c.sprites; i++) b.addsprite(0, 64, 64, 0, 1);
        if (c.objecttag) b.sector(0).lotag = c.objecttag;
        const std::string msg = levellimits("$huge.map", b);
        EXPECT_NE(msg.find("$huge.map"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
    }
    for (int n : builtlevels()) {
        const LevelPlan p = levelplan(n);
        EXPECT_EQ(levellimits(p.mapname, p.map), "") << p.mapname;
    }
}

TEST(LevelPlans, TwoBuildsGiveTheSameBytes)
{
    for (int n : builtlevels()) {
        const std::vector<uint8_t> a = levelplan(n).map.bytes(7), b = levelplan(n).map.bytes(7);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << levelplan(n).mapname;
    }
}


// ---- The death-match and flag levels ----------------------------------------------------------

// The weapons a player picks up, by their map pictures.
const std::set<int16_t> WeaponPictures = {STARS, SHOTGUN, UZI, GRENADE_LAUNCHER, MICRO_GUN, RAILGUN, HEART, MINES};

// Whether a sector is joined to any other (an under-water layer apart from the map is not).
bool joined(const MapBuilder &b, int s)
{
    const MapSector &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
        if (b.wall(w).nextsector >= 0) return true;
    return false;
}

TEST(LevelPlans, FightLevelsSpreadEightStartsOverLoopsWithoutADeadEnd)
{
    for (int n : builtlevels()) {
        if (!fightlevel(n)) continue;
        const LevelPlan p = levelplan(n);
        SCOPED_TRACE(p.mapname);
        const MapBuilder &b = p.map;
        bool flaglevel = false;
        for (int k = 0; k < b.numsprites(); k++) flaglevel |= b.sprite(k).picnum == 2520;
        // Eight starts apart from each other, each marked once for each kind of game at its spot.
        ASSERT_EQ(p.starts.size(), 8u);
        for (size_t i = 0; i < 8; i++) {
            const PlanSpot &s = p.starts[i];
            ASSERT_GE(s.sector, 0);
            EXPECT_TRUE(b.inside(s.sector, s.x, s.y)) << "start " << i;
            // A death-match start lies beyond a blade's reach and a few steps of every other (a flag level's
            // team starts together at its base).
            const double apart = flaglevel ? 1024.0 : 4096.0;
            for (size_t j = 0; j < i; j++)
                EXPECT_GE(std::hypot(s.x - p.starts[j].x, s.y - p.starts[j].y), apart) << "starts " << j << " and " << i;
            // On open floor: dry, level, clear of the walls and of every thing standing or lying near (a player
            // started inside a crate, or picked up the item under it before moving).
            EXPECT_GE(walldistance(b, s.sector, s.x, s.y), 512.0) << "start " << i << " against a wall";
            EXPECT_FALSE(contains(p.water, s.sector)) << "start " << i << " in water";
            EXPECT_EQ(b.sector(s.sector).floorstat & 2, 0) << "start " << i << " on a slope";
            for (int k = 0; k < b.numsprites(); k++) {
                const MapSprite &m = b.sprite(k);
                if (m.picnum == 2307 || (m.cstat & 0x30)) continue; // markers, floor discs and wall pictures
                EXPECT_GE(std::hypot(m.x - s.x, m.y - s.y), 512.0) << "start " << i << " by picture " << m.picnum;
            }
            for (int16_t kind : {42, 48}) {
                int marks = 0;
                for (int k = 0; k < b.numsprites(); k++) {
                    const MapSprite &m = b.sprite(k);
                    if (m.picnum != 2307 || m.hitag != kind || m.lotag != (int16_t)i) continue;
                    marks++;
                    EXPECT_EQ(m.x, s.x);
                    EXPECT_EQ(m.y, s.y);
                    EXPECT_EQ(m.sectnum, s.sector);
                    EXPECT_EQ(m.z, b.sector(s.sector).floorz);
                }
                EXPECT_EQ(marks, 1) << "slot " << i << " kind " << kind;
            }
        }
        // Every place is reached from the start, and every place has two ways on: no fight ends in a corner.
        std::vector<int16_t> order;
        const std::vector<bool> seen = flood(p, order);
        const std::set<int16_t> nokeys;
        for (int s = 0; s < b.numsectors(); s++) {
            if (!joined(b, s)) continue;
            EXPECT_TRUE(seen[(size_t)s]) << "sector " << s << " cannot be reached";
            std::set<int> ways;
            const MapSector &sec = b.sector(s);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int nb = b.wall(w).nextsector;
                if (nb >= 0 && passable(p, s, nb, nokeys) && passable(p, nb, s, nokeys)) ways.insert(nb);
            }
            EXPECT_GE(ways.size(), 2u) << "sector " << s << " is a dead end";
        }
        // Weapons of several kinds, spread over several places, each where a player gets to.
        std::set<int16_t> kinds;
        std::set<int> places;
        for (int k = 0; k < b.numsprites(); k++) {
            const MapSprite &m = b.sprite(k);
            if (!WeaponPictures.count(m.picnum)) continue;
            kinds.insert(m.picnum);
            places.insert(m.sectnum);
            EXPECT_TRUE(seen[(size_t)m.sectnum]) << "weapon " << m.picnum << " out of reach";
        }
        EXPECT_GE(kinds.size(), 4u);
        EXPECT_GE(places.size(), 4u);
        // Nothing a fight has no use for: keys (a death-match removes them) or an exit.
        EXPECT_TRUE(p.keys.empty());
        EXPECT_LT(p.exit.sector, 0);
    }
}

// A fight level is a place to fight over, not a flat box: places a player climbs to stand a storey's half (48
// pixels) or more above the lowest floor one walks on; and in a death-match arena such a place looks down on another
// room it is open to (a drop too high to climb back), so that it is a vantage point and not only a landing.
TEST(LevelPlans, FightLevelsHaveRaisedPlacesThatOverlookOthers)
{
    for (int n : builtlevels()) {
        if (!fightlevel(n)) continue;
        const LevelPlan p = levelplan(n);
        SCOPED_TRACE(p.mapname);
        const MapBuilder &b = p.map;
        bool flaglevel = false;
        for (int k = 0; k < b.numsprites(); k++) flaglevel |= b.sprite(k).picnum == 2520;
        std::vector<int16_t> order;
        const std::vector<bool> seen = flood(p, order);
        int32_t lowest = INT32_MIN;
        for (int s = 0; s < b.numsectors(); s++)
            if (seen[(size_t)s] && !contains(p.water, s)) lowest = std::max(lowest, b.sector(s).floorz);
        int raised = 0, overlooks = 0;
        const std::set<int16_t> nokeys;
        for (int s = 0; s < b.numsectors(); s++) {
            if (!seen[(size_t)s] || b.sector(s).floorz > lowest - 48 * 256) continue;
            raised++;
            const MapSector &sec = b.sector(s);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int nb = b.wall(w).nextsector;
                if (nb >= 0 && passable(p, s, nb, nokeys) && !passable(p, nb, s, nokeys)) {
                    overlooks++;
                    break;
                }
            }
        }
        EXPECT_GE(raised, 2) << "no raised place";
        if (!flaglevel) {
            EXPECT_GE(overlooks, 1) << "no raised place looks down on another";
        }
    }
}

TEST(LevelPlans, FlagLevelsGiveEachTeamAFlagAScoringSectorAndFairArms)
{
    int flaglevels = 0;
    for (int n : builtlevels()) {
        const LevelPlan p = levelplan(n);
        const MapBuilder &b = p.map;
        std::vector<int> flags;
        for (int k = 0; k < b.numsprites(); k++)
            if (b.sprite(k).picnum == 2520) flags.push_back(k);
        if (n == 27 || n == 28) {
            EXPECT_EQ(flags.size(), 2u) << p.mapname;
        }
        if (flags.empty()) continue;
        flaglevels++;
        SCOPED_TRACE(p.mapname);
        ASSERT_TRUE(fightlevel(n));
        ASSERT_EQ(flags.size(), 2u);
        const MapSprite &a = b.sprite(flags[0]), &c = b.sprite(flags[1]);
        // Two teams' colours, a player's body palettes (16 + its colour), shown only in network fights.
        EXPECT_NE(a.pal, c.pal);
        for (const MapSprite *f : {&a, &c}) {
            EXPECT_GE(f->pal, 16);
            EXPECT_LE(f->pal, 23);
            EXPECT_TRUE(f->extra & 0x200) << "a flag in a single player's game";
            // The flag's sector becomes its team's scoring sector when the level is set up: it must carry no tag
            // of its own that this would overwrite, and be a room, not a door or lift.
            EXPECT_EQ(b.sector(f->sectnum).lotag, 0);
            EXPECT_EQ(b.sector(f->sectnum).hitag, 0);
            EXPECT_FALSE(contains(p.doors, f->sectnum));
            EXPECT_EQ(liftof(p, f->sectnum), nullptr);
        }
        EXPECT_NE(a.sectnum, c.sectnum) << "both teams score in one sector";
        std::vector<int16_t> order;
        const std::vector<bool> seen = flood(p, order);
        EXPECT_TRUE(seen[(size_t)a.sectnum] && seen[(size_t)c.sectnum]);
        // Four starts by each flag, and the same arms on each team's side.
        auto nearer = [&](int32_t x, int32_t y) { return std::hypot(x - a.x, y - a.y) < std::hypot(x - c.x, y - c.y); };
        int bya = 0;
        for (const PlanSpot &s : p.starts) bya += nearer(s.x, s.y);
        EXPECT_EQ(bya, 4);
        std::multiset<int16_t> armsa, armsc;
        for (int k = 0; k < b.numsprites(); k++) {
            const MapSprite &m = b.sprite(k);
            if (m.picnum < 1793 || m.picnum > 1845 || m.picnum == 2520) continue;
            const double da = std::hypot(m.x - a.x, m.y - a.y), dc = std::hypot(m.x - c.x, m.y - c.y);
            if (std::fabs(da - dc) < 1.0) continue; // half-way: nobody's
            (da < dc ? armsa : armsc).insert(m.picnum);
        }
        EXPECT_TRUE(armsa == armsc) << "one team's side is better armed";
    }
    if (!levelplan(27).mapname.empty()) {
        EXPECT_GT(flaglevels, 0);
    }
}

} // namespace
