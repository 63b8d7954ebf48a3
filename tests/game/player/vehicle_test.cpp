// Vehicles: taking and giving up the controls, the engine sound following the input, a tank meeting a wall at the
// crash speeds, a turret's turn limit, remote driving from a station, tracks, and crushing under a rectangle.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mathutil.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "inv.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "playermove.h"
#include "predict.h"
#include "sobj.h"
#include "sprite.h"
#include "vehicle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The engine sounds, the crash report and the screen quake, seen from the vehicle module's calls.
struct SoundCall {
    int16_t match, mode;  // mode 0: stopped
};
// Wrapper calls land here in call order, stops included, so back() is the latest engine call.
// SetUp empties all three records, and tests that loop over ticks clear the sounds again before
// each one.
static std::vector<SoundCall> g_sounds;
static std::vector<int16_t> g_hits;
static int g_quakes;

extern "C" {
// These names belong to the linker's symbol wrapping: calls to a wrapped symbol go to __wrap_ plus
// its name, and __real_ plus its name reaches the real function. The rest is the mangled C++ name,
// parameter types included, so a changed signature on the real function needs new names here. C
// linkage keeps the names from being mangled a second time.
void __real__Z16DoSoundSpotMatchss(int16_t match, int16_t which);
void __real__Z20DoSoundSpotStopSounds(int16_t match);
void __wrap__Z16DoSoundSpotMatchss(int16_t match, int16_t which)
{
    g_sounds.push_back({match, which});
    __real__Z16DoSoundSpotMatchss(match, which);
}
void __wrap__Z20DoSoundSpotStopSounds(int16_t match)
{
    // A stop has no mode of its own, so it is stored as 0, which modes() filters out.
    g_sounds.push_back({match, 0});
    __real__Z20DoSoundSpotStopSounds(match);
}
// Unlike the sound wrappers this one does not pass the call on: the crash is only recorded, and
// the caller is told true.
bool __wrap__Z14VehicleMoveHits(int16_t spritenum)
{
    g_hits.push_back(spritenum);
    return true;
}
int16_t __wrap__Z14SetPlayerQuakeP9PlayerRec(PlayerRec *)
{
    // Counted and not passed on, so no real quake is started during a test.
    g_quakes++;
    return 0;
}
}

namespace {

// The z axis grows downward, so with the floor at 0 the eye is at -EYE.
constexpr int32_t EYE = 14848;
constexpr int16_t SOUND_MATCH = 33;

// A yard (sector 0, 8192 square), a station room east of it (sector 1, joined), and a loose pad (sector 2) that
// plays the vehicle's own sector: its sound spot and tread sprites live there.
struct Yard : ::testing::Test {
    PlayerRec *pp = nullptr;
    SECTOR_OBJECT *sop = nullptr;
    int16_t station = -1;

    // Several tests call this again for each case, so it must rebuild everything a case can
    // change: the level, the player, the object, the input ring and the records. Sectors are
    // numbered in the order of the addrect calls, and the tests rely on 0, 1 and 2.
    void SetUp() override
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 8192, 8192, 0, -32768);
        b.addrect(8192, 3000, 9216, 5000, 0, -32768);
        b.joinportals();
        b.addrect(20000, 20000, 21000, 20600, 0, -32768);
        b.setstart(4096, 4096, -EYE, 0, 0);
        ASSERT_TRUE(gamesim::loadlevel(b));
        // A list of one player, ended by -1, set up before the player initialisation.
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        gNet = NetRulesRec{};
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        pp = &Player[0];
        ASSERT_GE(pp->PlayerSprite, 0);
        User[pp->PlayerSprite]->Health = 100;

        // The station marker in sector 1 and the vehicle's sound spot on the pad.
        station = SpawnSprite(STAT_TRIGGER, 0, nullptr, 1, 8700, 4000, 0, 1536, 0);
        ASSERT_GE(station, 0);
        const int16_t spot = SpawnSprite(STAT_SOUND_SPOT, 0, nullptr, 2, 20500, 20300, 0, 0, 0);
        ASSERT_GE(spot, 0);
        sprite[spot].lotag = SOUND_MATCH;

