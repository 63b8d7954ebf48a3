// The instant-hit guns in built rooms: what each ray leaves where it strikes, water surfaces, the riot gun's
// pellets, hits on players and enemies, tracers, vehicle and turret guns, the enemies' uzis, and how many
// breakables one blast breaks.
//
// The test program is linked with the sound, damage and breaking entry points wrapped (-Wl,--wrap), so each
// test reads which sounds started, which hits were dealt and which breakables were struck.
#include "gamesim.h"

#include "baselayer.h"
#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "break.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "hitscanwpn.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sobj.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// The wrapped entry points

namespace {
// The pointer is kept as passed, so a test can compare it with the address of a player's or
// sprite's x and tell whose position the sound was started with.
struct SoundCall {
    int32_t num;
    const int32_t *x;
};
// victim and weapon are sprite indexes; kind is the weapon sprite's User ID at the moment of the
// call, or 0 when that sprite has no User.
struct DamageCall {
    int16_t victim, weapon, kind;
};
// These logs are global and only grow while a test shoots. Room::init and clearshots empty them,
// and some tests empty one by hand before each shot to read that shot alone.
std::vector<SoundCall> sounds;
std::vector<DamageCall> damages;
std::vector<int16_t> brokensprites, brokenwalls;
}  // namespace

extern "C" {
// The linker sends calls of the mangled name to __wrap_ and resolves __real_ to the game's own
// function. extern "C" keeps these names exactly as spelled, and the letters after the function
// name encode the parameter types, so a changed signature in the game needs new names here. A call
// inside the source file that defines the function is resolved without the linker's wrap and is
// not logged.
int32_t __real__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags);
int32_t __wrap__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    sounds.push_back({num, x});
    return __real__Z9PlaySoundiPiS_S_j(num, x, y, z, flags);
}
int __real__Z8DoDamagess(int16_t victim, int16_t weapon);
int __wrap__Z8DoDamagess(int16_t victim, int16_t weapon)
{
    // The kind has to be read before the real call: dealing the hit can change the weapon's ID,
    // and reading it afterwards would log the wrong kind.
    damages.push_back({victim, weapon, User[weapon] ? User[weapon]->ID : (int16_t)0});
    return __real__Z8DoDamagess(victim, weapon);
}
int __real__Z14HitBreakSpritess(int16_t spritenum, int16_t id);
int __wrap__Z14HitBreakSpritess(int16_t spritenum, int16_t id)
{
    // Logged before the real call, so a sprite counts as struck even when it does not break.
    brokensprites.push_back(spritenum);
    return __real__Z14HitBreakSpritess(spritenum, id);
}
int __real__Z12HitBreakWallsiiiss(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id);
int __wrap__Z12HitBreakWallsiiiss(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id)
{
    brokenwalls.push_back(wallnum);
    return __real__Z12HitBreakWallsiiiss(wallnum, x, y, z, ang, id);
}
}

