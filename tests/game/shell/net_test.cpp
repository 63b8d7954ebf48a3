// The game's network protocol, sync check, prediction and render interpolation, inside one process.
#include <gtest/gtest.h>

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "gamesim.h"
#include "input.h"
#include "interp.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "panel.h"
#include "predict.h"
#include "netpeer.h"
#include "sobj.h"
#include "sprite.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Value-initialises the record first, so its pad bytes are zero. same() compares those bytes too,
// which means an expected record built here matches only a result whose pad is also zero.
InputPacketRec rec(int16_t vel, int16_t svel, int8_t ang, int8_t aim, uint32_t bits)
{
    InputPacketRec r{};
    r.vel = vel;
    r.svel = svel;
    r.angvel = ang;
    r.aimvel = aim;
    r.bits = bits;
    return r;
}

// Compares the pad bytes along with the input fields, so a decoder that fails to carry them over
// from the previous record shows up as a difference.
bool same(const InputPacketRec &a, const InputPacketRec &b)
{
    return a.vel == b.vel && a.svel == b.svel && a.angvel == b.angvel && a.aimvel == b.aimvel && a.bits == b.bits &&
           a.pad[0] == b.pad[0] && a.pad[1] == b.pad[1];
}

// A game of n players in the connection list, this machine player `me`, queues and sync state fresh.
struct NetGame {
    // The network state lives in globals, so building a NetGame is what sets up a test: one record
    // per packet, eight sync bytes to a slot, sending allowed. Queue ends and sync heads must
    // start at zero, because the tests count entries from there. Settings such as gNet, Level,
    // Skill, ExitLevel and QuitFlag are not touched here, so a test that changes them resets them
    // itself.
    explicit NetGame(int n, int me = 0) : n(n), me(me)
    {
        link();
        CommEnabled = 1;
        MovesPerPacket = 1;
        NumSyncBytes = 8;
        ShortGameMode = 0;
        ready2send = 1;
        // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        // Must come after the sprite lists are given back, since it wipes the list heads inside
        // the player records.
        std::memset(Player, 0, sizeof(Player));
        InitNetVars();
        initsynccrc();
    }
    // Puts the globals back to a lone player with networking off, so a later test in the same
    // process does not start inside this game. The player records stay as they are; the next
    // constructor empties them.
    ~NetGame()
    {
        numplayers = 1;
        connectpoint2[0] = -1;
        myconnectindex = 0;
        CommEnabled = 0;
        MovesPerPacket = 1;
        NumSyncBytes = 1;
        ShortGameMode = 0;
        ready2send = 0;
    }
    // The player list again (loading a level makes a single-player list).
    void link() const
    {
        // Builds the chain that starts at connecthead and ends at -1. For n = 3 connectpoint2
        // becomes 1, 2, -1. Tests with several players call this again after loading a level and
        // before they use the list.
        numplayers = n;
        connecthead = 0;
        for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
        myconnectindex = me;
        CommEnabled = 1;
    }
    int n, me;
};

// An empty room loaded as the level (so the sprite lists the hashes walk are real).
bool emptyroom()
{
    // One square room with the start point in its middle, at a height between the floor at 0 and
    // the ceiling at -32768. Returns whether the level loaded, so callers assert on it before
    // touching sprites or sector objects.
    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
    b.setstart(4096, 4096, -14848, 0, (int16_t)r);
    return gamesim::loadlevel(b);
}