        sop = &SectorObject[0];
        // Zero is a valid sector or sprite number, so after the clearing the lists and the
        // controller need -1 to mean empty and nobody. The zeroed drive_speed and drive_slide
        // matter too: FixedDrivingRules depends on them.
        std::memset(sop, 0, sizeof *sop);
        sop->sector[0] = -1;
        sop->sp_num[0] = -1;
        sop->controller = -1;
        sop->xmid = 4096;
        sop->ymid = 4096;
        sop->mid_sector = 2;
        sop->op_main_sector = 0;
        // -9999 stands apart from the damage count: it is below 1 and yet does not mean wrecked.
        // Tests about wrecks put 50 or 0 here.
        sop->max_damage = -9999;
        // The radius of the round outline. With it the pivot can come no nearer to a wall than
        // 256, which the crash test uses to place the tank.
        sop->clipdist = 256;
        sop->limit_ang_center = -1;
        sop->track = SO_TANK;
        sop->sp_child = SpawnSprite(STAT_SO_SP_CHILD, 0, nullptr, 0, 4096, 4096, 0, 0, 0);
        ASSERT_GE(sop->sp_child, 0);
        User[sop->sp_child]->SectObj = sop;
        User[sop->sp_child]->MaxHealth = 300;

        // Starting at 10 leaves room to look two packets back without going below 0, and the
        // cleared ring makes those earlier packets empty input.
        movefifoplc = 10;
        std::memset(pp->InputFifo, 0, sizeof pp->InputFifo);
        pp->Input = InputPacketRec{};
        Prediction = 0;
        // Any value but 0 would do; on 0 the crushing code moves nothing, as the last case of
        // EnemiesTornApartFastPushedAsideSlow shows.
        MoveSkip4 = 1;
        // Cleared last, so that sound calls made while the level and player are set up do not
        // count.
        g_sounds.clear();
        g_hits.clear();
        g_quakes = 0;
    }
    // In the looping tests this runs after each case and once more when the test ends, so two
    // calls in a row must be harmless.
    void TearDown() override { gamesim::leavevehicles(); }

    // The packet of this tick goes into the ring as the tick does; the previous one stays two back.
    void queue(int16_t vel, int16_t svel, int8_t angvel, uint32_t bits = 0)
    {
        InputPacketRec in{};
        in.vel = vel;
        in.svel = svel;
        in.angvel = angvel;
        in.bits = bits;
        // The mask wraps the index and needs MOVEFIFOSIZ to be a power of two. After the increment
        // below, this packet is at movefifoplc - 1 and the one before it at movefifoplc - 2.
        pp->InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = in;
        pp->Input = in;
        movefifoplc++;
    }
    void tick(int16_t vel, int16_t svel, int8_t angvel, uint32_t bits = 0)
    {
        queue(vel, svel, angvel, bits);
        // DoPlayerAction is a pointer that taking or leaving a vehicle changes, so the same call
        // runs the driving code on one tick and the walking code on the next.
        pp->DoPlayerAction(pp);
    }
    // Takes the controls on the spot (the object given; the sector lookup is the operated-object module's).
    void takehere()
    {
        // Position and angle are copied from the object, so a test must set xmid, ang, track and
        // the limits before calling this.
        pp->SectObjControl = pp->SectObj = sop;
        sop->controller = pp->PlayerSprite;
        pp->PosX = sop->xmid;
        pp->PosY = sop->ymid;
        pp->PosZ = -EYE;
        pp->Ang = sop->ang;
        pp->Sector = 0;
        if (sop->track == SO_TANK) DoPlayerBeginOperateTank(pp);
        else if (sop->track == SO_BOAT) DoPlayerBeginOperateBoat(pp);
        else DoPlayerBeginOperateTurret(pp);
    }
    // Puts the player in the station's sector and names the station as the remote sprite. It must
    // come before DoPlayerBeginRemoteOperate, which leaves the player standing there.
    void standatstation()
    {
        pp->PosX = sprite[station].x;
        pp->PosY = sprite[station].y;
        pp->PosZ = -EYE;
        pp->Sector = pp->LastSector = 1;
        pp->RemoteSprite = &sprite[station];
    }
    // The modes of the started sounds without the stops, so a change of sound reads as one entry
    // whether or not a stop came with it.
    std::vector<int16_t> modes() const
    {
        std::vector<int16_t> m;
        for (const SoundCall &c : g_sounds)
            if (c.mode) m.push_back(c.mode);
        return m;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Taking and giving up control

TEST_F(Yard, RemoteTakeAndGiveUp)
{
    standatstation();
    queue(40, 0, 0);  // the movement key already held
    DoPlayerBeginRemoteOperate(pp, sop);

    EXPECT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    EXPECT_EQ(pp->SectObj, sop);
    EXPECT_EQ(pp->SectObjControl, sop);
    EXPECT_EQ(pp->RemoteSectObj, sop);
    EXPECT_EQ(sop->controller, pp->PlayerSprite);
    EXPECT_EQ(pp->FloorDist, 7168);
    EXPECT_EQ(pp->CeilingDist, 2560);
    EXPECT_EQ(modes(), std::vector<int16_t>{2}) << "moving sound at once";
    // The player stays at the station; the vehicle side holds the pivot.
    EXPECT_EQ(pp->PosX, sprite[station].x);
    EXPECT_EQ(pp->PosY, sprite[station].y);
    EXPECT_EQ(pp->Sector, 1);
    EXPECT_EQ(pp->RemoteX, 4096);
    EXPECT_EQ(pp->RemoteY, 4096);
    EXPECT_EQ(pp->RemoteSector, 0);

    // Emptied so that the last entry checked below can only come from giving up the controls.
    g_sounds.clear();
    tick(0, 0, 0, SK_OPERATE);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(pp->SectObj, nullptr);
    EXPECT_EQ(pp->SectObjControl, nullptr);
    EXPECT_EQ(pp->RemoteSectObj, nullptr);
    EXPECT_EQ(sop->controller, -1);
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(g_sounds.back().mode, 0) << "the engine stops";
    EXPECT_EQ(g_sounds.back().match, SOUND_MATCH);
    // The vehicle has not moved, so its pivot is still at 4096, 4096. From the station at 8700,
    // 4000 that is almost due west, a little under 1024.
    EXPECT_EQ(pp->Ang, getangle(4096 - sprite[station].x, 4096 - sprite[station].y)) << "faces the vehicle";
}

TEST_F(Yard, EngineSoundFollowsThePreviousPacket)
{
    standatstation();
    queue(0, 0, 0);  // standing still: idle sound
    DoPlayerBeginRemoteOperate(pp, sop);
    // The key pressed, held, released, released, pressed: the mode changes on the first tick of each change.
    struct Step {
        int16_t vel;
        std::vector<int16_t> modes;
    };
    // Mode 2 is the moving sound and 1 the idle one. An empty list means no restart: the second 50
    // equals the packet before it, so nothing is started. The sign makes no difference, as -50
    // gives 2 just like 50.
    const Step steps[] = {{50, {2}}, {50, {}}, {0, {1}}, {0, {}}, {-50, {2}}, {0, {1}}};
    EXPECT_EQ(modes(), std::vector<int16_t>{1});
    for (size_t i = 0; i < std::size(steps); i++) {
        g_sounds.clear();
        tick(steps[i].vel, 0, 0);
        EXPECT_EQ(modes(), steps[i].modes) << "tick " << i;
    }
}

TEST_F(Yard, RefusedTakes)
{
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas capture nothing and get the object and the
        // player as arguments. It runs after SetUp, which would wipe its changes, and before the
        // attempt to take control.
        void (*prepare)(SECTOR_OBJECT *, PlayerRec *);
        bool taken;
    };
    const Case cases[] = {
        {"round with a clip distance", [](SECTOR_OBJECT *, PlayerRec *) {}, true},
        {"clip distance 0 and no outline point", [](SECTOR_OBJECT *s, PlayerRec *) { s->clipdist = 0; }, false},
        {"clip distance 0 with an outline point",
         [](SECTOR_OBJECT *s, PlayerRec *) {
             s->clipdist = 0;
             s->clipbox_num = 1;
             s->clipbox_dist[0] = 64;
             s->clipbox_vdist[0] = 300;
         },
         true},
        {"rectangle without corner walls", [](SECTOR_OBJECT *s, PlayerRec *) { s->flags |= SOBJ_RECT_CLIP; }, false},
        {"a boat needs no outline",
         [](SECTOR_OBJECT *s, PlayerRec *) {
             s->track = SO_BOAT;
             s->clipdist = 0;
             s->flags |= SOBJ_RECT_CLIP;
         },
         true},
        {"wrecked, no repair kit",
         [](SECTOR_OBJECT *s, PlayerRec *p) {
             s->max_damage = 0;
             p->InventoryAmount[INVENTORY_REPAIR_KIT] = 0;
         },
         false},
        {"wrecked, with a repair kit",
         [](SECTOR_OBJECT *s, PlayerRec *p) {
             s->max_damage = 0;
             // Set so that the check below can see the repair clear it.
             s->flags |= SOBJ_WRECKED;
             p->InventoryAmount[INVENTORY_REPAIR_KIT] = 1;
         },
         true},
    };
    for (const Case &c : cases) {
        SetUp();
        standatstation();
        c.prepare(sop, pp);
        queue(0, 0, 0);
        DoPlayerBeginRemoteOperate(pp, sop);
        // Both the object link and the action are compared, so a refusal that left one of them
        // behind would show.
        EXPECT_EQ(pp->SectObj == sop, c.taken) << c.name;
        EXPECT_EQ(pp->DoPlayerAction == DoPlayerOperateTank || pp->DoPlayerAction == DoPlayerOperateBoat, c.taken)
            << c.name;
        if (c.taken) {
            // Passes for an object without a damage count (-9999) and for a count of at least 1; a
            // count still at 0 after the take would fail.
            EXPECT_EQ(sop->max_damage < 1 && sop->max_damage != -9999, false) << c.name << ": repaired";
            EXPECT_FALSE(sop->flags & SOBJ_WRECKED) << c.name;
        } else {
            // A refused vehicle must stay free for the next attempt.
            EXPECT_EQ(sop->controller, -1) << c.name;
        }
        TearDown();
    }
}