namespace {

constexpr int16_t PIC = 4096;  // a picture given a size below, so actors have a height
constexpr int16_t PLAIN_ID = 1;

// Links players 0 to n-1 in connection order with -1 as the end: for n = 3, connectpoint2 starts
// 1, 2, -1.
void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// A map with one player standing in it, facing east and looking level, auto aim off.
struct Room {
    // A square sector with its floor at z 0 and its ceiling at -32768; z grows downward, so more
    // negative is higher. The player starts in the middle, which leaves size / 2 units to the east
    // wall: 8192 by default, 32768 for a 65536 room.
    explicit Room(int32_t size = 16384)
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, size, size, 0, -32768);
        b.setstart(size / 2, size / 2, -14848, 0, room);
        init(b);
    }
    // For maps built by the test. The member room stays 0 here, so actor() without a sector
    // argument puts the enemy in sector 0.
    explicit Room(const fixtures::MapBuilder &b) { init(b); }
    void init(const fixtures::MapBuilder &b)
    {
        // The net rules are global, so they go back to their defaults before the level loads and
        // one test's rules cannot reach the next.
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gamesim::settile(PIC, 64, 64);
        setplayers(1);
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        // 100 is the level view; larger values look up and smaller ones down, so the tests use 300
        // for the ceiling and -100 for the floor.
        pp->Horiz = 100;
        // With auto aim on, a shot could bend towards an enemy instead of following Ang and Horiz.
        pp->Flags &= ~(P_AUTO_AIM | P_DEAD);
        // The sector objects are global and would otherwise keep the guns and animator of an
        // earlier test. The two links get -1 after the clearing because 0 could pass for a real
        // index.
        for (SECTOR_OBJECT &so : SectorObject) so = SECTOR_OBJECT{}, so.sp_child = -1, so.controller = -1;
        // Done last, so sounds and hits from setting up the level and players do not count towards
        // the test.
        sounds.clear(), damages.clear(), brokensprites.clear(), brokenwalls.clear();
    }
    ~Room() { setplayers(1); }
    // Puts the player (and its body) at a point of a sector.
    void place(int32_t x, int32_t y, int32_t z, int16_t sect, int16_t ang = 0)
    {
        // The player record and its body sprite hold separate positions and both must move, or
        // shots would start in one place while hits are tested in another. setspritez also relinks
        // the body to the sector it now stands in.
        pp->PosX = x, pp->PosY = y, pp->PosZ = z, pp->Sector = sect, pp->Ang = ang;
        setspritez(pp->PlayerSprite, x, y, z);
        sprite[pp->PlayerSprite].ang = ang;
    }
    // A blocking enemy with plenty of health standing on the floor at (x, y).
    int16_t actor(int32_t x, int32_t y, int16_t id = PLAIN_ID, int16_t sect = -1)
    {
        // z 0 is the floor of the plain rooms. A negative sect means the room's own sector.
        const int16_t s = SpawnSprite(STAT_ENEMY, id, nullptr, sect >= 0 ? sect : room, x, y, 0, 0, 0);
        EXPECT_GE(s, 0);
        spriterec *sp = &sprite[s];
        sp->picnum = PIC;
        // Bit 0x1 makes the sprite block movement and 0x100 makes it stop hitscan rays; without
        // the latter, bullets would pass through.
        sp->cstat |= 0x101;
        // This bit makes the bullet code treat the sprite as a player or enemy; tests clear it on
        // the player's body to keep that body out of automatic aim.
        sp->extra |= 0x800;
        sp->clipdist = 64;
        User[s]->Health = User[s]->MaxHealth = 1000;
        return s;
    }
    // Walks the missile list only, so a sprite under another status is not found. The result is a
    // copy of the indexes, which lets callers kill sprites while looping without losing their
    // place in the list.
    std::vector<int16_t> all(int16_t id) const
    {
        std::vector<int16_t> v;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == id) v.push_back(i);
        return v;
    }
    int count(int16_t id) const { return (int)all(id).size(); }
    // The impact smoke puffs by their state (a puff that dealt its hit gives its kind up).
    std::vector<int16_t> smokes() const
    {
        std::vector<int16_t> v;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->State >= s_UziSmoke && User[i]->State < s_UziSmoke + 7) v.push_back(i);
        return v;
    }
    int heard(int32_t num) const
    {
        int n = 0;
        for (const SoundCall &c : sounds) n += c.num == num;
        return n;
    }
    // Kills the shot sprites by ID and empties the logs, so the next shot in the same room can be
    // counted from zero. ID 0 covers the tracers, and 772 the splashes.
    void clearshots()
    {
        for (int16_t id : {2140, 2146, 2147, 2148, 0, 772})
            for (int16_t s : all(id)) KillSprite(s);
        sounds.clear(), damages.clear(), brokensprites.clear(), brokenwalls.clear();
    }
    PlayerRec *pp;
    int16_t room = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// The uzi