// Handles a packet with stdout captured; the output.
std::string handle(int from, const Bytes &p)
{
    ::testing::internal::CaptureStdout();
    // Refusals and sync mismatches are reported as printed text, which is why the tests read the
    // output. Googletest allows one stdout capture at a time, so this must not be called while
    // another capture is open.
    HandlePacket(from, p.data(), (int32_t)p.size());
    return ::testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------------------------------------------
// Delta coding

TEST(NetCoding, RecordsCodeAsTheChangedFieldsOnly)
{
    // Each case differs from this record in the named fields alone. The flag byte has one bit per
    // part: 0x01 vel, 0x02 svel, 0x04 angvel, 0x08 aimvel, and 0x10 to 0x80 the four bytes of
    // bits, lowest first. With the fire bit set, byte 2 goes from 0x01 to 0x03, so the code is
    // 0x40 followed by 0x03. A full record takes 1 + 2 + 2 + 1 + 1 + 4 = 11 bytes.
    const InputPacketRec base = rec(100, -200, 5, -3, 0x00010203u);
    struct Case {
        const char *what;
        InputPacketRec next;
        Bytes coded;
    } const cases[] = {
        {"an identical record is the flag byte 0 alone", base, {0x00}},
        {"only the fire bit (byte 2 of bits)", rec(100, -200, 5, -3, 0x00010203u | SK_SHOOT), {0x40, 0x03}},
        {"vel, little-endian", rec(0x1234, -200, 5, -3, 0x00010203u), {0x01, 0x34, 0x12}},
        {"svel negative", rec(100, -1, 5, -3, 0x00010203u), {0x02, 0xff, 0xff}},
        {"turn and aim", rec(100, -200, -128, 127, 0x00010203u), {0x0c, 0x80, 0x7f}},
        {"every field: 11 bytes", rec(1, 2, 3, 4, 0xa0b0c0d0u), {0xff, 1, 0, 2, 0, 3, 4, 0xd0, 0xc0, 0xb0, 0xa0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t out[INPUT_CODED_MAX + 4];
        const int32_t n = EncodeBits(&c.next, &base, out);
        EXPECT_EQ(Bytes(out, out + n), c.coded);
        InputPacketRec back{};
        // The decoder returns how many bytes it consumed. The movement packet needs that number,
        // because its sync bytes begin right where the coded record stops.
        EXPECT_EQ(DecodeBits(&back, &base, out, n), n);
        EXPECT_TRUE(same(back, c.next));
    }
}

TEST(NetCoding, DecodingStartsFromThePreviousRecordAndNeverReadsPastTheEnd)
{
    InputPacketRec prev = rec(7, 8, 9, 10, 0x11223344u);
    prev.pad[0] = 0x5a;  // whatever the previous record holds is carried over, pad bytes included
    InputPacketRec r{};
    // Flag 0x08 announces aimvel alone, and 0xfe read as a signed byte is -2. The other fields
    // have to come from prev.
    const uint8_t onlyaim[] = {0x08, 0xfe};
    ASSERT_EQ(DecodeBits(&r, &prev, onlyaim, 2), 2);
    EXPECT_EQ(r.vel, 7);
    EXPECT_EQ(r.aimvel, -2);
    EXPECT_EQ(r.bits, 0x11223344u);
    EXPECT_EQ(r.pad[0], 0x5a);

    struct Cut {
        // Each input stops one or more bytes short of what its flag byte promises: vel with one
        // byte of two, a full record with 10 bytes of 11, a byte of bits that is absent, and no
        // flag byte at all.
        Bytes in;
        int32_t len;
    } const cuts[] = {{{0x01, 0x34}, 2}, {{0xff, 1, 0, 2, 0, 3, 4, 5, 6, 7}, 10}, {{0x10}, 1}, {{}, 0}};
    for (const Cut &c : cuts) {
        // A failed decode returns -1 and leaves the output record alone, so a caller never sees
        // one that is half filled.
        InputPacketRec untouched = rec(1, 1, 1, 1, 1);
        EXPECT_EQ(DecodeBits(&untouched, &prev, c.in.data(), c.len), -1) << c.len;
        EXPECT_TRUE(same(untouched, rec(1, 1, 1, 1, 1)));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Receiving packets

TEST(NetPackets, AMovementPacketFillsMovesPerPacketEntriesAndCarriesSyncBytes)
{
    // This machine is player 1 and the packet comes from player 0, the first in the list, whose
    // movement packets carry timing reports.
    NetGame g(2, 1);
    MovesPerPacket = 2;
    const InputPacketRec r = rec(300, 0, 0, 0, SK_RUN);
    const InputPacketRec zero{};
    // Order on the wire: packet type, timing report if one is due, coded record, then sync slots.
    // None of the parts has a length field, so reading one part wrongly shifts all that follow.
    Bytes p{PACKET_TYPE_MOVEMENT};
    // Queue end 0 of the first player: its timing report comes first, one byte for player 1.
    p.push_back((uint8_t)(int8_t)-5);
    uint8_t coded[INPUT_CODED_MAX];
    // Coded against a zero record, because the sender's queue is still empty and there is no
    // earlier input to take differences from.
    const int32_t n = EncodeBits(&r, &zero, coded);
    p.insert(p.end(), coded, coded + n);
    // The slot holds the bytes 10 to 17, so its last one, index 7, must arrive as 17.
    for (int i = 0; i < 8; i++) p.push_back((uint8_t)(10 + i));  // one sync slot
    const std::string log = handle(0, p);
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    // One record was sent, but with MovesPerPacket at 2 it fills two queue entries, both holding
    // the same input.
    EXPECT_EQ(Player[0].MoveFifoEnd, 2);
    EXPECT_TRUE(same(Player[0].InputFifo[0], r));
    EXPECT_TRUE(same(Player[0].InputFifo[1], r));
    EXPECT_EQ(otherminlag, -5);
    EXPECT_EQ(Player[0].SyncValHead, 1);
    EXPECT_EQ(Player[0].SyncVal[0][7], 17);
}

TEST(NetPackets, TruncatedAndHostilePacketsAreRefusedAndChangeNothing)
{
    // Each packet is handled in a fresh game of three whose settings hold known values. Afterwards
    // the log must name a refusal and those values must be unchanged, so a handler that stores
    // part of a packet before checking all of it is caught.
    struct Case {
        const char *what;
        int from;
        Bytes packet;
    };
    // The name bytes run to the end of the packet with no zero among them. Copying such a name as
    // a string would read on past the packet.
    Bytes longname(35, 'A');
    longname[0] = PACKET_TYPE_PLAYER_OPTIONS;
    longname[1] = 0;
    longname[2] = 3;
    Bytes longrename(33, 'B');
    longrename[0] = PACKET_TYPE_NAME_CHANGE;
    // A well-formed new game packet of 13 bytes. bad() copies it and changes one byte, so the
    // refusal can be put down to that value. Offsets used below: 2 auto-aim, 3 level, 5 skill
    // (signed, so 0xfe is -2), 6 game type, 7 a switch, 10 kill limit, 11 time limit.
    const Bytes newgame{30, 0, 1, 5, 0, 2, 0, 0, 1, 0, 3, 4, 0};
    auto bad = [&](int at, uint8_t v) {
        Bytes b = newgame;
        b[(size_t)at] = v;
        return b;
    };
    const Case cases[] = {
        {"chat text without its end", 1, {PACKET_TYPE_MESSAGE, 'h', 'i'}},
        {"chat without any text", 1, {PACKET_TYPE_MESSAGE}},
        {"movement with no record", 1, {PACKET_TYPE_MOVEMENT}},
        {"movement record cut short", 1, {PACKET_TYPE_MOVEMENT, 0x03, 0x01, 0x00}},
        {"timing report cut short", 0, {PACKET_TYPE_MOVEMENT}},
        {"options too short", 1, {PACKET_TYPE_PLAYER_OPTIONS, 0, 3, 'X', 0}},
        {"options name without its end", 1, longname},
        {"name change without its end", 1, longrename},
        {"version too short", 1, {PACKET_TYPE_VERSION, 1, 2}},
        {"taunt without its number", 1, {PACKET_TYPE_RTS}},
        {"new game too short", 1, Bytes(newgame.begin(), newgame.begin() + 12)},
        {"new game level 0", 1, bad(3, 0)},
        {"new game level 29", 1, bad(3, 29)},
        {"new game skill -2", 1, bad(5, 0xfe)},
        {"new game skill 4", 1, bad(5, 4)},
        {"new game type 3", 1, bad(6, 3)},
        {"new game kill limit 11", 1, bad(10, 11)},
        {"new game time limit 9", 1, bad(11, 9)},
        {"new game switch 2", 1, bad(7, 2)},
        {"new game auto-aim 255", 1, bad(2, 255)},
        {"a sender that is not in the game", 5, {PACKET_TYPE_VERSION, 1, 0, 0, 0}},
        {"settings too short", 1, {PACKET_TYPE_SIM_OPTIONS, 1, 8, 0, 0, 0, 7, 2}},
        {"settings map name without its end", 1, {PACKET_TYPE_SIM_OPTIONS, 1, 8, 0, 0, 0, 7, 2, 'A', 'B'}},
        {"damage table without rows", 1, {PACKET_TYPE_DAMAGE_TABLE, 0, 0}},
        {"damage rows past the table", 1,
         [] {
             // Complete in length, with a three-byte header and 12 rows of 16 bytes. What is wrong
             // is the range: 12 rows starting at row 40 run past the end of the table.
             Bytes b(3 + 16 * 12, 0);
             b[0] = PACKET_TYPE_DAMAGE_TABLE;
             b[1] = 40;
             b[2] = 12;
             return b;
         }()},
        {"damage row cut short", 1, {PACKET_TYPE_DAMAGE_TABLE, 0, 1, 1, 2, 3}},
        {"drop report cut short", 1, {PACKET_TYPE_PLAYER_LOST, 0, 1}},
        {"drop report of player 200", 1, {PACKET_TYPE_PLAYER_LOST, 200, 0, 0, 0, 0}},
        {"drop report of its own sender", 0, {PACKET_TYPE_PLAYER_LOST, 0, 0, 0, 0, 0}},
        {"drop report with a queue end far off", 0, {PACKET_TYPE_PLAYER_LOST, 2, 0xff, 0xff, 0xff, 0x7f}},
        {"dropped player's input cut short", 0,
         [] {
             // The header is 7 bytes and announces two records of 12 bytes, but there is room for
             // only one.
             Bytes b(7 + 12, 0);
             b[0] = PACKET_TYPE_LOST_INPUT;
             b[6] = 2;
             return b;
         }()},
        {"dropped player's input of 17 records", 0,
         [] {
             // All 17 announced records are present, so the length agrees with the count and
             // cannot be the reason for the refusal.
             Bytes b(7 + 12 * 17, 0);
             b[0] = PACKET_TYPE_LOST_INPUT;
             b[6] = 17;
             return b;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NetGame g(3, 1);
        Level = 7;
        Skill = 2;
        gNet = NetRulesRec{};
        // One case has a sender number outside the game; the modulo keeps the index inside the
        // player array whatever the sender.
        Player[c.from % MAX_SW_PLAYERS].PlayerVersion = 99;
        std::strcpy(Player[1].PlayerName, "KEEP");
        Player[1].TeamColor = 2;
        const std::string log = handle(c.from, c.packet);
        EXPECT_NE(log.find("refused packet"), std::string::npos) << log;
        EXPECT_EQ(Player[0].MoveFifoEnd, 0);
        EXPECT_EQ(Player[1].MoveFifoEnd, 0);
        EXPECT_EQ(QuitFlag, 0);
        // Player 0 is not being dropped: its input is still taken (no timing report at a queue end of 1).
        Player[0].MoveFifoEnd = 1;
        // Flag byte 0 is the shortest valid record, a repeat of the one before. Had a refused drop
        // report still frozen player 0's queue, the end would stay at 1.
        handle(0, {PACKET_TYPE_MOVEMENT, 0x00});
        EXPECT_EQ(Player[0].MoveFifoEnd, 2);
        Player[0].MoveFifoEnd = 0;
        EXPECT_STREQ(Player[1].PlayerName, "KEEP");
        EXPECT_EQ(Player[1].TeamColor, 2);
        EXPECT_EQ(Player[c.from % MAX_SW_PLAYERS].PlayerVersion, 99);
        EXPECT_EQ(Level, 7);
        EXPECT_EQ(Skill, 2);
        EXPECT_EQ(ExitLevel, 0);
    }
}

TEST(NetPackets, SyncBytesComeOnlyInWholeSlots)
{
    NetGame g(2, 1);
    Bytes p{PACKET_TYPE_MOVEMENT, 0x00};
    // 11 sync bytes make one slot of 8 and a remainder of 3. The sync part is then dropped as a
    // whole, including the slot that looks complete, while the input record in front of it is
    // still queued: the end goes from 1 to 2 and SyncValHead stays 0.
    for (int i = 0; i < 8 + 3; i++) p.push_back((uint8_t)i);  // a slot and three bytes over
    const InputPacketRec zero{};
    Player[0].MoveFifoEnd = 1;  // no timing report at this queue end
    Player[0].InputFifo[0] = zero;
    const std::string log = handle(0, p);
    EXPECT_NE(log.find("no whole slots"), std::string::npos) << log;
    EXPECT_EQ(Player[0].SyncValHead, 0);
    EXPECT_EQ(Player[0].MoveFifoEnd, 2) << "the input record itself is sound";
}

TEST(NetPackets, NewGameRulesFollowTheSettings)
{
    // Types 0 and 1 both give game type 1 and differ in NoRespawn; type 2 gives game type 3. Kill
    // setting 3 means a goal of 30, but in a short game setting 5 means a goal of 5. Time limits
    // are stored in tics, 7200 to the minute: setting 2 is 5 minutes, so 36000.
    struct Case {
        const char *what;
        uint8_t type, kills, time;
        int shortgame;
        int16_t gametype;
        uint8_t norespawn;
        int32_t killgoal, timelimit;
    } const cases[] = {
        {"deathmatch", 0, 3, 2, 0, 1, 0, 30, 5 * 7200},
        {"deathmatch without respawn", 1, 0, 0, 0, 1, 1, 0, 0},
        {"cooperative", 2, 0, 4, 0, 3, 0, 0, 15 * 7200},
        {"short game: 60 minutes become 30, a kill setting of 5 a goal of 5", 0, 5, 8, 1, 1, 0, 5, 30 * 7200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NetGame g(2, 1);
        ShortGameMode = c.shortgame;
        // Both flags are left at 1 by the previous pass, so without this reset the checks below
        // would pass even if the packet did nothing.
        ExitLevel = NewGame = 0;
        // Level 12 sits at offset 3 and the skill at offset 5, where 0xff is -1. That is the
        // lowest skill accepted, as -2 is refused.
        const Bytes p{30, 0, 1, 12, 0, 0xff, c.type, 1, 0, 1, c.kills, c.time, 1};
        const std::string log = handle(0, p);
        EXPECT_EQ(log.find("refused"), std::string::npos) << log;
        EXPECT_EQ(gNet.GameType, c.gametype);
        EXPECT_EQ(gNet.NoRespawn, c.norespawn);
        EXPECT_EQ(gNet.KillGoal, c.killgoal);
        EXPECT_EQ(gNet.TimeLimit, c.timelimit);
        EXPECT_EQ(gNet.TimeLeft, c.timelimit);
        EXPECT_EQ(Level, 12);
        EXPECT_EQ(Skill, -1);
        EXPECT_EQ(gNet.AutoAim, 1);
        EXPECT_EQ(gNet.HurtTeammate, 1);
        EXPECT_EQ(gNet.TeamPlay, 1);
        EXPECT_EQ(gNet.Nuke, 1);
        EXPECT_EQ(ExitLevel, 1);
        EXPECT_EQ(NewGame, 1);
        // NetGame sets ready2send to 1, so a 0 here comes from handling the packet: no input goes
        // out until the new level is ready.
        EXPECT_EQ(ready2send, 0);
    }
    // NetGame does not restore these globals, and the pending level change would otherwise leak
    // into later tests.
    ExitLevel = NewGame = 0;
    Level = 0;
    Skill = 2;
    gNet = NetRulesRec{};
}

TEST(NetPackets, PlayerOptionsTakeNameRunLockAndColour)
{
    // Colours 0 to 7 are taken as sent. A number past them, such as 8 or 255, becomes colour 0
    // instead of causing a refusal, so the name and run lock in the same packet still apply.
    struct Case {
        uint8_t runlock, colour, expectcolour;
    } const cases[] = {{1, 5, 5}, {0, 7, 7}, {1, 8, 0}, {0, 255, 0}};
    for (const Case &c : cases) {
        NetGame g(2, 0);
        Bytes p(35, 0);
        p[0] = PACKET_TYPE_PLAYER_OPTIONS;
        p[1] = c.runlock;
        p[2] = c.colour;
        std::memcpy(&p[3], "KAEDE", 5);
        p[20] = 'x';  // bytes after the name's end carry no meaning
        // No level is loaded here, so the player is marked as having no body sprite.
        Player[1].PlayerSprite = -1;
        const std::string log = handle(1, p);
        EXPECT_EQ(log.find("refused"), std::string::npos) << log;
        EXPECT_STREQ(Player[1].PlayerName, "KAEDE");
        EXPECT_EQ(Player[1].TeamColor, c.expectcolour) << (int)c.colour;
        EXPECT_EQ((Player[1].Flags & P_RUN_LOCK) != 0, c.runlock != 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sync check

TEST(NetSync, TheCrcTableIsTheXmodemOne)
{
    initsynccrc();
    // For a table indexed by one byte, the entry for 1 is the polynomial itself. The loop below
    // then runs the usual check string "123456789", starting from 0, for which CRC-16/XMODEM is
    // known to give 0x31C3.
    EXPECT_EQ(crctable[1], 0x1021u);
    uint32_t crc = 0;
    for (const char *s = "123456789"; *s; s++)
        crc = ((crc << 8) & 0xFFFFu) ^ crctable[((crc >> 8) ^ (uint8_t)*s) & 0xFFu];
    EXPECT_EQ(crc, 0x31C3u);
}

TEST(NetSync, OneSyncByteCoversPositionsAndADifferenceIsLogged)
{
    NetGame g(2, 0);
    ASSERT_TRUE(emptyroom());
    g.link();
    NumSyncBytes = 1;
    Player[0].PosX = 1000;
    Player[1].PosX = 1000;
    // Taken before the move so the two hashes differ in one input alone: player 1's x, changed by
    // a single unit.
    const uint8_t before = RandomSync();
    Player[1].PosX = 1001;
    EXPECT_NE(RandomSync(), before) << "with one byte, player positions count";

    // Player 1 reports slot 0 differently from what this machine (the first player) computed.
    getsyncstat();
    ASSERT_EQ(Player[0].SyncValHead, 1);
    // Flipping the lowest bit guarantees a byte that differs from the local one, whatever the hash
    // happens to be.
    Bytes p{PACKET_TYPE_MOVEMENT, 0x00, (uint8_t)(Player[0].SyncVal[0][0] ^ 1)};
    Player[1].MoveFifoEnd = 1;
    const std::string log = handle(1, p);
    EXPECT_EQ(syncstat[0], 1);
    EXPECT_NE(log.find("Sync mismatch: RandomSync differs at tic 0 (player 1 against player 0)"), std::string::npos)
        << log;
    // Counts the slots compared so far, matching or not, so it also goes up to 2 after the equal
    // slot below.
    EXPECT_EQ(syncvaltottail, 1);

    // Equal bytes on the next slot: compared, nothing new.
    getsyncstat();
    // Echoes this machine's own byte for slot 1. Each getsyncstat() call adds one slot, so the
    // index moves on with it.
    Bytes q{PACKET_TYPE_MOVEMENT, 0x00, Player[0].SyncVal[1][0]};
    const std::string log2 = handle(1, q);
    EXPECT_EQ(log2.find("Sync mismatch"), std::string::npos) << log2;
    EXPECT_EQ(syncvaltottail, 2);
}

// Each hashed field of a sector object changes the sector objects' byte: speed, facing, direction and spin too.
TEST(NetSync, SectorObjectSpeedAndAnglesAreHashed)
{
    NetGame g(2, 0);
    ASSERT_TRUE(emptyroom());
    g.link();
    struct Case {
        const char *what;
        void (*change)(SECTOR_OBJECT &);
    };
    const Case cases[] = {
        {"pivot x", [](SECTOR_OBJECT &so) { so.xmid += 1; }},
        {"speed", [](SECTOR_OBJECT &so) { so.vel += 1; }},
        {"facing", [](SECTOR_OBJECT &so) { so.ang = (int16_t)(so.ang + 1); }},
        {"direction of travel", [](SECTOR_OBJECT &so) { so.ang_moving = (int16_t)(so.ang_moving + 1); }},
        {"spin", [](SECTOR_OBJECT &so) { so.spin_ang = (int16_t)(so.spin_ang + 1); }},
    };
    for (const Case &c : cases) {
        // The whole object is saved and put back after each change. The last check of the pass
        // shows that the hash returns to its old value, so it depends on the object's contents and
        // not on how often it is called.
        const SECTOR_OBJECT keep = SectorObject[3];
        const uint8_t before = SOSync();
        c.change(SectorObject[3]);
        EXPECT_NE(SOSync(), before) << c.what;
        SectorObject[3] = keep;
        EXPECT_EQ(SOSync(), before) << c.what;
    }
}

// Two machines whose sector object 0 runs at another speed from tic 5 on: the comparison reports the sector objects'
// byte at tic 5, not before.
TEST(NetSync, ASectorObjectSpeedDifferenceIsReportedAtItsTic)
{
    NetGame g(2, 0);
    ASSERT_TRUE(emptyroom());
    g.link();
    NumSyncBytes = 8;
    const SECTOR_OBJECT keep = SectorObject[0];
    std::string log;
    for (int tic = 0; tic < 8; tic++) {
        // Set afresh in each pass, so the extra 7 added below never builds up. At tic 5 this
        // machine hashes a speed of 105 and the other one 112.
        SectorObject[0].vel = 100 + tic;
        getsyncstat();  // this machine
        uint8_t other[NUM_SYNC_FUNCS];
        if (tic >= 5) SectorObject[0].vel += 7;  // the other machine from tic 5
        // Calls the hash functions directly instead of getsyncstat(), which would add a second
        // slot to this machine's own queue. The order of SyncFunc is the order of the bytes in a
        // slot, and SOSync is number 3 there, as the syncstat check below relies on.
        for (int i = 0; i < NUM_SYNC_FUNCS; i++) other[i] = SyncFunc[i]();
        Bytes p{PACKET_TYPE_MOVEMENT, 0x00};
        p.insert(p.end(), other, other + 8);
        Player[1].MoveFifoEnd = 1 + tic;  // no timing report: only player 0 sends them
        log += handle(1, p);
    }
    SectorObject[0] = keep;
    EXPECT_NE(log.find("Sync mismatch: SOSync differs at tic 5 (player 1 against player 0)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Sync mismatch: SOSync differs at tic 4"), std::string::npos) << log;
    EXPECT_EQ(syncstat[3], 1);
    EXPECT_EQ(syncstat[1], 0) << "nothing else differed";
}

// Shrapnel lives on status list 6 (what SpawnShrap and the item bursts use): a piece there moving changes the shrapnel
// byte, and a drip on list 5 does not.
TEST(NetSync, ShrapnelIsHashedOnItsOwnList)
{
    NetGame g(2, 0);
    ASSERT_TRUE(emptyroom());
    g.link();
    // The drip serves as the control: moving it by the same amount must leave the shrapnel byte as
    // it was.
    const int16_t shrap = insertsprite(0, STAT_SHRAP), drip = insertsprite(0, STAT_DRIP);
    ASSERT_GE(shrap, 0);
    ASSERT_GE(drip, 0);
    const uint8_t before = ShrapSync();
    sprite[drip].x += 1;
    EXPECT_EQ(ShrapSync(), before);
    sprite[shrap].x += 1;
    EXPECT_NE(ShrapSync(), before);
    deletesprite(shrap);
    deletesprite(drip);
}

TEST(NetSync, AloneNoSyncBytesAreMade)
{
    NetGame g(1, 0);
    ASSERT_TRUE(emptyroom());
    getsyncstat();
    // With one player there is nobody to compare with, so the head stays at 0 although
    // getsyncstat() ran.
    EXPECT_EQ(Player[0].SyncValHead, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Players leaving

// Whoever leaves, first, middle or last, the list walks the others in their order afterwards.
TEST(NetQuit, AnyPlayerOfTheListCanLeave)
{
    // rest is the expected walk through the list and head its first player. When 0 and 1 leave,
    // the head has to move past both, to 2. This machine is player 2, who is in none of the
    // leaving lists.
    struct Case {
        std::vector<int> leaving, rest;
        int head;
    };
    const Case cases[] = {
        {{0}, {1, 2, 3}, 1}, {{1}, {0, 2, 3}, 0}, {{3}, {0, 1, 2}, 0}, {{0, 1}, {2, 3}, 2}, {{0, 3}, {1, 2}, 1},
    };
    for (const Case &c : cases) {
        NetGame g(4, 2);
        ASSERT_TRUE(emptyroom());
        g.link();
        gNet = NetRulesRec{};
        gNet.GameType = MULTI_GAME_COMMBAT;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        CommPlayers = 4;
        // The view starts on a player who is about to leave, so it has to be moved to someone who
        // stays.
        screenpeek = (int16_t)c.leaving[0];
        // Leaving travels as an ordinary input bit, so every machine acts on it when it plays that
        // same tic.
        for (int p : c.leaving) Player[p].Input.bits = SK_QUIT_GAME;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(MyCommPlayerQuit(), 0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("net: player " + std::to_string(c.leaving[0]) + " ("), std::string::npos) << log;
        std::vector<int> walked;
        // The limit of 8 ends the walk if a wrong link has turned the list into a ring; the
        // comparison then fails instead of the loop running for ever.
        for (int p = connecthead; p >= 0 && walked.size() < 8; p = connectpoint2[p]) walked.push_back(p);
        EXPECT_EQ(walked, c.rest);
        EXPECT_EQ(connecthead, c.head);
        EXPECT_EQ(numplayers, (int)c.rest.size());
        EXPECT_NE(std::find(c.rest.begin(), c.rest.end(), (int)screenpeek), c.rest.end())
            << "the view shows one who left";
        gNet = NetRulesRec{};
    }
}

// Player 2 went silent. Player 1 reports that it holds two more of player 2's records than this machine: this machine
// freezes player 2's queue, takes the two records from player 1 and adds the leave after them, so player 2 leaves at
// the same tic on both.
TEST(NetQuit, ASilentPlayerLeavesAtTheHighestEndReported)
{
    NetGame g(3, 0);
    for (int p = 0; p < 3; p++) Player[p].MoveFifoEnd = 10;
    Player[2].InputFifo[9] = rec(5, 0, 0, 0, 0x100);
    // Names player 2 and the reporter's queue end, 12, as four little-endian bytes. This machine's
    // own end is 10, so records 10 and 11 are what it lacks.
    handle(1, {PACKET_TYPE_PLAYER_LOST, 2, 12, 0, 0, 0});
    // Player 2's own late movement no longer counts.
    handle(2, {PACKET_TYPE_MOVEMENT, 0x00});
    EXPECT_EQ(Player[2].MoveFifoEnd, 10);
    NetWatchPlayers();
    EXPECT_EQ(Player[2].MoveFifoEnd, 10) << "the records from player 1 are still missing";

    // Header: the player, the first tic as four bytes (10) and the number of records (2). The
    // records follow whole, 12 bytes each and not delta coded, with vel in bytes 0 and 1 and bits
    // in bytes 8 to 11, so 0x00, 0x02 there is 0x200.
    Bytes recs{PACKET_TYPE_LOST_INPUT, 2, 10, 0, 0, 0, 2};
    const Bytes r10{7, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0, 0}, r11{8, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x04, 0, 0};
    recs.insert(recs.end(), r10.begin(), r10.end());
    recs.insert(recs.end(), r11.begin(), r11.end());
    const std::string log = handle(1, recs);
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    ::testing::internal::CaptureStdout();
    NetWatchPlayers();
    const std::string log2 = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log2.find("net: player 2 ("), std::string::npos) << log2;
    EXPECT_NE(log2.find("is dropped at tic 12"), std::string::npos) << log2;
    // 10 entries held, 2 taken from player 1 and 1 for the leave make 13. The leave is entry 12,
    // the tic named in the log.
    ASSERT_EQ(Player[2].MoveFifoEnd, 13);
    EXPECT_TRUE(same(Player[2].InputFifo[10], rec(7, 0, 0, 0, 0x200)));
    EXPECT_TRUE(same(Player[2].InputFifo[11], rec(8, 0, 0, 0, 0x400)));
    EXPECT_TRUE(same(Player[2].InputFifo[12], rec(8, 0, 0, 0, 0x400 | SK_QUIT_GAME)))
        << "the leave repeats the last record";
}

// Every survivor holds the same end: no record changes hands and the leave follows it.
TEST(NetQuit, WhenAllHoldTheSameEndTheLeaveFollowsIt)
{
    NetGame g(4, 3);
    for (int p = 0; p < 4; p++) Player[p].MoveFifoEnd = 20;
    Player[0].InputFifo[19] = rec(1, 2, 3, 4, 0);
    handle(1, {PACKET_TYPE_PLAYER_LOST, 0, 20, 0, 0, 0});
    NetWatchPlayers();
    // One matching report is not enough. Player 2 might hold more of the lost player's input, and
    // ending the queue early would make the machines drop the player at different tics.
    EXPECT_EQ(Player[0].MoveFifoEnd, 20) << "player 2 has not reported yet";
    handle(2, {PACKET_TYPE_PLAYER_LOST, 0, 20, 0, 0, 0});
    NetWatchPlayers();
    ASSERT_EQ(Player[0].MoveFifoEnd, 21);
    EXPECT_TRUE(same(Player[0].InputFifo[20], rec(1, 2, 3, 4, SK_QUIT_GAME)));
}

// Told that the others dropped it, a machine ends its game instead of playing on alone out of step.
TEST(NetQuit, AMachineTheOthersDroppedStops)
{
    NetGame g(2, 1);
    QuitFlag = 0;
    // The report names player 1, which is this machine itself, so there is no queue to settle and
    // the game is told to quit.
    const std::string log = handle(0, {PACKET_TYPE_PLAYER_LOST, 1, 5, 0, 0, 0});
    EXPECT_NE(log.find("dropped this machine"), std::string::npos) << log;
    EXPECT_EQ(QuitFlag, 1);
    QuitFlag = 0;
}

// A machine that ends keeps its links serviced until the others hold everything it sent: a peer that reads nothing
// for a while (a busy machine whose socket overflowed) still gets the last input, sent again, before the program
// ends. Before, the program ended after eight tics whatever had arrived, and the peer waited for that input for ever.
TEST(NetQuit, ShutdownWaitsUntilTheLastMessagesAreAcknowledged)
{
    // A bare socket plays the other machine, so the test decides when, or whether, anything is
    // acknowledged.
    nettest::RawPeer peer;
    const std::vector<uint16_t> ports = nettest::freeports(1);
    const nettest::Args a{nettest::portarg(ports[0]), "-n1", nettest::loopaddr(peer.port())};
    ::testing::internal::CaptureStdout();
    int32_t r = initmultiplayersparms(a.argc(), a.argv());
    // Connecting takes several cycles; a positive result means still waiting and 0 means
    // connected. The limit keeps a failed connection from hanging the test.
    for (int i = 0; i < 100 && r > 0; i++) r = initmultiplayerscycle();
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, 0);
    NetGame g(2, 0);
    ready2send = 0;
    const uint8_t last[3] = {PACKET_TYPE_MESSAGE, 'x', 0};
    ASSERT_EQ(sendpacket(1, last, 3), 1);

    // Atomic because the quitting thread sets it while this thread polls it.
    std::atomic<bool> done{false};
    ::testing::internal::CaptureStdout();
    std::thread quitting([&] {
        ErrorCorrectionQuit();
        done = true;
    });
    // The peer reads but does not answer for a while: the message keeps coming.
    int copies = 0;
    uint32_t next = 0;  // the peer's acknowledgement base: every message below it arrived
    const uint64_t quiet = nettest::nowms() + 600;
    while (nettest::nowms() < quiet) {
        std::vector<uint8_t> d;
        if (!peer.recv(d, 20)) continue;
        for (const nettest::Msg &m : nettest::decode(d).msgs) {
            if (m.seq == 0) copies++;
            // Keeps the highest sequence number seen plus one. A repeat of message 0 after message
            // 1 leaves it at 2, so copies never move the base backwards.
            if (m.seq + 1 > next) next = m.seq + 1;
        }
    }
    // More than two copies of message 0 prove that it is sent again while unanswered, and not just
    // once more.
    EXPECT_GT(copies, 2);
    EXPECT_FALSE(done) << "the program ended before its last message arrived";
    // Now the peer acknowledges whatever it got, until the program ends (bounded: at most a few seconds).
    for (int i = 0; i < 3000 && !done; i++) {
        // A datagram without messages, carrying only the acknowledgement base. It is sent in each
        // pass, since the base may rise if the quitting side sends something more.
        peer.sendto(ports[0], nettest::datadatagram(next, {}));
        std::vector<uint8_t> d;
        if (peer.recv(d, 5))
            for (const nettest::Msg &m : nettest::decode(d).msgs)
                if (m.seq + 1 > next) next = m.seq + 1;
    }
    // Joined before the output is collected, so everything the thread prints is in the log, and
    // before the locals it refers to go away.
    quitting.join();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(done);
    // The wait could also end by giving up, which is logged. Absence of that text shows that the
    // acknowledgement ended it.
    EXPECT_EQ(log.find("never acknowledged"), std::string::npos) << log;
    uninitmultiplayers();
}

TEST(NetQuit, EveryLeavingPlayersBodyIsHiddenAndUnlinked)
{
    NetGame g(3, 0);
    ASSERT_TRUE(emptyroom());
    g.link();
    gNet = NetRulesRec{};
    gNet.GameType = MULTI_GAME_COMMBAT;
    InitAllPlayers();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    CommPlayers = 3;
    screenpeek = 2;
    // The cstat checks further down index sprite[] with these numbers, so each player must have a
    // body before anyone leaves.
    for (int p = 0; p < 3; p++) ASSERT_GE(Player[p].PlayerSprite, 0);
    Player[1].Input.bits = SK_QUIT_GAME;
    Player[2].Input.bits = SK_QUIT_GAME;
    EXPECT_EQ(MyCommPlayerQuit(), 0);
    for (int p = 1; p < 3; p++) {
        // Bit 0x8000 makes a sprite invisible; 0x0101 are the blocking and hitscan bits. A body
        // that was only hidden would still stop players and shots.
        const spriterec &sp = sprite[Player[p].PlayerSprite];
        EXPECT_TRUE(sp.cstat & 0x8000) << p;
        EXPECT_FALSE(sp.cstat & 0x0101) << p;
    }
    EXPECT_FALSE(sprite[Player[0].PlayerSprite].cstat & 0x8000);
    EXPECT_EQ(numplayers, 1);
    EXPECT_EQ(CommPlayers, 1);
    EXPECT_EQ(connectpoint2[0], -1);
    EXPECT_EQ(screenpeek, 0);
    gNet = NetRulesRec{};
}

// ---------------------------------------------------------------------------------------------------------------
// Prediction

TEST(NetPrediction, PredictingLeavesTheWorldAsItWas)
{
    // Two rooms side by side, joined at x = 4096, the second with its floor 512 units higher. The
    // player starts at x = 3000 and has to cross the step.
    fixtures::MapBuilder b;
    const int r1 = b.addrect(0, 0, 4096, 4096, 0, -32768);
    b.addrect(4096, 0, 8192, 4096, -512, -32768);
    b.joinportals();
    b.setstart(3000, 2048, -14848, 0, (int16_t)r1);
    NetGame g(2, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    g.link();
    InitAllPlayers();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    PredictionOn = 1;
    // Walking toward the step into the second room, jumping, firing and using on the way.
    for (int i = 0; i < 60; i++)
        Player[0].InputFifo[i] =
            rec(1500, (int16_t)(i % 7 * 40), 3, 1, (i % 10 == 0 ? SK_JUMP : 0) | SK_SHOOT | SK_OPERATE | SK_RUN);
    Player[0].MoveFifoEnd = 60;
    InitPrediction(&Player[0]);
    ASSERT_NE(ppp, nullptr);
    // Taken after InitPrediction() and before the first predicted tic, so any difference later
    // comes from predicting.
    const uint32_t before = gamesim::worlddigest();
    // Both the seed and the number of draws are kept. A prediction that used up shared random
    // numbers would put this machine out of step with the others.
    const int32_t seed = randomseed, drawn = krandcount;
    const int32_t x0 = Player[0].PosX;
    predictmovefifoplc = 0;
    while (predictmovefifoplc < Player[0].MoveFifoEnd) DoPrediction(ppp);
    EXPECT_EQ(gamesim::worlddigest(), before);
    EXPECT_EQ(randomseed, seed);
    EXPECT_EQ(krandcount, drawn);
    EXPECT_EQ(Player[0].PosX, x0);
    // From 3000 this means past x = 5000, beyond the joint at 4096, so the copy really went over
    // the step into the second room.
    EXPECT_GT(ppp->PosX, x0 + 2000) << "the copy walked";
    EXPECT_EQ(Predict[59].x, ppp->PosX);

    // A matching prediction is kept; a wrong one is rebuilt from the real player and replayed.
    Predict[0] = {Player[0].PosX, Player[0].PosY, Player[0].PosZ, Player[0].Horiz, Player[0].Ang};
    // The entry for tic 0 now equals the real player, so the correction must leave the copy where
    // 60 predicted tics have taken it.
    const int32_t copyx = ppp->PosX;
    CorrectPrediction(0);
    EXPECT_EQ(ppp->PosX, copyx);
    // One unit off is enough to count as a wrong prediction.
    Predict[0].x++;
    // The replay starts at the tic the real game has reached. The real player has not moved, so 60
    // tics from here repeat the first run and end at the same x.
    movefifoplc = 0;
    CorrectPrediction(0);
    EXPECT_EQ(predictmovefifoplc, 60);
    EXPECT_EQ(ppp->PosX, copyx) << "replayed from the same start";
    EXPECT_EQ(gamesim::worlddigest(), before);
    PredictionOn = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Render interpolation

TEST(Interpolation, RegisterRecordDrawAndRestore)
{
    ClearInterpolations();
    int32_t a = 100, b = -50;
    setinterpolation(&a);
    setinterpolation(&a);
    EXPECT_EQ(numinterpolations, 1) << "the same address twice keeps one entry";
    setinterpolation(&b);
    // Stores the current values as the old end of the move. What is assigned afterwards is the new
    // end, and drawing picks a point between the two.
    updateinterpolations();
    a = 200;
    b = 50;
    struct Step {
        // smooth is a fraction of 65536. For 16384, a quarter, a is 100 + 100 / 4 = 125 and b is
        // -50 + 100 / 4 = -25.
        int32_t smooth, a, b;
    } const steps[] = {{0, 100, -50}, {65536, 200, 50}, {32768, 150, 0}, {16384, 125, -25}};
    for (const Step &s : steps) {
        dointerpolations(s.smooth);
        EXPECT_EQ(a, s.a) << s.smooth;
        EXPECT_EQ(b, s.b) << s.smooth;
        // Drawing overwrites the variables themselves, so the true values must come back before
        // the next step or before game code reads them.
        restoreinterpolations();
        EXPECT_EQ(a, 200);
        EXPECT_EQ(b, 50);
    }
    int32_t other = 0;
    stopinterpolation(&other);
    EXPECT_EQ(numinterpolations, 2) << "removing an unknown address changes nothing";
    stopinterpolation(&a);
    EXPECT_EQ(numinterpolations, 1);
    // The remaining entry has moved into the freed place, so the list has no gaps and an index
    // does not stay with one address.
    EXPECT_EQ(curipos[0], &b);

    // Large moves keep their precision: the product is taken in 64 bits.
    int32_t far = 0;
    setinterpolation(&far);
    updateinterpolations();
    // Halfway through, the product is 2^28 * 2^15 = 2^43, far beyond 32 bits; divided by 2^16 it
    // gives 2^27.
    far = 1 << 28;
    dointerpolations(32768);
    EXPECT_EQ(far, 1 << 27);
    restoreinterpolations();

    std::vector<int32_t> many(MAXINTERPOLATIONS + 1);
    // Drops the addresses still registered from above, so the count starts from 0 and the limit is
    // reached by this vector alone.
    ClearInterpolations();
    for (int32_t &v : many) setinterpolation(&v);
    EXPECT_EQ(numinterpolations, MAXINTERPOLATIONS) << "the 1025th registration is ignored";
    // The list holds plain pointers, so it is emptied before the vector they point into is
    // destroyed.
    ClearInterpolations();
    EXPECT_EQ(numinterpolations, 0);
}

TEST(Interpolation, SixteenBitFieldsLikewise)
{
    // One call empties both the 32-bit and the 16-bit lists; the same call serves to clean up at
    // the end.
    ClearInterpolations();
    int16_t a = -30000;
    short_setinterpolation(&a);
    short_setinterpolation(&a);
    EXPECT_EQ(short_numinterpolations, 1);
    short_updateinterpolations();
    a = 30000;  // a delta of 60000: the product passes 32 bits
    short_dointerpolations(32768);
    EXPECT_EQ(a, 0);
    short_restoreinterpolations();
    EXPECT_EQ(a, 30000);
    short_dointerpolations(0);
    EXPECT_EQ(a, -30000);
    short_restoreinterpolations();
    // Here the product is 60000 * 65536 = 3932160000, more than a signed 32-bit number can hold,
    // and the result must still land exactly on 30000.
    short_dointerpolations(65536);
    EXPECT_EQ(a, 30000);
    short_restoreinterpolations();
    std::vector<int16_t> many(SHORT_MAXINTERPOLATIONS + 1);
    ClearInterpolations();
    for (int16_t &v : many) short_setinterpolation(&v);
    EXPECT_EQ(short_numinterpolations, SHORT_MAXINTERPOLATIONS) << "the 257th registration is ignored";
    ClearInterpolations();
}

}  // namespace