TEST_F(Yard, RectangleNeedsExactlyFourCorners)
{
    // The pad's four walls marked as corners; a fifth corner wall on another sector of the object spoils it.
    sop->flags |= SOBJ_RECT_CLIP;
    sop->sector[0] = 2;
    sop->sector[1] = -1;
    sop->num_sectors = 1;
    sop->num_walls = 4;
    // Bit 0x10 marks a wall as a corner and bit 0x200 on the same wall cancels it. A rectangle has
    // four walls, numbered from wallptr on.
    for (int w = sector[2].wallptr; w < sector[2].wallptr + 4; w++) wall[w].extra |= 0x10;
    int32_t qx[4], qy[4], ox[4], oy[4];
    EXPECT_EQ(VehicleCorners(sop, qx, qy, ox, oy), 4);
    EXPECT_TRUE(VehicleOutlineUsable(sop));
    wall[sector[2].wallptr + 1].extra |= 0x200;  // not a corner after all
    EXPECT_EQ(VehicleCorners(sop, qx, qy, ox, oy), 3);
    EXPECT_FALSE(VehicleOutlineUsable(sop));
    // Restored first, so the total below is the pad's four corners plus one from the station room,
    // 5.
    wall[sector[2].wallptr + 1].extra &= ~0x200;
    sop->sector[1] = 1;
    sop->sector[2] = -1;
    sop->num_sectors = 2;
    wall[sector[1].wallptr].extra |= 0x10;
    // Six slots where four are used: the 77s show whether a fifth corner was written, and a write
    // past the fourth would still land inside these arrays. The returned count goes on past four,
    // which is how a surplus corner is noticed.
    int32_t gx[6] = {0, 0, 0, 0, 77, 77}, gy[6] = {0, 0, 0, 0, 77, 77}, hx[6] = {}, hy[6] = {};
    EXPECT_EQ(VehicleCorners(sop, gx, gy, hx, hy), 5);
    EXPECT_EQ(gx[4], 77) << "only four slots are written";
    EXPECT_FALSE(VehicleOutlineUsable(sop));
}