TEST(Uzi, FireSoundAtMostOncePerTwentyCounts)
{
    // The second shot is heard when more than 20 counts have passed or the clock is behind the
    // last sound: 100020 - 100000 = 20 stays silent, 21 is heard, and 50 lies before 100000 and is
    // heard.
    struct Case {
        const char *what;
        int32_t second;  // clock of the second shot, the first at 100000
        int sounds;
    } cases[] = {
        {"20 counts later", 100020, 1},
        {"21 counts later", 100021, 2},
        {"the clock went back", 50, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        // The time of the last sound outlives the Room. A warm-up shot at 1000 moves it there, so
        // the shot at 100000 is 99000 counts later and certain to sound; clearing the log then
        // drops the warm-up.
        totalclock = 1000;  // whatever an earlier shot left, the first shot below is heard
        InitUzi(r.pp);
        totalclock = 100000;
        sounds.clear();
        InitUzi(r.pp);
        totalclock = c.second;
        InitUzi(r.pp);
        EXPECT_EQ(r.heard(5), c.sounds);
        EXPECT_EQ(User[r.pp->PlayerSprite]->PauseTics, 128);
    }
    // The clock is global, so it is put back for the tests that follow.
    totalclock = 0;
}

TEST(Uzi, ImpactsSitInFrontOfTheWallFacingOut)
{
    Room r;
    // Each shot should leave one smoke (2146) and one spark (2140), hence eight of each.
    for (int shot = 0; shot < 8; shot++) InitUzi(r.pp);
    const std::vector<int16_t> smokes = r.all(2146), sparks = r.all(2140);
    ASSERT_EQ(smokes.size(), 8u);
    ASSERT_EQ(sparks.size(), 8u);
    for (const std::vector<int16_t> *v : {&smokes, &sparks})
        for (int16_t s : *v) {
            const spriterec &sp = sprite[s];
            // A full circle is 2048 units with 0 east and 512 towards +y, so 1024 is west,
            // straight back at the shooter.
            EXPECT_EQ(sp.ang, 1024) << "the east wall faces west";
            EXPECT_GE(sp.x, 16384 - 17);
            EXPECT_LE(sp.x, 16384 - 4) << "pushed off the wall";
            EXPECT_EQ(sp.xrepeat, 24);
            EXPECT_EQ(sp.owner, r.pp->PlayerSprite);
            EXPECT_EQ(sp.shade, -40);
            // 0x80 centres the picture on its position and 0x8 flips it upside down; the mask
            // tests that the first is set and the second is not.
            EXPECT_EQ(sp.cstat & 0x88, 0x80) << "centred, upright";
            EXPECT_EQ(sp.clipdist, 2);
        }
    for (int16_t s : sparks) EXPECT_EQ(sprite[s].pal, 0);
    // A ricochet now and then: never more than one whine a shot.
    EXPECT_LE(r.heard(6) + r.heard(7), 8);
}

TEST(Uzi, CeilingFloorAndSky)
{
    struct Case {
        const char *what;
        int32_t horiz;
        bool sky;
        bool impact, mark;
    } cases[] = {
        {"ceiling: marked and hung below it", 300, false, true, true},
        {"floor: plain", -100, false, true, false},
        {"sky: nothing at all", 300, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        const int room = b.addrect(0, 0, 16384, 16384, 0, -32768);
        // Bit 1 of ceilingstat makes the ceiling a parallax sky. It is set on the builder, before
        // the Room loads the map.
        if (c.sky) b.sector(room).ceilingstat |= 1;
        b.setstart(8192, 8192, -14848, 0, (int16_t)room);
        Room r(b);
        r.pp->Horiz = c.horiz;
        InitUzi(r.pp);
        const std::vector<int16_t> smokes = r.all(2146);
        ASSERT_EQ(smokes.size(), c.impact ? 1u : 0u);
        EXPECT_EQ(r.count(2140), c.impact ? 1 : 0);
        // The sky case has no smoke to look at, and smokes[0] would read past the end.
        if (!c.impact) continue;
        const spriterec &sp = sprite[smokes[0]];
        EXPECT_EQ((sp.cstat & 0x8) != 0, c.mark);
        // The ceiling is at -32768, so adding 4096 puts the smoke at -28672, below it. On the
        // floor it stays at z 0.
        EXPECT_EQ(sp.z, c.mark ? -32768 + 4096 : 0);
    }
}

// A room and a lower room beside it: a shot over the low ceiling strikes the wall above it, unless that ceiling
// is open sky, and then the bullet is gone.
TEST(Uzi, BulletThroughAnOpeningIntoTheSkyLeavesNothing)
{
    for (bool sky : {true, false}) {
        SCOPED_TRACE(sky);
        fixtures::MapBuilder b;
        const int high = b.addrect(0, 0, 8192, 16384, 0, -32768);
        // The low ceiling at -4096 leaves a strip of wall from there up to -32768 on the border at
        // x 8192. The player's eye, at -14848, is already level with that strip.
        const int low = b.addrect(8192, 0, 16384, 16384, 0, -4096);
        if (sky) b.sector(low).ceilingstat |= 1;
        // Both rectangles must exist before this call, which turns their shared edge into an
        // opening.
        b.joinportals();
        b.setstart(6000, 8192, -14848, 0, (int16_t)high);
        Room r(b);
        r.pp->Horiz = 125;  // up into the wall above the low room
        InitUzi(r.pp);
        EXPECT_EQ(r.count(2146), sky ? 0 : 1);
        EXPECT_EQ(r.count(2140), sky ? 0 : 1);
    }
}

// A pool: a surface sector that splashes and leads under water, and its under-water layer.
struct Pool {
    fixtures::MapBuilder b;
    int surf, under;
    bool dive;
    explicit Pool(bool d) : dive(d)
    {
        surf = b.addrect(0, 0, 4096, 4096, 0, -16384);
        under = b.addrect(10000, 0, 14096, 4096, 16384, 0);
        b.setstart(2048, 2048, -8192, 0, surf);
    }
    // After the level is loaded: the sprite set-up clears the sectors' water flags, which markers would set.
    void link()
    {
        // 0x400 makes the sector splash and 0x80 makes it a dive area; without the latter a shot
        // splashes but is not carried below.
        sector[surf].extra = (int16_t)(0x400 | (dive ? 0x80 : 0));
        sector[under].extra = 0x100;
        // The same number on both layers pairs them, so a ray leaving one can be carried on in the
        // other.
        GetSectUser((int16_t)surf)->Number = 1;
        GetSectUser((int16_t)under)->Number = 1;
        // The two markers stand at matching points of their sectors, 2048 from each edge, and give
        // the offset between the layers.
        SpawnSprite(STAT_UNDERWATER, 0, nullptr, (int16_t)surf, 2048, 2048, 0, 0, 0);
        const int16_t mu = SpawnSprite(STAT_UNDERWATER2, 0, nullptr, (int16_t)under, 12048, 2048, 0, 0, 0);
        sprite[mu].lotag = 1;
    }
};

TEST(Uzi, RaysCrossWaterSurfaces)
{
    struct Case {
        const char *what;
        bool dive, fromunder;
        int32_t horiz;
        int splashes;
        bool continued;  // a riot-gun puff where the carried-on ray ended
    } cases[] = {
        {"up through an under-water ceiling", true, true, 300, 0, true},
        {"down into a dive area", true, false, -100, 1, true},
        {"down onto water that is no dive area", false, false, -100, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pool p(c.dive);
        Room r(p.b);
        // Must follow the Room, whose level loading would wipe the flags set here.
        p.link();
        if (c.fromunder) r.place(12048, 2048, 8192, (int16_t)p.under);
        r.pp->Horiz = c.horiz;
        InitUzi(r.pp);
        EXPECT_EQ(r.count(772), c.splashes);
        EXPECT_EQ(r.count(2146), 0) << "no uzi impact at the surface";
        const std::vector<int16_t> puffs = r.all(2147);
        // A carried-on ray ends in a puff of ID 2147, even though an uzi fired it. Its sector
        // shows that the ray really changed layers: from below it ends in the surface sector, from
        // above in the under-water one.
        ASSERT_EQ(puffs.size(), c.continued ? 1u : 0u);
        if (c.continued) { EXPECT_EQ(sprite[puffs[0]].sectnum, c.fromunder ? p.surf : p.under); }
    }
}

TEST(Uzi, ShotsAtTriggersBreakablesAndWallsHandTheHitOn)
{
    Room r;
    r.place(8192, 8192, -8192, r.room);
    // A breakable wall straight ahead.
    int16_t east = -1;
    // The east wall is the one with both its ends at x 16384; a single end there would also match
    // a neighbouring wall.
    for (int16_t i = sector[r.room].wallptr; i < sector[r.room].wallptr + sector[r.room].wallnum; i++)
        if (wall[i].x == 16384 && wall[wall[i].point2].x == 16384) east = i;
    ASSERT_GE(east, 0);
    // This tag makes the wall breakable. The bullet then hands the hit to the breaking code and
    // leaves no smoke of its own.
    wall[east].lotag = 307;
    InitUzi(r.pp);
    EXPECT_EQ(brokenwalls, std::vector<int16_t>{east});
    EXPECT_EQ(r.count(2146), 0);
    // Back to a plain wall, so the shots at the box below cannot set off the wall behind it.
    wall[east].lotag = 0;

    // A breakable sprite: struck, and, not breaking yet, it takes the impact.
    r.clearshots();
    // At x 12000 the box stands between the player at 8192 and the wall at 16384, in the line of
    // fire.
    const int16_t box = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 12000, 8192, 0, 0, 0);
    sprite[box].picnum = PIC;
    sprite[box].cstat |= 0x101;
    sprite[box].extra |= 0x2000;
    InitUzi(r.pp);
    EXPECT_EQ(brokensprites, std::vector<int16_t>{box});
    EXPECT_EQ(r.count(2146), 1);

    // A trigger of a class the uzi sets off ends the shot; one the uzi cannot set off takes the impact.
    for (int cls : {2, 0}) {
        SCOPED_TRACE(cls);
        r.clearshots();
        sprite[box].extra = 0;
        sprite[box].lotag = 257;
        // The trigger's class sits in the high byte of zvel: class 2 is stored as 512, class 0 as
        // 0.
        sprite[box].zvel = (int16_t)(cls << 8);
        InitUzi(r.pp);
        EXPECT_EQ(r.count(2146), cls == 2 ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Hits on players and enemies

TEST(BulletHits, SmokeBySortOfVictim)
{
    struct Case {
        const char *what;
        int16_t id;
        uint16_t extra;
        bool handled;
        int size;
        bool visible;
    } cases[] = {
        {"an enemy: unseen small smoke", PLAIN_ID, 0x800, true, 8, false},
        {"a pachinko machine: a puff", 4768, 0x800, true, 24, true},
        {"the trash can: a puff", 2540, 0x800, true, 24, true},
        {"neither player nor enemy", PLAIN_ID, 0, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        const int16_t v = r.actor(12000, 8192, c.id);
        sprite[v].extra = c.extra;
        // Calling the hit function directly leaves out aim and spread, so each case gets exactly
        // one hit. A final argument of 0 lets the kind follow from the shooter.
        EXPECT_EQ(BulletHitSprite(r.pp->SpriteP, v, r.room, -1, 11500, 8192, -8192, 0), c.handled);
        const std::vector<int16_t> smokes = r.smokes();
        ASSERT_EQ(smokes.size(), c.handled ? 1u : 0u);
        if (!c.handled) {
            EXPECT_TRUE(damages.empty());
            continue;
        }
        const spriterec &sp = sprite[smokes[0]];
        EXPECT_EQ(sp.xrepeat, c.size);
        EXPECT_EQ((sp.cstat & 0x8000) == 0, c.visible);
        EXPECT_EQ(sp.owner, r.pp->PlayerSprite);
        // The smoke must not block movement or rays, or it would stop the next bullet.
        EXPECT_EQ(sp.cstat & 0x101, 0);
        ASSERT_EQ(damages.size(), 1u);
        EXPECT_EQ(damages[0].victim, v);
        EXPECT_EQ(damages[0].kind, 2146);
    }
}

TEST(BulletHits, KindByShooter)
{
    Room r;
    const int16_t v = r.actor(12000, 8192);
    const int16_t enemy = r.actor(4000, 8192);
    // An enemy's bullet is the enemy kind, a player's or a sector object's the player kind, a given kind wins.
    BulletHitSprite(&sprite[enemy], v, r.room, -1, 11500, 8192, -8192, 0);
    // The same enemy now counts as riding a sector object, which alone changes its bullet from
    // 2148 to 2146.
    User[enemy]->Flags |= U_ON_OBJECT;
    BulletHitSprite(&sprite[enemy], v, r.room, -1, 11500, 8192, -8192, 0);
    BulletHitSprite(r.pp->SpriteP, v, r.room, -1, 11500, 8192, -8192, 2147);
    ASSERT_EQ(damages.size(), 3u);
    EXPECT_EQ(damages[0].kind, 2148);
    EXPECT_EQ(damages[1].kind, 2146);
    EXPECT_EQ(damages[2].kind, 2147);
}

TEST(BulletHits, NoSmokeNoDamage)
{
    Room r;
    const int16_t v = r.actor(12000, 8192);
    std::vector<int16_t> filler;
    // insertsprite returns a negative index once the sprite table is full, which ends the loop
    // with no room left for a smoke.
    for (int16_t s; (s = insertsprite(r.room, STAT_DEFAULT)) >= 0;) filler.push_back(s);
    const int32_t health = User[v]->Health;
    // The hit is still reported as handled. Damage is dealt through the smoke sprite, so without
    // one the victim loses nothing.
    EXPECT_TRUE(BulletHitSprite(r.pp->SpriteP, v, r.room, -1, 11500, 8192, -8192, 0));
    EXPECT_TRUE(damages.empty());
    EXPECT_EQ(User[v]->Health, health);
    // The uzi fired into the full world does nothing either, the same every time.
    InitUzi(r.pp);
    EXPECT_TRUE(damages.empty());
    for (int16_t s : filler) deletesprite(s);
}

TEST(BulletHits, UziShotHurtsTheEnemyInFront)
{
    Room r;
    const int16_t v = r.actor(12000, 8192);
    r.pp->Horiz = 100;
    r.place(8192, 8192, -8192, r.room);  // level with the enemy's chest
    int hits = 0;
    // The bullets scatter at random, so single misses are allowed and only half of the ten shots
    // have to hit.
    for (int shot = 0; shot < 10; shot++) {
        damages.clear();
        InitUzi(r.pp);
        if (!damages.empty()) {
            hits++;
            EXPECT_EQ(damages.back().victim, v);
        }
    }
    EXPECT_GE(hits, 5);
    EXPECT_LT(User[v]->Health, 1000);
}

// ---------------------------------------------------------------------------------------------------------------
// The riot gun

TEST(RiotGun, TwelvePelletsInTheirSpread)
{
    struct Case {
        uint8_t type;
        int spread;  // half the angle window of a pellet
    } cases[] = {{0, 15}, {1, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The wide room puts the wall 32768 units away. A puff pushed a few units off it then
        // barely changes the angle measured from the player.
        Room r(65536);
        r.pp->WpnShotgunType = c.type;
        r.pp->WpnShotgunAuto = 5;
        InitShotgun(r.pp);
        const std::vector<int16_t> puffs = r.all(2147);
        EXPECT_EQ(puffs.size(), 12u);
        EXPECT_EQ(r.count(2140), 12);
        EXPECT_EQ(r.count(2146), 0);
        for (int16_t s : puffs) {
            const spriterec &sp = sprite[s];
            EXPECT_EQ(sp.xrepeat, 18);
            EXPECT_EQ(sp.hitag, 9999);
            EXPECT_NE(sp.cstat & 0x2, 0);
            const int a = GetDeltaAngle((int16_t)getangle(sp.x - r.pp->PosX, sp.y - r.pp->PosY), 0);
            // One unit more than the spread, for the rounding of getangle.
            EXPECT_LE(std::abs(a), c.spread + 1);
        }
        // Only type 1 uses up its automatic count, and by one for the whole shot rather than one
        // for each pellet; the firing sound is likewise heard once.
        EXPECT_EQ(r.pp->WpnShotgunAuto, c.type == 1 ? 4 : 5);
        EXPECT_EQ(r.heard(12), 1);
    }
}

TEST(RiotGun, TrashCanLidAndSoundAtTheShooter)
{
    Room r;
    r.place(8192, 8192, -8192, r.room);
    const int16_t can = r.actor(9000, 8192, 2540);
    User[can]->WaitTics = 0;
    InitShotgun(r.pp);
    int atshooter = 0, atcan = 0;
    for (const SoundCall &c : sounds) {
        // The sound number alone cannot tell the shooter from the can; the address it was started
        // with can.
        atshooter += c.num == 416 && c.x == &r.pp->PosX;
        atcan += c.num == 416 && c.x == &sprite[can].x;
    }
    EXPECT_GT(atshooter, 0);
    EXPECT_EQ(atcan, 0);
    // A closed can (WaitTics 0) opens for 240 tics. A later hit does not restart the time, which
    // is why 5 stays 5 below.
    EXPECT_EQ(User[can]->WaitTics, 240);
    // Already open: the lid stays as it is.
    User[can]->WaitTics = 5;
    InitShotgun(r.pp);
    EXPECT_EQ(User[can]->WaitTics, 5);
}

// ---------------------------------------------------------------------------------------------------------------
// Tracers

TEST(Tracers, SideOfTheGun)
{
    struct Case {
        const char *what;
        bool two;
        uint8_t type;
        bool bothsides;
    } cases[] = {
        {"one uzi", false, 0, false},
        {"two uzis firing together", true, 0, true},
        {"two uzis, the other mode", true, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        if (c.two) r.pp->Flags |= P_TWO_UZI;
        r.pp->WpnUziType = c.type;
        const uint8_t clip = r.pp->SpriteP->clipdist;
        int left = 0, right = 0;
        // The side is chosen at random when both uzis fire, so it takes many shots to see both.
        // Each tracer is killed once counted, and the total of 40 then proves one tracer a shot.
        for (int i = 0; i < 40; i++) {
            InitTracerUzi(r.pp);
            for (int16_t t : r.all(0)) {
                // Facing east, the right hand side is +y.
                (sprite[t].y > r.pp->PosY ? right : left)++;
                EXPECT_EQ(sprite[t].hitag, 9999);
                KillSprite(t);
            }
        }
        EXPECT_EQ(left + right, 40);
        EXPECT_GT(right, 0);
        EXPECT_EQ(left > 0, c.bothsides);
        EXPECT_EQ(r.pp->SpriteP->clipdist, clip) << "the shooter's size given back";
    }
}

TEST(Tracers, BlockedAtTheMuzzleIsRemovedAndTheShooterKeepsItsSize)
{
    Room r;
    // 300 units leave no room for the tracer's launch. This path ends early, yet must still give
    // back the clipdist changed for the launch.
    r.place(16384 - 300, 8192, -14848, r.room);  // the wall right in front
    const uint8_t clip = r.pp->SpriteP->clipdist;
    InitTracerUzi(r.pp);
    EXPECT_EQ(r.count(0), 0);
    EXPECT_EQ(r.pp->SpriteP->clipdist, clip);
}

// ---------------------------------------------------------------------------------------------------------------
// Vehicle guns and automatic turrets

int16_t gun(int16_t sect, int32_t x, int32_t y, int32_t z, int16_t ang, uint8_t type)
{
    const int16_t s = insertsprite(sect, STAT_SO_SHOOT_POINT);
    spriterec *sp = &sprite[s];
    sp->x = x, sp->y = y, sp->z = z, sp->ang = ang;
    sp->clipdist = type;
    sp->xrepeat = sp->yrepeat = 64;
    return s;
}

// Counts puffs by state, because those that struck an enemy can no longer be found by ID.
int shots(const Room &r) { return (int)r.smokes().size(); }

TEST(SobjGuns, VolleyAndGunDelay)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> types;
        int16_t xvel;  // of every gun
        int fired;
        int16_t delay;
    } cases[] = {
        {"two machine guns", {1, 1}, 0, 2, 10},
        {"the gun's own delay", {1}, 7, 1, 7},
        {"255 ends the volley", {1, 255, 1}, 0, 1, 10},
        {"types 7 to 31 do nothing", {9, 1}, 0, 1, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        sprite[r.pp->PlayerSprite].extra &= ~0x800;  // the player stays out of the aim
        SECTOR_OBJECT &so = SectorObject[0];
        so.xmid = 8192, so.ymid = 8192, so.zmid = 0;
        // -1 ends the gun list, so slots past the guns placed below are not read as sprite 0.
        for (int16_t &n : so.sp_num) n = -1;
        for (size_t i = 0; i < c.types.size(); i++) {
            so.sp_num[i] = gun(r.room, 4000, 4000 + 2000 * (int32_t)i, -8192, 0, c.types[i]);
            sprite[so.sp_num[i]].xvel = c.xvel;
        }
        r.pp->SectObjControl = &so;
        // Starts at zero, so the delay checked afterwards can only come from this volley.
        r.pp->FirePause = 0;
        InitSobjGun(r.pp);
        EXPECT_EQ(shots(r), c.fired);
        EXPECT_EQ(r.pp->FirePause, c.delay);
        for (int16_t s : r.all(2146)) EXPECT_EQ(sprite[s].xrepeat, 36);
        // The player is global, and the pointer would otherwise leave it in control of the object
        // after the test.
        r.pp->SectObjControl = nullptr;
    }
}

TEST(SobjGuns, ListWithoutAnEndStopsAfterSixtySlots)
{
    Room r(65536);
    sprite[r.pp->PlayerSprite].extra &= ~0x800;
    SECTOR_OBJECT &so = SectorObject[0];
    so.xmid = 8192, so.ymid = 8192;
    // Seventy guns fill slots 0 to 69 with no -1 before slot 70, so the ten beyond the sixtieth
    // stay silent. The last one stands at y 1000 + 700 * 69 = 49300, still inside the room.
    for (int i = 0; i < MAX_SO_SPRITE; i++) so.sp_num[i] = i < 70 ? gun(r.room, 4000, 1000 + 700 * i, -8192, 0, 1) : -1;
    r.pp->SectObjControl = &so;
    InitSobjGun(r.pp);
    EXPECT_EQ(shots(r), 60);
    r.pp->SectObjControl = nullptr;
}

// A turret of three guns facing east at x 2000, and an enemy to aim at.
struct Turret {
    // The Room must be built before the constructor body runs, since its set-up clears every
    // sector object, including the one filled in here.
    Room r{65536};
    SECTOR_OBJECT &so = SectorObject[0];
    std::vector<int16_t> guns;
    // Does nothing; a non-null Animator is what makes the object count as automatic and its guns
    // check their facing.
    static int Auto(SECTOR_OBJECT *) { return 0; }
    explicit Turret(std::vector<int16_t> facings, bool animated)
    {
        sprite[r.pp->PlayerSprite].extra &= ~0x800;  // the player stays out of the aim
        so.xmid = 2000, so.ymid = 30000;
        so.Animator = animated ? Auto : nullptr;
        for (int16_t &n : so.sp_num) n = -1;
        for (size_t i = 0; i < facings.size(); i++) {
            // The guns stand 100 apart in y. Seen from the third, 200 off and 6000 short of the
            // target, the direction differs by about 11 units, little beside the 60 and 200 the
            // cases turn them by.
            guns.push_back(gun(r.room, 2000, 30000 + 100 * (int32_t)i, -8192, facings[i], 0));
            so.sp_num[i] = guns.back();
        }
    }
};

TEST(TurretGuns, VolleyEndsAtAGunFacingTooFarFromTheTarget)
{
    struct Case {
        const char *what;
        std::vector<int16_t> facings;
        bool animated, target;
        int fired;
    } cases[] = {
        {"all on target", {0, 0, 0}, true, true, 3},
        {"the second 200 off: it and the rest hold", {0, 200, 0}, true, true, 1},
        {"the first 200 off: nothing", {200, 0, 0}, true, true, 0},
        {"60 off fires at the feet", {60, 60, 60}, true, true, 3},
        {"no animator: every gun fires", {0, 200, 0}, false, true, 3},
        {"no target: straight out, level", {0, 0, 0}, true, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Turret t(c.facings, c.animated);
        if (c.target) t.r.actor(8000, 30000);
        InitTurretMgun(&t.so);
        EXPECT_EQ(shots(t.r), c.fired);
        // The firing sound is heard once a volley, even in the case where no gun fires.
        EXPECT_EQ(t.r.heard(145), 1);
        if (!c.target)
            for (int16_t s : t.r.smokes()) {
                EXPECT_GE(sprite[s].x, 65536 - 17) << "the far east wall";
                EXPECT_LE(sprite[s].x, 65536 - 4);
                EXPECT_EQ(sprite[s].z, -8192) << "level";
            }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The enemies' uzis

TEST(EnemyUzi, WithoutATargetHalfTheShotsIntoAFanAroundItsFacing)
{
    Room r(65536);
    sprite[r.pp->PlayerSprite].extra &= ~0x800;
    const int16_t e = r.actor(20000, 20000);
    sprite[e].ang = 512;
    User[e]->Target = nullptr;
    int fired = 0;
    for (int i = 0; i < 200; i++) {
        InitEnemyUzi(e);
        const std::vector<int16_t> first = r.all(2148);
        // No sprite of the enemy's kind means that this call held its fire.
        if (first.empty()) continue;
        fired++;
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(User[first[0]]->WaitTics, 63);
        for (int16_t s : r.all(2146)) {
            const int a = GetDeltaAngle((int16_t)getangle(sprite[s].x - sprite[e].x, sprite[s].y - sprite[e].y), 512);
            EXPECT_LE(std::abs(a), 65);
        }
        r.clearshots();
    }
    // Half of 200 is 100, with a standard deviation of about 7, so 70 and 130 are over four
    // deviations away and chance hardly ever fails the test.
    EXPECT_GT(fired, 70);
    EXPECT_LT(fired, 130);
}

TEST(EnemyUzi, AimsTurnsAndHurtsItsTarget)
{
    Room r;
    r.place(4000, 8192, -8192, r.room);
    gamesim::settile(sprite[r.pp->PlayerSprite].picnum, 64, 64);  // a body the bullets can strike
    const int16_t e = r.actor(12000, 8192);
    sprite[e].ang = 0;  // facing away
    sprite[e].pal = 17;
    User[e]->Target = r.pp->SpriteP;
    int hits = 0;
    for (int i = 0; i < 8; i++) {
        damages.clear();
        InitEnemyUzi(e);
        // The target lies due west at the same y, so facing it means 1024; the enemy started at 0,
        // the opposite way.
        EXPECT_LE(std::abs(GetDeltaAngle(sprite[e].ang, 1024)), 1) << "turned to the player";
        for (const DamageCall &d : damages) hits += d.victim == r.pp->PlayerSprite && d.kind == 2148;
    }
    EXPECT_GT(hits, 0);
    // Every fourth shot is heard, with the sound of its palette.
    EXPECT_EQ(r.heard(319), 2);
    EXPECT_EQ(r.heard(93), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Breakables a blast reaches

TEST(Blasts, EightBreakablesInReachGiveSeven)
{
    Room r;
    std::vector<int16_t> boxes;
    // The boxes alternate between two status lists, so the limit is shown to hold over both
    // together and not for each list.
    for (int i = 0; i < 8; i++) {
        const int16_t b =
            SpawnSprite(i % 2 ? STAT_BREAKABLE : STAT_DEFAULT, 0, nullptr, r.room, 6000 + 300 * i, 6000, 0, 0, 0);
        sprite[b].picnum = PIC;
        sprite[b].extra |= 0x2000;
        boxes.push_back(b);
    }
    const int16_t e = SpawnSprite(STAT_MISSILE, 3121, nullptr, r.room, 7000, 6500, -2048, 0, 0);
    // The farthest box, at x 8100, is 1100 and 500 away on the two axes, about 1208 in all. All
    // eight are well within 6500, and only the limit can keep one from being struck.
    User[e]->Radius = 6500;
    DoExpDamageTest(e);
    EXPECT_EQ(brokensprites.size(), 7u);
    std::sort(brokensprites.begin(), brokensprites.end());
    // Once sorted, equal indexes would be neighbours, so finding none shows that seven different
    // boxes were struck and not one of them twice.
    EXPECT_TRUE(std::adjacent_find(brokensprites.begin(), brokensprites.end()) == brokensprites.end());
}

}  // namespace