// ---------------------------------------------------------------------------------------------------------------
// A tank meeting a wall

// The x velocity whose driving speed, FindDistance2D(v >> 8, 0), is d.
int32_t VelForSpeed(int32_t d)
{
    // FindDistance2D is an approximation, so d cannot simply be shifted back. The scan from d to
    // 2d takes the first argument that gives exactly d, and the factor 256 undoes the >> 8. A
    // result of 0 means none was found, and the crash test asserts against it.
    for (int32_t a = d; a < 2 * d; a++)
        if (FindDistance2D(a, 0) == d) return a * 256;
    return 0;
}

TEST_F(Yard, TankHitsAWallAtTheCrashSpeeds)
{
    struct Case {
        int32_t speed;
        bool noquake;
        bool stops, reports, quakes;
    };
    // Both limits are strict: 12000 drives on and 12001 stops, 13000 stops silently and 13001 also
    // reports and quakes. The no-quake flag removes only the quake, not the stop or the report.
    const Case cases[] = {
        {12000, false, false, false, false},  // pushes on along the wall
        {12001, false, true, false, false},  {13000, false, true, false, false},
        {13001, false, true, true, true},    {13001, true, true, true, false},
    };
    for (const Case &c : cases) {
        SetUp();
        const int32_t v = VelForSpeed(c.speed);
        ASSERT_NE(v, 0) << c.speed;
        // The smoothed rule with one step of smoothing makes the velocity (input x speed) >> 6 exactly.
        sop->drive_speed = v * 64;
        sop->drive_slide = 1;
        if (c.noquake) sop->flags |= SOBJ_NO_QUAKE;
        // The pivot starts at 7836 and contact is at 7936. It must be set before takehere, which
        // copies it to the player.
        sop->xmid = 8192 - 256 - 100;  // 100 short of touching the east wall
        takehere();
        pp->VelX = v;  // already driving at that speed
        tick(1, 0, 0);
        EXPECT_EQ(pp->VelX, c.stops ? 0 : v) << c.speed;
        EXPECT_EQ(pp->OldVelX, c.stops ? 0 : v) << c.speed;
        EXPECT_EQ(g_hits.size(), c.reports ? 1u : 0u) << c.speed;
        if (c.reports) { EXPECT_EQ(g_hits[0], sop->sp_child); }
        EXPECT_EQ(g_quakes, c.quakes ? 1 : 0) << c.speed;
        // The top two bits of a hit code tell its kind, 0x8000 being a wall. It is checked for the
        // case that drives on as well.
        EXPECT_EQ(User[sop->sp_child]->ret & 0xC000, 0x8000) << c.speed << ": the wall hit is kept";
        EXPECT_LE(pp->PosX, 8192 - 256) << c.speed;
        TearDown();
    }
}

TEST_F(Yard, FixedDrivingRules)
{
    // From rest with input 10: tank (0 + (3840 x 53248 >> 16)) / 2 = 1560 -> below the stop speed: 0; a steady
    // input builds up to the same limit either way; the boat gains more slowly.
    struct Case {
        int16_t track;
        int16_t input;
        int ticks;
        int32_t expect;
    };
    // 53248 / 65536 is 0.8125. Input 200 from rest gives 76800 x 0.8125 = 62400, halved to 31200.
    // The product passes 32 bits, hence the 64-bit step. Keep the shift and the division as they
    // are: for negative values the shift rounds down and the division toward zero, and the
    // comparison is exact.
    auto tank = [](int32_t old, int32_t in) {
        return (old + (int32_t)(((int64_t)(old + in * 384) * 53248) >> 16)) / 2;
    };
    // The old speed weighs five parts in six here. Input 200 from rest gives 60900 / 6 = 10150,
    // which the cut-off of 12800 in the loop turns into 0.
    auto boat = [](int32_t old, int32_t in) {
        return (5 * old + (int32_t)(((int64_t)(old + in * 384) * 51968) >> 16)) / 6;
    };
    for (int16_t track : {SO_TANK, SO_BOAT}) {
        for (int16_t input : {200, -200, 10}) {
            SetUp();
            sop->track = track;
            // With drive_speed and drive_slide left at 0 the fixed rule of the track is used, not
            // the smoothed one of the crash test.
            takehere();
            int32_t v = 0;
            for (int t = 0; t < 12; t++) {
                tick(input, 0, 0);
                v = track == SO_TANK ? tank(v, input) : boat(v, input);
                // The cut-off is applied on every tick and its result carried on, so input 10
                // starts from 0 each time and never builds up.
                if (std::abs(v) < 12800) v = 0;
                ASSERT_EQ(pp->VelX, v) << track << " input " << input << " tick " << t;
                // The object faces angle 0, along x, so driving must leave y untouched.
                ASSERT_EQ(pp->VelY, 0);
            }
            TearDown();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Turret

TEST_F(Yard, TurretTurnLimit)
{
    struct Case {
        // The turret may turn from centre - range to centre + range on a circle of 2048: 0 - 256
        // is 1792, and 1900 + 300 = 2200 is 152. A centre of -1 means no limit; turn 127 then adds
        // 95 a tick, and 512 + 3800 = 4312 wraps to 216.
        int16_t centre, range, start;
        int8_t turn;
        int16_t end;
    };
    const Case cases[] = {
        {512, 256, 512, 127, 768},
        {512, 256, 512, -127, 256},
        {512, 256, 700, 30, 768},
        {0, 256, 0, -127, 1792},
        {0, 256, 0, 127, 256},
        {1900, 300, 1900, 127, 152},
        {-1, 0, 512, 127, (int16_t)((512 + 40 * 95) & 2047)},
    };
    for (const Case &c : cases) {
        SetUp();
        sop->track = SO_TURRET;
        sop->limit_ang_center = c.centre;
        sop->limit_ang_delta = c.range;
        sop->ang = c.start;
        takehere();
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTurret);
        // Forty ticks are more than the limited cases need: at 95 a tick a range of 256 is used up
        // in three, so the rest show that the turret holds at its limit.
        for (int t = 0; t < 40; t++) {
            tick(0, 0, c.turn);
            if (c.centre >= 0) {
                // The signed shortest difference, so the check also works where the range crosses
                // 0.
                const int32_t off = GetDeltaAngle(pp->Ang, c.centre);
                ASSERT_LE(std::abs(off), c.range) << c.centre << " tick " << t;
            }
        }
        EXPECT_EQ(pp->Ang, c.end) << c.centre << "/" << c.range << " turning " << (int)c.turn;
        EXPECT_EQ(sprite[pp->PlayerSprite].ang, pp->Ang);
        TearDown();
    }
}

TEST_F(Yard, TurretSoundFollowsTheTurnKey)
{
    sop->track = SO_TURRET;
    takehere();
    const int8_t turns[] = {0, 20, 20, 0, -5, 0};
    // The first tick starts nothing because its turn of 0 matches the empty packet before it.
    // After that each change between turning and not turning starts one sound, in either
    // direction.
    const std::vector<int16_t> expect[] = {{}, {2}, {}, {1}, {2}, {1}};
    for (size_t i = 0; i < std::size(turns); i++) {
        g_sounds.clear();
        tick(0, 0, turns[i]);
        EXPECT_EQ(modes(), expect[i]) << "tick " << i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Remote driving

TEST_F(Yard, RemoteDriveKeepsThePlayerAtTheStation)
{
    standatstation();
    queue(0, 0, 0);
    DoPlayerBeginRemoteOperate(pp, sop);
    int32_t lastx = pp->RemoteX;
    for (int t = 0; t < 10; t++) {
        tick(200, 0, 0);
        EXPECT_EQ(pp->PosX, sprite[station].x) << t;
        EXPECT_EQ(pp->PosY, sprite[station].y) << t;
        EXPECT_EQ(pp->PosZ, -EYE) << t;
        EXPECT_EQ(pp->Sector, 1) << t;
        EXPECT_EQ(pp->VelX, 0) << t << ": the velocity lives on the vehicle side";
        // Not strictly greater, since a tick may leave the pivot where it is; the total distance
        // is checked after the loop.
        EXPECT_GE(pp->RemoteX, lastx) << t;
        lastx = pp->RemoteX;
    }
    EXPECT_GT(pp->RemoteX, 4096 + 40) << "the vehicle went east";
    EXPECT_EQ(pp->RemoteY, 4096);
    EXPECT_GT(pp->RemoteVelX, 0);
}

TEST_F(Yard, RemoteVehicleWreckedHandsBackControl)
{
    for (bool markerangle : {false, true}) {
        SetUp();
        standatstation();
        // With bit 0x40 the player ends up facing along the marker's own angle, 1536, instead of
        // toward the vehicle.
        if (markerangle) sprite[station].extra |= 0x40;
        // A real damage count, so the first tick drives normally and dropping to 0 wrecks the
        // vehicle between two ticks.
        sop->max_damage = 50;
        queue(0, 0, 0);
        DoPlayerBeginRemoteOperate(pp, sop);
        tick(100, 0, 0);
        sop->max_damage = 0;  // wrecked while driven
        tick(100, 0, 0);
        EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun) << markerangle;
        EXPECT_EQ(pp->SectObj, nullptr);
        EXPECT_EQ(pp->PosX, sprite[station].x);
        EXPECT_EQ(pp->PosY, sprite[station].y);
        // The object's present pivot is used, not its starting point, because it may have moved
        // before the wreck.
        const int16_t face = markerangle
                                 ? sprite[station].ang
                                 : (int16_t)getangle(sop->xmid - sprite[station].x, sop->ymid - sprite[station].y);
        EXPECT_EQ(pp->Ang, face) << markerangle;
        EXPECT_EQ(pp->OldAng, face) << markerangle;
        TearDown();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Tracks

TEST_F(Yard, TreadsFollowTheDirection)
{
    sop->sector[0] = 2;
    sop->sector[1] = -1;
    sop->num_sectors = 1;
    const int16_t tread = SpawnSprite(STAT_FLOOR_PAN, 0, nullptr, 2, 20300, 20300, 0, 100, 0);
    const int16_t other = SpawnSprite(STAT_FLOOR_PAN, 0, nullptr, 2, 20400, 20300, 0, 100, 0);
    ASSERT_GE(tread, 0);
    // Bit 0x40 marks a sprite as a tread. The second sprite in the same sector goes without it and
    // must stay as it was.
    sprite[tread].extra = 0x40;
    pp->SectObjControl = sop;
    struct Step {
        int32_t velx;
        int16_t ang;
        bool back;
    };
    // Reverse turns the tread by half a circle, 100 + 1024 = 1124, and bit 0x80 remembers it. The
    // third step is still in reverse and must not turn it again; the fourth turns it back.
    const Step steps[] = {
        {20 * 16384, 100, false}, {-20 * 16384, 1124, true}, {-5 * 16384, 1124, true}, {16384 * 3, 100, false}};
    pp->Ang = 0;
    for (const Step &s : steps) {
        pp->VelX = s.velx;
        pp->VelY = 0;
        DoTankTreads(pp);
        EXPECT_EQ(sprite[tread].ang, s.ang) << s.velx;
        EXPECT_EQ((sprite[tread].extra & 0x80) != 0, s.back) << s.velx;
        EXPECT_EQ(sprite[tread].xvel, FindDistance2D(s.velx >> 8, 0)) << s.velx;
    }
    EXPECT_EQ(sprite[other].ang, 100) << "a sprite without the tread bit";
    EXPECT_EQ(sprite[other].xvel, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Crushing

struct Crush : Yard {
    // The rectangle spans x 3000 to 5000 and y 3500 to 4700 and is handed straight to DriveCrush,
    // so these tests need no corner walls.
    int32_t qx[4] = {3000, 5000, 5000, 3000}, qy[4] = {3500, 3500, 4700, 4700};

    int16_t enemy(int32_t x, int32_t y)
    {
        const int16_t s = SpawnSprite(STAT_ENEMY, 4096, nullptr, 0, x, y, 0, 0, 0);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_GE(s, 0);
        sprite[s].extra |= 0x800;
        sprite[s].clipdist = 32;
        UserRec *u = User[s];
        u->Health = 40;
        u->StepHeight = 8192;
        u->CeilingDist = 4096;
        u->FloorDist = 0;
        return s;
    }
    // A kill may show as a changed status list, a missing user record or the dying flag. The
    // record is tested before its flags are read.
    bool alive(int16_t s) const { return sprite[s].statnum == STAT_ENEMY && User[s] && !(User[s]->Flags & U_DYING); }
    void drive(int32_t speed)
    {
        sop->flags |= SOBJ_RECT_CLIP;
        // Smaller z is higher up: enemies standing at 0 are under this height, the one at -8192 is
        // over it.
        sop->crush_z = -4096;
        pp->SectObjControl = sop;
        pp->VelX = VelForSpeed(speed);
        pp->VelY = 0;
        pp->Ang = 0;
        DriveCrush(pp, qx, qy);
    }
};

TEST_F(Crush, EnemiesTornApartFastPushedAsideSlow)
{
    struct Case {
        int32_t speed;
        int skip4;
        bool killed;
    };
    // The limit between pushing and killing lies between 8999 and 9001. With the skip counter at 0
    // even 20000 does nothing.
    const Case cases[] = {{9001, 1, true}, {20000, 2, true}, {8999, 1, false}, {4000, 3, false}, {20000, 0, false}};
    for (const Case &c : cases) {
        SetUp();
        MoveSkip4 = c.skip4;
        // Two enemies inside the rectangle check that the walk through the list survives the
        // removal of the first; the one at x 6000 is outside and must live.
        const int16_t a = enemy(4000, 4000), b = enemy(4010, 4300), away = enemy(6000, 4000);
        const int32_t bx = sprite[b].x;
        const int16_t kills = Player[0].Kills;
        drive(c.speed);
        EXPECT_EQ(!alive(a), c.killed) << c.speed << " skip " << c.skip4;
        EXPECT_EQ(!alive(b), c.killed) << c.speed << ": the second in the list too";
        EXPECT_TRUE(alive(away));
        EXPECT_EQ(Player[0].Kills - kills, c.killed ? 2 : 0) << c.speed;
        if (!c.killed && c.skip4) { EXPECT_GT(sprite[b].x, bx) << c.speed << ": pushed along the drive"; }
        if (!c.skip4) { EXPECT_EQ(sprite[b].x, bx) << "nothing moves on the fourth tick"; }
        TearDown();
    }
}

TEST_F(Crush, NothingWhileStillOrAboveTheCrushHeight)
{
    const int16_t a = enemy(4000, 4000);
    const int16_t high = enemy(4200, 4000);
    sprite[high].z = -8192;  // above the crush height
    const int16_t body = SpawnSprite(STAT_DEAD_ACTOR, 0, nullptr, 0, 4500, 4000, 0, 0, 0);
    // The body heads its list, so finding -1 there at the end means that it is gone and that the
    // crushed enemy left no body in that list.
    ASSERT_EQ(headspritestat[STAT_DEAD_ACTOR], body);
    sop->flags |= SOBJ_RECT_CLIP;
    sop->crush_z = -4096;
    pp->SectObjControl = sop;
    // Speed and turn are both zeroed, so the vehicle is fully at rest for the first call.
    pp->VelX = pp->VelY = 0;
    pp->Input.angvel = 0;
    DriveCrush(pp, qx, qy);
    EXPECT_TRUE(alive(a)) << "standing still crushes nothing";
    EXPECT_EQ(sprite[body].statnum, STAT_DEAD_ACTOR);
    drive(15000);
    EXPECT_FALSE(alive(a));
    EXPECT_TRUE(alive(high));
    EXPECT_EQ(headspritestat[STAT_DEAD_ACTOR], -1) << "the body is cleared away";
}

}  // namespace
