// The game's network protocol: packets, delta-coded input, lag and clock control, the level handshake and rules.
#include "net.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "mmulti.h"
#include "cache1d.h"
#include "crc32.h"

#include "border.h"
#include "cmdline.h"
#include "config.h"
#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "menus.h"
#include "player.h"
#include "text.h"
#include "predict.h"
#include "rts.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "jweapon.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

uint8_t packbuf[NET_PACKBUF_SIZE];
int32_t mymaxlag, otherminlag;
int32_t movefifosendplc;
int16_t PlayerQuitMenuLevel = -1;
int32_t MultiPlayQuitFlag;
int32_t (*wfe_ExitCallback)(void);
int32_t wfe_TimeoutSeconds = 60;
static int32_t save_totalclock;

// The settings that steer the simulation, as each player reported them (packet 34).
enum {
    SIMOPT_MOVES,
    SIMOPT_SYNCBYTES,
    SIMOPT_SHORT,
    SIMOPT_CHEAT,
    SIMOPT_MONST,
    SIMOPT_LEVEL,
    SIMOPT_SKILL,
    // The -autonet rules each machine was started with (the colour is each player's own)
    SIMOPT_AUTONET,
    SIMOPT_AUTO_TYPE,
    SIMOPT_AUTO_LEVEL,
    SIMOPT_AUTO_MONSTERS,
    SIMOPT_AUTO_MARKERS,
    SIMOPT_AUTO_TEAMS,
    SIMOPT_AUTO_HURT,
    SIMOPT_AUTO_KILLS,
    SIMOPT_AUTO_TIME,
    SIMOPT_AUTO_NUKE,
    // and the rules in force, however they were set
    SIMOPT_RULE_TYPE,
    SIMOPT_RULE_TEAMS,
    SIMOPT_RULE_HURT,
    SIMOPT_RULE_KILLS,
    SIMOPT_RULE_TIME,
    SIMOPT_RULE_NUKE,
    SIMOPT_RULE_MARKERS,
    SIMOPT_RULE_NORESPAWN,
    SIMOPT_RULE_AUTOAIM,
    SIMOPT_COUNT
};
static const char *const SimOptionNames[SIMOPT_COUNT] = {"packet duplication (-f2/-f4/-f8)",
                                                         "sync bytes (-allsync)",
                                                         "short game (-short)",
                                                         "cheats (-cheat)",
                                                         "no monsters (-monst)",
                                                         "level",
                                                         "skill",
                                                         "-autonet",
                                                         "-autonet game type",
                                                         "-autonet level",
                                                         "-autonet monsters",
                                                         "-autonet spawn markers",
                                                         "-autonet team play",
                                                         "-autonet hurt team mates",
                                                         "-autonet kill limit",
                                                         "-autonet time limit",
                                                         "-autonet nuke",
                                                         "game type",
                                                         "team play",
                                                         "hurting team mates",
                                                         "kill goal",
                                                         "time limit in half minutes",
                                                         "nuke",
                                                         "spawn markers",
                                                         "no respawn",
                                                         "auto-aim rule"};
#define SIMOPT_MAPLEN 64
static char SimMap[MAX_SW_PLAYERS][SIMOPT_MAPLEN];  // each player's map file name, folders left out
static uint32_t SimMapCrc[MAX_SW_PLAYERS];          // and the CRC-32 of the map file's contents

// The damage table as each player reported it (packet 37), field by field.
enum { DMGF_LO, DMGF_HI, DMGF_RADIUS, DMGF_MAXAMMO, DMGF_MINAMMO, DMGF_WPICKUP, DMGF_APICKUP, DMGF_COUNT };
static const char *const DamageFieldNames[DMGF_COUNT] = {"damage_lo", "damage_hi",     "radius",     "max_ammo",
                                                         "min_ammo",  "weapon_pickup", "ammo_pickup"};
#define DMG_ROWS_PER_PACKET 12
#define DMG_ROW_BYTES       16
static int32_t PeerDamage[MAX_SW_PLAYERS][DMG_MAX][DMGF_COUNT];
static uint64_t PeerDamageRows[MAX_SW_PLAYERS];  // bit r: row r arrived
static uint8_t SimOptions[MAX_SW_PLAYERS][SIMOPT_COUNT];
static uint8_t SimOptionsKnown[MAX_SW_PLAYERS];

// The timing report's sender and layout are those of the level's start: a player leaving changes the list at a
// tic, while packets keep flowing around it, so a layout that followed the list could be read against the wrong
// list by a machine that has not reached that tic yet. When the first player leaves, the reports stop.
static int32_t TimingHead;
static int32_t TimingOrder[MAX_SW_PLAYERS];
static int32_t TimingCount;

// Players leaving and going silent (see the section "Players leaving").
int32_t NetShowSeconds = 3;
int32_t NetDropSeconds = 20;
// Every packet sent and received is printed with its bytes only when -netdump asks for it: a debugging aid, not
// play output.
int32_t NetPacketLog = 0;
int32_t NetWaitingFor = -1;
static uint8_t PlayerGone[MAX_SW_PLAYERS];    // left during this level: its late packets are dropped quietly
static uint8_t LostFrozen[MAX_SW_PLAYERS];    // being dropped: its own packets no longer add to its queue
static uint8_t LostDone[MAX_SW_PLAYERS];      // its leave record is queued
static uint8_t LostSent[MAX_SW_PLAYERS];      // the missing records were handed out
static uint64_t LostSinceMs[MAX_SW_PLAYERS];  // when this machine froze the player's queue
static int32_t LostReport[MAX_SW_PLAYERS][MAX_SW_PLAYERS];  // [dropped][reporter]: its queue end there, -1 none
static uint32_t HeardCount[MAX_SW_PLAYERS];
static uint64_t HeardMs[MAX_SW_PLAYERS];
static uint8_t SilentLogged[MAX_SW_PLAYERS];
// A player that is heard but whose input for the tic this machine needs does not come (a record it holds as
// delivered and never arrived): since when this machine waits for it, and whether that is shown.
static int32_t OwedEnd[MAX_SW_PLAYERS];
static uint64_t OwedMs[MAX_SW_PLAYERS];
static uint8_t AwaitedLogged[MAX_SW_PLAYERS];
// Where each player said its own simulation is held up (packet 42), -1 not: a player held up before the tic it owes
// this machine has not made that record yet, and is not to blame for it.
static int32_t StuckAt[MAX_SW_PLAYERS];
static int32_t WaitSaid = -1, WaitSaidTic = -1;  // what this machine last said about its own wait
int32_t NetDroppedHere;
static uint64_t LastWatchMs, QuitRequestMs;
static bool LeaveSent;  // the local leave record went out: nothing after it matters to anybody
static void resetleaving(void);
static void restartwaits(void);
static void startlost(int32_t q, const char *why);

// The wall clock in milliseconds: silence is measured in real time, also when a scripted run steps the game clock.
static uint64_t realms(void)
{
    return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static bool inlist(int32_t pnum)
{
    if (pnum < 0 || pnum >= MAX_SW_PLAYERS) return false;
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p])
        if (p == pnum) return true;
    return false;
}

#define FOR_LIST(p) for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p])

static void wr32(uint8_t *d, int32_t v)
{
    const uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) d[i] = (uint8_t)(u >> (8 * i));
}
static int32_t rd32(const uint8_t *s)
{
    return (int32_t)((uint32_t)s[0] | (uint32_t)s[1] << 8 | (uint32_t)s[2] << 16 | (uint32_t)s[3] << 24);
}

// A name field of a packet: the text must end inside the field.
static bool takename(char *dest, size_t size, const uint8_t *field, size_t fieldlen)
{
    const void *nul = std::memchr(field, 0, fieldlen);
    if (!nul) return false;
    std::snprintf(dest, size, "%s", (const char *)field);
    return true;
}

static void upcase(char *s)
{
    for (; *s; s++) *s = (char)std::toupper((unsigned char)*s);
}

static void refuse(int32_t pnum, const uint8_t *packet, int32_t len, const char *why)
{
    initprintf("getpackets(): refused packet %d (%d bytes) from player %d: %s\n", len > 0 ? packet[0] : -1, len, pnum,
               why);
}

// ---------------------------------------------------------------------------------------------------------------
// Sending and receiving, with the packet log

static void logcontents(const uint8_t *buf, int32_t len)
{
    std::string line = "Contents:";
    char hex[4];
    for (int32_t i = 0; i < len; i++) {
        std::snprintf(hex, sizeof(hex), " %02x", buf[i]);
        line += hex;
        // The log takes lines of a bounded size: a long packet continues on the next line.
        if (line.size() > 900) {
            initprintf("%s\n", line.c_str());
            line.clear();
        }
    }
    initprintf("%s\n", line.c_str());
}

void netsendpacket(int32_t ind, const uint8_t *buf, int32_t len)
{
    if (len <= 0) return;
    sendpacket(ind, buf, len);
    if (!NetPacketLog) return;
    initprintf("netsendpacket() sends normal to %d\n", ind);
    logcontents(buf, len);
}

void netbroadcastpacket(const uint8_t *buf, int32_t len)
{
    if (len <= 0) return;
    FOR_LIST(p)
    {
        if (p == myconnectindex) continue;
        sendpacket(p, buf, len);
        if (NetPacketLog) initprintf("netsendpacket() sends normal to %d\n", p);
    }
    if (NetPacketLog) logcontents(buf, len);
}

int32_t netgetpacket(int32_t *ind, uint8_t *buf)
{
    const int32_t len = getpacket(ind, buf);
    if (len > 0 && NetPacketLog) {
        initprintf("netgetpacket() gets normal from %d\n", *ind);
        logcontents(buf, len);
    }
    return len;
}

void SendBroadcastPacket(const uint8_t *data, int32_t len)
{
    if (!CommEnabled || numplayers < 2) return;
    netbroadcastpacket(data, len);
}

// ---------------------------------------------------------------------------------------------------------------
// Delta coding of input records

int32_t EncodeBits(const InputPacketRec *rec, const InputPacketRec *prev, uint8_t *out)
{
    uint8_t flags = 0;
    int32_t n = 1;
    if (rec->vel != prev->vel) {
        flags |= 0x01;
        out[n++] = (uint8_t)((uint16_t)rec->vel & 0xff);
        out[n++] = (uint8_t)((uint16_t)rec->vel >> 8);
    }
    if (rec->svel != prev->svel) {
        flags |= 0x02;
        out[n++] = (uint8_t)((uint16_t)rec->svel & 0xff);
        out[n++] = (uint8_t)((uint16_t)rec->svel >> 8);
    }
    if (rec->angvel != prev->angvel) {
        flags |= 0x04;
        out[n++] = (uint8_t)rec->angvel;
    }
    if (rec->aimvel != prev->aimvel) {
        flags |= 0x08;
        out[n++] = (uint8_t)rec->aimvel;
    }
    for (int i = 0; i < 4; i++) {
        const uint8_t b = (uint8_t)(rec->bits >> (8 * i)), pb = (uint8_t)(prev->bits >> (8 * i));
        if (b != pb) {
            flags |= (uint8_t)(0x10 << i);
            out[n++] = b;
        }
    }
    out[0] = flags;
    return n;
}

int32_t DecodeBits(InputPacketRec *rec, const InputPacketRec *prev, const uint8_t *in, int32_t len)
{
    if (len < 1) return -1;
    const uint8_t flags = in[0];
    int32_t need = 1;
    if (flags & 0x01) need += 2;
    if (flags & 0x02) need += 2;
    if (flags & 0x04) need++;
    if (flags & 0x08) need++;
    for (int i = 0; i < 4; i++)
        if (flags & (0x10 << i)) need++;
    if (need > len) return -1;

    InputPacketRec r = *prev;
    int32_t n = 1;
    if (flags & 0x01) {
        r.vel = (int16_t)(uint16_t)(in[n] | in[n + 1] << 8);
        n += 2;
    }
    if (flags & 0x02) {
        r.svel = (int16_t)(uint16_t)(in[n] | in[n + 1] << 8);
        n += 2;
    }
    if (flags & 0x04) r.angvel = (int8_t)in[n++];
    if (flags & 0x08) r.aimvel = (int8_t)in[n++];
    for (int i = 0; i < 4; i++)
        if (flags & (0x10 << i)) { r.bits = (r.bits & ~(0xffu << (8 * i))) | (uint32_t)in[n++] << (8 * i); }
    *rec = r;
    return n;
}

// ---------------------------------------------------------------------------------------------------------------
// Movement packets, lag and the clock

static int32_t clampbyte(int32_t v) { return v < -128 ? -128 : v > 127 ? 127 : v; }

void SendMovePacket(void)
{
    if (!CommEnabled || numplayers < 2) return;
    const int32_t me = myconnectindex;
    PlayerRec *pp = &Player[me];
    const int32_t e = pp->MoveFifoEnd;
    if (LeaveSent) {
        movefifosendplc = e;
        return;
    }
    if (pp->InputFifo[(e - 1) & (MOVEFIFOSIZ - 1)].bits & SK_QUIT_GAME) LeaveSent = true;

    int32_t n = 0;
    packbuf[n++] = PACKET_TYPE_MOVEMENT;
    if (((e - 1) & 31) == 0 && me == TimingHead) {
        for (int32_t i = 0; i < TimingCount; i++) {
            const int32_t p = TimingOrder[i];
            if (p != me) packbuf[n++] = (uint8_t)(int8_t)(inlist(p) ? clampbyte(Player[p].NetMinLag) : 0);
        }
    }
    n += EncodeBits(&pp->InputFifo[(e - 1) & (MOVEFIFOSIZ - 1)], &pp->InputFifo[(e - 2) & (MOVEFIFOSIZ - 1)],
                    packbuf + n);
    const int32_t nbytes = SyncByteCount();
    for (int32_t k = 0; k < 4 && syncvaltail < pp->SyncValHead; k++, syncvaltail++) {
        std::memcpy(packbuf + n, pp->SyncVal[syncvaltail & 1023], (size_t)nbytes);
        n += nbytes;
    }
    netbroadcastpacket(packbuf, n);
    movefifosendplc = e;

    // The lag of every other player's input behind ours, and the jitter buffer that covers it.
    FOR_LIST(p)
    {
        if (p == me || LostFrozen[p] || SilentLogged[p]) continue;
        const int32_t lag = e - Player[p].MoveFifoEnd - 1;
        if (lag < Player[p].NetMinLag) Player[p].NetMinLag = lag;
        if (lag > mymaxlag) mymaxlag = lag;
    }
    if (((e - 1) & 31) != 0) return;

    int32_t d = mymaxlag - bufferjitter;
    mymaxlag = 0;
    if (d > 0) bufferjitter += (d + 2) >> 2;
    if (d < 0) bufferjitter -= (2 - d) >> 2;

    // Every machine keeps its clock near the first player's: the lag the first player saw of us against
    // the lag we see of it.
    if (me != TimingHead && inlist(TimingHead) && Player[TimingHead].NetMinLag != 0x7FFFFFFF) {
        d = Player[TimingHead].NetMinLag - otherminlag;
        if (std::abs(d) > 2) {
            int32_t step;
            if (std::abs(d) < 9) step = d > 0 ? 1 : -1;
            else step = d / 2;
            totalclock -= 3 * step;
            otherminlag += step;
        }
    }
    FOR_LIST(p) Player[p].NetMinLag = 0x7FFFFFFF;
}

// Movement packet 17 from player pnum; false when refused.
static bool movementpacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (pnum == myconnectindex) {
        refuse(pnum, packet, len, "movement of the local player");
        return false;
    }
    // A player being dropped: the survivors agreed on where its input ends.
    if (LostFrozen[pnum]) return false;
    PlayerRec *pp = &Player[pnum];
    const int32_t e = pp->MoveFifoEnd;
    const int32_t mpp = MovesPerPacket > 0 ? MovesPerPacket : 1;
    // A queue that would overwrite records not yet simulated: the sender is no player of this game.
    if (e + mpp - movefifoplc > MOVEFIFOSIZ) {
        refuse(pnum, packet, len, "input queue full");
        return false;
    }
    int32_t pos = 1;
    if ((e & 31) == 0 && pnum == TimingHead) {
        int32_t at = 0;
        for (int32_t i = 0; i < TimingCount; i++) {
            const int32_t p = TimingOrder[i];
            if (p == pnum) continue;
            if (pos + at >= len) {
                refuse(pnum, packet, len, "timing report cut short");
                return false;
            }
            if (p == myconnectindex) otherminlag = (int8_t)packet[pos + at];
            at++;
        }
        pos += at;
    }
    InputPacketRec *fifo = pp->InputFifo;
    const int32_t used =
        DecodeBits(&fifo[e & (MOVEFIFOSIZ - 1)], &fifo[(e - 1) & (MOVEFIFOSIZ - 1)], packet + pos, len - pos);
    if (used < 0) {
        refuse(pnum, packet, len, "input record cut short");
        return false;
    }
    pos += used;
    pp->MoveFifoEnd++;
    for (int32_t i = 1; i < mpp; i++) {
        fifo[pp->MoveFifoEnd & (MOVEFIFOSIZ - 1)] = fifo[(pp->MoveFifoEnd - 1) & (MOVEFIFOSIZ - 1)];
        pp->MoveFifoEnd++;
    }
    GetSyncInfoFromPacket(packet, len, &pos, pnum);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The other packets

void MakeNewGamePacket(uint8_t out[NEW_GAME_PACKET_SIZE])
{
    std::memset(out, 0, NEW_GAME_PACKET_SIZE);
    out[0] = PACKET_TYPE_NEW_GAME;
    out[2] = gs.AutoAim ? 1 : 0;
    out[3] = (uint8_t)(gs.NetLevel + 1);
    out[5] = (uint8_t)(int8_t)(gs.NetMonsters - 1);
    out[6] = (uint8_t)gs.NetGameType;
    out[7] = gs.NetHurtTeammate ? 1 : 0;
    out[8] = gs.NetSpawnMarkers ? 1 : 0;
    out[9] = gs.NetTeamPlay ? 1 : 0;
    out[10] = (uint8_t)gs.NetKillLimit;
    out[11] = (uint8_t)gs.NetTimeLimit;
    out[12] = gs.NetNuke ? 1 : 0;
}

const char *NewGamePacketFault(const uint8_t *p, int32_t len)
{
    if (len < NEW_GAME_PACKET_SIZE) return "too short";
    if (p[3] < 1 || p[3] > 28) return "level out of range";
    if ((int8_t)p[5] < -1 || (int8_t)p[5] > 3) return "skill out of range";
    if (p[6] > 2) return "game type out of range";
    if (p[10] > 10) return "kill limit out of range";
    if (p[11] > 8) return "time limit out of range";
    static const int switches[] = {2, 7, 8, 9, 12};
    for (int i : switches)
        if (p[i] > 1) return "switch not 0 or 1";
    return nullptr;
}

void NetRulesFromNewGame(const uint8_t p[NEW_GAME_PACKET_SIZE])
{
    gNet.AutoAim = p[2];
    Level = p[3];
    Skill = (int8_t)p[5];
    gNet.HurtTeammate = p[7];
    gNet.SpawnMarkers = p[8];
    gNet.TeamPlay = p[9];
    gNet.KillGoal = p[10] * 10;
    gNet.TimeLimit = TimeLimitTable[p[11] <= 8 ? p[11] : 0] * 7200;
    gNet.Nuke = p[12];
    gNet.GameType = (int16_t)(p[6] + 1);
    gNet.NoRespawn = 0;
    if (gNet.GameType == 2) {
        gNet.GameType = MULTI_GAME_COMMBAT;
        gNet.NoRespawn = 1;
    }
    if (ShortGameMode) {
        gNet.TimeLimit /= 2;
        gNet.KillGoal /= 10;
    }
    gNet.TimeLeft = gNet.TimeLimit;
}

// Sets a player's team colour on its body and the body's actor record.
static void setbodycolour(PlayerRec *pp, uint8_t colour)
{
    pp->TeamColor = colour;
    const int16_t s = pp->PlayerSprite;
    if (s < 0 || s >= MAXSPRITES) return;
    sprite[s].pal = (uint8_t)(colour + 16);
    if (User[s]) User[s]->spal = (uint8_t)(colour + 16);
}

static void damagerow(int32_t row, int32_t out[DMGF_COUNT])
{
    const DamageDataRec &d = DamageData[row];
    out[DMGF_LO] = d.damage_lo;
    out[DMGF_HI] = d.damage_hi;
    out[DMGF_RADIUS] = (int32_t)d.radius;
    out[DMGF_MAXAMMO] = d.max_ammo;
    out[DMGF_MINAMMO] = d.min_ammo;
    out[DMGF_WPICKUP] = d.weapon_pickup;
    out[DMGF_APICKUP] = d.ammo_pickup;
}

// Packet 37: [37] [first row] [rows] and per row lo, hi (int16), radius (int32), max, min ammo, weapon and ammo
// pickups (int16).
static void damagetablepacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (len < 3) {
        refuse(pnum, packet, len, "too short");
        return;
    }
    const int32_t first = packet[1], rows = packet[2];
    if (rows < 1 || rows > DMG_ROWS_PER_PACKET || first + rows > DMG_MAX || len != 3 + rows * DMG_ROW_BYTES) {
        refuse(pnum, packet, len, "damage rows out of range");
        return;
    }
    for (int32_t r = 0; r < rows; r++) {
        const uint8_t *b = packet + 3 + r * DMG_ROW_BYTES;
        int32_t *f = PeerDamage[pnum][first + r];
        f[DMGF_LO] = (int16_t)(uint16_t)(b[0] | b[1] << 8);
        f[DMGF_HI] = (int16_t)(uint16_t)(b[2] | b[3] << 8);
        f[DMGF_RADIUS] = rd32(b + 4);
        f[DMGF_MAXAMMO] = (int16_t)(uint16_t)(b[8] | b[9] << 8);
        f[DMGF_MINAMMO] = (int16_t)(uint16_t)(b[10] | b[11] << 8);
        f[DMGF_WPICKUP] = (int16_t)(uint16_t)(b[12] | b[13] << 8);
        f[DMGF_APICKUP] = (int16_t)(uint16_t)(b[14] | b[15] << 8);
        PeerDamageRows[pnum] |= 1ull << (first + r);
    }
}

// Packet 40: [40] [dropped player] [int32 its queue end at the sender].
static void lostpacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (len != 6 || packet[1] >= MAX_SW_PLAYERS || packet[1] == pnum) {
        refuse(pnum, packet, len, len != 6 ? "not 6 bytes" : "player out of range");
        return;
    }
    const int32_t q = packet[1], end = rd32(packet + 2);
    if (q == myconnectindex) {
        // A player this machine is dropping (or dropped) itself speaks for the others only when this machine has
        // nobody left: then it was this one that was cut off from everybody.
        if (NetDroppedHere) return;
        if (!inlist(pnum) || LostFrozen[pnum]) {
            bool alone = true;
            FOR_LIST(p)
            {
                if (p != myconnectindex && !LostFrozen[p]) alone = false;
            }
            if (!alone) return;
        }
        initprintf("net: player %d says the other players dropped this machine from the game\n", pnum);
        adduserquote("The other players dropped this machine.");
        NetDroppedHere = 1;
        ready2send = 0;
        QuitFlag = 1;
        return;
    }
    if (!inlist(q)) {
        // Already gone here (it left while this machine was still in the start handshake): the sender still waits for
        // a word from every player, so it gets where the queue stood.
        if (PlayerGone[q] && inlist(pnum)) {
            uint8_t answer[6] = {PACKET_TYPE_PLAYER_LOST, (uint8_t)q};
            wr32(answer + 2, Player[q].MoveFifoEnd);
            netsendpacket(pnum, answer, 6);
        }
        return;
    }
    if (end < 0 || end < movefifoplc - MOVEFIFOSIZ || end > Player[q].MoveFifoEnd + MOVEFIFOSIZ) {
        refuse(pnum, packet, len, "queue end out of range");
        return;
    }
    startlost(q, "another player dropped it");
    LostReport[q][pnum] = end;
}

// Packet 41: [41] [dropped player] [int32 first tic] [count] and count raw input records of 12 bytes.
static void lostinputpacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (len < 7 || packet[1] >= MAX_SW_PLAYERS || packet[6] > 16 || len != 7 + 12 * packet[6]) {
        refuse(pnum, packet, len, "malformed dropped player's input");
        return;
    }
    const int32_t q = packet[1], start = rd32(packet + 2), count = packet[6];
    if (!inlist(q) || !LostFrozen[q] || LostDone[q]) return;
    PlayerRec *pp = &Player[q];
    for (int32_t i = 0; i < count; i++) {
        const int32_t t = start + i;
        if (t < pp->MoveFifoEnd) continue;
        if (t > pp->MoveFifoEnd || t - movefifoplc >= MOVEFIFOSIZ) break;
        const uint8_t *b = packet + 7 + 12 * i;
        InputPacketRec r{};
        r.vel = (int16_t)(uint16_t)(b[0] | b[1] << 8);
        r.svel = (int16_t)(uint16_t)(b[2] | b[3] << 8);
        r.angvel = (int8_t)b[4];
        r.aimvel = (int8_t)b[5];
        r.pad[0] = b[6];
        r.pad[1] = b[7];
        r.bits = (uint32_t)rd32(b + 8);
        pp->InputFifo[t & (MOVEFIFOSIZ - 1)] = r;
        pp->MoveFifoEnd++;
    }
}

int32_t HandlePacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (len <= 0) return 0;
    if (!inlist(pnum)) {
        // What a player sent before its leave reached it arrives late, and means nothing any more; except the word
        // that it dropped this machine, which tells a machine left on its own that it was the one cut off.
        if (pnum >= 0 && pnum < MAX_SW_PLAYERS && (PlayerGone[pnum] || pnum < OrigCommPlayers)) {
            if (packet[0] == PACKET_TYPE_PLAYER_LOST && len == 6 && packet[1] == myconnectindex)
                lostpacket(pnum, packet, len);
            return 0;
        }
        refuse(pnum, packet, len, "sender is not in the game");
        return 0;
    }
    PlayerRec *pp = &Player[pnum];
    switch (packet[0]) {
    case PACKET_TYPE_MESSAGE: {
        if (len < 2 || !std::memchr(packet + 1, 0, (size_t)(len - 1))) {
            refuse(pnum, packet, len, "text does not end inside the packet");
            return 0;
        }
        PlayerRec *me = &Player[myconnectindex];
        PlaySound(504, &me->PosX, &me->PosY, &me->PosZ, 8);
        adduserquote((const char *)packet + 1);
        return 0;
    }
    case PACKET_TYPE_MOVEMENT: movementpacket(pnum, packet, len); return 0;
    case PACKET_TYPE_NEW_GAME: {
        if (const char *why = NewGamePacketFault(packet, len)) {
            refuse(pnum, packet, len, why);
            return 0;
        }
        NetRulesFromNewGame(packet);
        ready2send = 0;
        ExitLevel = 1;
        NewGame = 1;
        DemoInitOnce = 0;
        ResetMenuInput();
        return 0;
    }
    case PACKET_TYPE_PLAYER_OPTIONS: {
        char name[32];
        if (len < 35 || !takename(name, sizeof(name), packet + 3, 32)) {
            refuse(pnum, packet, len, len < 35 ? "too short" : "name does not end inside its field");
            return 0;
        }
        if (packet[1]) pp->Flags |= P_RUN_LOCK;
        else pp->Flags &= ~P_RUN_LOCK;
        setbodycolour(pp, packet[2] <= 7 ? packet[2] : 0);
        std::memcpy(pp->PlayerName, name, sizeof(pp->PlayerName));
        return 0;
    }
    case PACKET_TYPE_RTS:
        if (len < 2) {
            refuse(pnum, packet, len, "too short");
            return 0;
        }
        PlaySoundRTS(packet[1]);
        return 0;
    case PACKET_TYPE_SIM_OPTIONS:
        if (len < 6 + SIMOPT_COUNT) {
            refuse(pnum, packet, len, "too short");
            return 0;
        }
        std::memcpy(SimOptions[pnum], packet + 1, SIMOPT_COUNT);
        SimMapCrc[pnum] = (uint32_t)rd32(packet + 1 + SIMOPT_COUNT);
        if (!takename(SimMap[pnum], sizeof(SimMap[pnum]), packet + 5 + SIMOPT_COUNT,
                      (size_t)(len - 5 - SIMOPT_COUNT))) {
            refuse(pnum, packet, len, "map name does not end inside the packet");
            return 0;
        }
        SimOptionsKnown[pnum] = 1;
        return 0;
    case PACKET_TYPE_MENU_LEVEL_QUIT: PlayerQuitMenuLevel = (int16_t)pnum; return 0;
    case PACKET_TYPE_NAME_CHANGE: {
        char name[32];
        if (len < 33 || !takename(name, sizeof(name), packet + 1, 32)) {
            refuse(pnum, packet, len, len < 33 ? "too short" : "name does not end inside its field");
            return 0;
        }
        std::memcpy(pp->PlayerName, name, sizeof(pp->PlayerName));
        SetRedrawScreen(&Player[myconnectindex]);
        return 0;
    }
    case PACKET_TYPE_VERSION:
        if (len < 5) {
            refuse(pnum, packet, len, "too short");
            return 0;
        }
        NetVersionPacket(pnum, packet, len);
        return 0;
    case PACKET_TYPE_PLAYER_READY: pp->ReadyFlag++; return 1;
    case PACKET_TYPE_DAMAGE_TABLE: damagetablepacket(pnum, packet, len); return 0;
    case PACKET_TYPE_PLAYER_LOST: lostpacket(pnum, packet, len); return 0;
    case PACKET_TYPE_LOST_INPUT: lostinputpacket(pnum, packet, len); return 0;
    case PACKET_TYPE_WAITING:
        if (len != 6 || (packet[1] >= MAX_SW_PLAYERS && packet[1] != 255)) {
            refuse(pnum, packet, len, len != 6 ? "not 6 bytes" : "player out of range");
            return 0;
        }
        StuckAt[pnum] = packet[1] == 255 ? -1 : rd32(packet + 2);
        return 0;
    default:  // 127, 255 and unknown types carry nothing
        return 0;
    }
}

void getpackets(void)
{
    sampletimer();
    if (!CommEnabled) return;
    int32_t other = 0, len;
    while ((len = netgetpacket(&other, packbuf)) > 0)
        if (HandlePacket(other, packbuf, len)) break;
}

// ---------------------------------------------------------------------------------------------------------------
// The level handshake

// The timing report's sender and layout from the players in the game now (before the level's first tic only).
static void timinglayout(void)
{
    TimingHead = connecthead;
    TimingCount = 0;
    FOR_LIST(p) TimingOrder[TimingCount++] = p;
}

// The players that have not reached the local ready count, for the give-up message.
static std::string missingplayers(void)
{
    std::string s;
    FOR_LIST(p)
    {
        if (Player[p].ReadyFlag >= Player[myconnectindex].ReadyFlag) continue;
        char one[64];
        std::snprintf(one, sizeof(one), "%s%d (%s)", s.empty() ? "" : ", ", p,
                      Player[p].PlayerName[0] ? Player[p].PlayerName : "no name yet");
        s += one;
    }
    return s;
}

void waitforeverybody(void)
{
    if (!CommEnabled || numplayers < 2) return;
    const int32_t me = myconnectindex;
    initprintf("waitforeverybody() #%d\n", Player[me].ReadyFlag + 1);
    const uint8_t ready[2] = {PACKET_TYPE_PLAYER_READY, (uint8_t)(Player[me].ReadyFlag + 1)};
    netbroadcastpacket(ready, 2);
    Player[me].ReadyFlag++;

    uint64_t lastprogress = getticks();
    int64_t lastsum = -1;
    // A machine that dies here says nothing: one silent for the drop time is taken out as if it had left, so the
    // others start without it (one that already passed this point drops it in play, at a tic all agree on).
    uint32_t heard[MAX_SW_PLAYERS];
    uint64_t heardms[MAX_SW_PLAYERS];
    for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) {
        heard[p] = mmulti_heardfrom(p);
        heardms[p] = realms();
    }
    uint64_t lastlook = realms();
    for (;;) {
        if (PlayerQuitMenuLevel >= 0) {
            MenuCommPlayerQuit(PlayerQuitMenuLevel);
            PlayerQuitMenuLevel = -1;
            // No tic is played before every machine has passed this point with the same players, so the timing
            // report follows the list they start with.
            timinglayout();
        }
        handleevents();
        getpackets();

        const uint64_t nowms = realms();
        if (nowms - lastlook > 1000)  // this machine itself was held up: nobody's silence counts for that time
            for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) heardms[p] = nowms;
        lastlook = nowms;
        int32_t gone = -1;
        FOR_LIST(p)
        {
            if (p == me) continue;
            if (mmulti_heardfrom(p) != heard[p]) {
                heard[p] = mmulti_heardfrom(p);
                heardms[p] = nowms;
            } else if (nowms - heardms[p] >= (uint64_t)NetDropSeconds * 1000u && gone < 0) {
                gone = p;
            }
        }
        if (gone >= 0) {
            initprintf("waitforeverybody(): no word from player %d (%s) for %d seconds; it is taken out\n", gone,
                       Player[gone].PlayerName[0] ? Player[gone].PlayerName : "no name yet", NetDropSeconds);
            MenuCommPlayerQuit(gone);
            timinglayout();
            if (numplayers < 2) {
                TerminateGame();
                std::fprintf(stderr, "Every other player is gone: the network game cannot start.\n");
                std::exit(1);
            }
        }

        bool all = true;
        int64_t sum = 0;
        FOR_LIST(p)
        {
            sum += Player[p].ReadyFlag;
            if (Player[p].ReadyFlag < Player[me].ReadyFlag) all = false;
        }
        if (all) return;

        if (quitevent || (wfe_ExitCallback && wfe_ExitCallback())) {
            const uint8_t quit[1] = {PACKET_TYPE_MENU_LEVEL_QUIT};
            netbroadcastpacket(quit, 1);
            TerminateGame();
            std::exit(0);
        }
        // Nobody getting ready for a minute: a machine has gone for good, so waiting longer helps nobody.
        const uint64_t now = getticks();
        if (sum != lastsum) {
            lastsum = sum;
            lastprogress = now;
        } else if (now - lastprogress > (uint64_t)wfe_TimeoutSeconds * 1000u) {
            const std::string missing = missingplayers();
            initprintf("waitforeverybody(): gave up after %d seconds without progress; missing: %s\n",
                       wfe_TimeoutSeconds, missing.c_str());
            TerminateGame();
            std::fprintf(stderr, "Gave up waiting for the other players; missing: %s\n", missing.c_str());
            std::exit(1);
        }
        usleep(1000);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Versions, options and names

void SendMessage(int32_t pnum, const char *text)
{
    if (!CommEnabled || numplayers < 2 || !text) return;
    // One message of the transport holds the type byte, the text and its end.
    uint8_t buf[MMULTI_MAXMESSAGE];
    size_t n = std::strlen(text);
    if (n > MMULTI_MAXMESSAGE - 2) n = MMULTI_MAXMESSAGE - 2;
    buf[0] = PACKET_TYPE_MESSAGE;
    std::memcpy(buf + 1, text, n);
    buf[1 + n] = 0;
    netsendpacket(pnum, buf, (int32_t)n + 2);
}

void SendVersion(int32_t version)
{
    Player[myconnectindex].PlayerVersion = version;
    if (!CommEnabled || numplayers < 2) return;
    uint8_t packet[5] = {PACKET_TYPE_VERSION};
    wr32(packet + 1, version);
    netbroadcastpacket(packet, (int32_t)sizeof(packet));
}

void NetVersionPacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (pnum < 0 || pnum >= MAX_SW_PLAYERS || !packet || len < 5 || packet[0] != PACKET_TYPE_VERSION) return;
    Player[pnum].PlayerVersion = rd32(packet + 1);
}

// Another version only warns: the game goes on (and the sync check shows when the machines drift apart).
void CheckVersion(int32_t version)
{
    if (!CommEnabled || numplayers < 2) return;
    static const char text[] = "You cannot play with different versions!";
    FOR_LIST(p)
    {
        if (p == myconnectindex || Player[p].PlayerVersion == version) continue;
        initprintf("CheckVersion(): player %d has version %d, expecting %d\n", p, Player[p].PlayerVersion, version);
        for (int i = 0; i < 6; i++) adduserquote(text);
        if (Player[p].PlayerVersion == 0)
            for (int i = 0; i < 6; i++) SendMessage(p, text);
    }
}

static void localsimoptions(uint8_t out[SIMOPT_COUNT])
{
    out[SIMOPT_MOVES] = (uint8_t)MovesPerPacket;
    out[SIMOPT_SYNCBYTES] = (uint8_t)NumSyncBytes;
    out[SIMOPT_SHORT] = ShortGameMode ? 1 : 0;
    out[SIMOPT_CHEAT] = ArgCheat ? 1 : 0;
    out[SIMOPT_MONST] = DebugActor ? 1 : 0;
    out[SIMOPT_LEVEL] = (uint8_t)Level;
    out[SIMOPT_SKILL] = (uint8_t)Skill;
    // The -autonet values as the settings take them (out-of-range values are brought into range there).
    static const int32_t automax[10] = {2, 27, 4, 1, 1, 1, 10, 8, 7, 1};
    static const int32_t autoat[10] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 8};
    out[SIMOPT_AUTONET] = AutoNet ? 1 : 0;
    for (int i = 0; i < 10; i++) {
        if (autoat[i] < 0) continue;  // the colour is each player's own
        const int32_t v = AutoNet ? (Auto[i] < 0 ? 0 : Auto[i] > automax[i] ? automax[i] : Auto[i]) : 0;
        out[SIMOPT_AUTO_TYPE + autoat[i]] = (uint8_t)v;
    }
    out[SIMOPT_RULE_TYPE] = (uint8_t)gNet.GameType;
    out[SIMOPT_RULE_TEAMS] = gNet.TeamPlay;
    out[SIMOPT_RULE_HURT] = gNet.HurtTeammate;
    out[SIMOPT_RULE_KILLS] = (uint8_t)std::min<int32_t>(std::max<int32_t>(gNet.KillGoal, 0), 255);
    out[SIMOPT_RULE_TIME] = (uint8_t)std::min<int32_t>(std::max<int32_t>(gNet.TimeLimit / 3600, 0), 255);
    out[SIMOPT_RULE_NUKE] = gNet.Nuke;
    out[SIMOPT_RULE_MARKERS] = gNet.SpawnMarkers;
    out[SIMOPT_RULE_NORESPAWN] = gNet.NoRespawn;
    out[SIMOPT_RULE_AUTOAIM] = gNet.AutoAim ? 1 : 0;
}

// The CRC-32 of the current map file's contents, as the group-file layer finds it; 0 when it cannot be read (the
// load itself would have failed first). Two maps of one name whose contents differ play different worlds.
static uint32_t localmapcrc(void)
{
    if (!LevelName[0]) return 0;
    // A user map named with its folder is opened as written, as the load did.
    const int32_t oldmode = pathsearchmode;
    if (LevelName[0] == '/') pathsearchmode = 1;
    const int32_t h = kopen4load(LevelName, KOPEN_DISKFIRST);
    pathsearchmode = oldmode;
    if (h < 0) return 0;
    uint32_t crc;
    crc32init(&crc);
    uint8_t buf[4096];
    int32_t n;
    while ((n = kread(h, buf, (int32_t)sizeof(buf))) > 0) crc32block(&crc, buf, (uint32_t)n);
    kclose(h);
    return crc32finish(&crc);
}

// The map's file name without its folders: the machines may keep the same map in different places.
static void localmap(char out[SIMOPT_MAPLEN])
{
    const char *name = LevelName, *slash = std::strrchr(LevelName, '/');
    if (slash) name = slash + 1;
    size_t n = std::strlen(name);
    if (n > SIMOPT_MAPLEN - 1) n = SIMOPT_MAPLEN - 1;
    std::memcpy(out, name, n);
    out[n] = 0;
    upcase(out);
}

static void senddamagetable(void)
{
    for (int32_t first = 0; first < DMG_MAX; first += DMG_ROWS_PER_PACKET) {
        const int32_t rows = DMG_MAX - first < DMG_ROWS_PER_PACKET ? DMG_MAX - first : DMG_ROWS_PER_PACKET;
        uint8_t packet[3 + DMG_ROWS_PER_PACKET * DMG_ROW_BYTES] = {PACKET_TYPE_DAMAGE_TABLE, (uint8_t)first,
                                                                   (uint8_t)rows};
        for (int32_t r = 0; r < rows; r++) {
            int32_t f[DMGF_COUNT];
            damagerow(first + r, f);
            uint8_t *b = packet + 3 + r * DMG_ROW_BYTES;
            const int32_t sizes[DMGF_COUNT] = {2, 2, 4, 2, 2, 2, 2};
            int32_t at = 0;
            for (int32_t i = 0; i < DMGF_COUNT; i++)
                for (int32_t k = 0; k < sizes[i]; k++) b[at++] = (uint8_t)((uint32_t)f[i] >> (8 * k));
        }
        netbroadcastpacket(packet, 3 + rows * DMG_ROW_BYTES);
    }
}

// The first field of the damage table in which player p differs from this machine, as a line; empty when none.
static std::string damagedifference(int32_t p)
{
    for (int32_t r = 0; r < DMG_MAX; r++) {
        if (!(PeerDamageRows[p] >> r & 1)) return "player " + std::to_string(p) + " did not report its damage table\n";
        int32_t mine[DMGF_COUNT];
        damagerow(r, mine);
        for (int32_t i = 0; i < DMGF_COUNT; i++) {
            if (PeerDamage[p][r][i] == mine[i]) continue;
            const char *weapon =
                DamageData[r].weapon_name && DamageData[r].weapon_name[0] ? DamageData[r].weapon_name : "";
            char line[200];
            std::snprintf(line, sizeof(line),
                          "player %d has another damage table: %s%s%s%s field %s is %d there, %d on this machine\n", p,
                          DamageDataNames[r] ? DamageDataNames[r] : "row", weapon[0] ? " (" : "", weapon,
                          weapon[0] ? ")" : "", DamageFieldNames[i], PeerDamage[p][r][i], mine[i]);
            return line;
        }
    }
    return "";
}

// The others' reports may arrive before this machine sends its own (packets are read while a level loads), so
// they are forgotten only once compared.
void SendSimOptions(void)
{
    if (!CommEnabled || numplayers < 2) return;
    uint8_t packet[5 + SIMOPT_COUNT + SIMOPT_MAPLEN] = {PACKET_TYPE_SIM_OPTIONS};
    localsimoptions(packet + 1);
    wr32(packet + 1 + SIMOPT_COUNT, (int32_t)localmapcrc());
    char map[SIMOPT_MAPLEN];
    localmap(map);
    const size_t n = std::strlen(map);
    std::memcpy(packet + 5 + SIMOPT_COUNT, map, n + 1);
    netbroadcastpacket(packet, (int32_t)(5 + SIMOPT_COUNT + n + 1));
    senddamagetable();
}

// Machines whose simulation settings differ drift apart from the first tic, so the game does not start.
void CheckSimOptions(void)
{
    if (!CommEnabled || numplayers < 2) return;
    uint8_t mine[SIMOPT_COUNT];
    localsimoptions(mine);
    const uint32_t mapcrc = localmapcrc();
    std::string fault;
    FOR_LIST(p)
    {
        if (p == myconnectindex) continue;
        char line[256];
        if (!SimOptionsKnown[p]) {
            std::snprintf(line, sizeof(line), "player %d did not report its settings\n", p);
            fault += line;
            continue;
        }
        for (int i = 0; i < SIMOPT_COUNT; i++)
            if (SimOptions[p][i] != mine[i]) {
                // Skills are counted from 1 on the command line (-s1 .. -s4), and travel as a signed byte.
                const bool skill = i == SIMOPT_SKILL;
                const int32_t theirs = skill ? (int8_t)SimOptions[p][i] + 1 : SimOptions[p][i];
                const int32_t ours = skill ? (int8_t)mine[i] + 1 : mine[i];
                std::snprintf(line, sizeof(line), "player %d has %s %d, this machine %d\n", p, SimOptionNames[i],
                              theirs, ours);
                fault += line;
            }
        char map[SIMOPT_MAPLEN];
        localmap(map);
        if (std::strcmp(map, SimMap[p]) != 0) {
            std::snprintf(line, sizeof(line), "player %d has map %s, this machine %s\n", p, SimMap[p], map);
            fault += line;
        } else if (SimMapCrc[p] != mapcrc) {
            std::snprintf(line, sizeof(line),
                          "player %d has another map %s: its contents differ (CRC-32 %08x there, %08x on this machine)\n",
                          p, map, SimMapCrc[p], mapcrc);
            fault += line;
        }
        fault += damagedifference(p);
    }
    std::memset(SimOptionsKnown, 0, sizeof(SimOptionsKnown));
    std::memset(PeerDamageRows, 0, sizeof(PeerDamageRows));
    if (fault.empty()) return;
    initprintf("CheckSimOptions(): the players' settings differ:\n%s", fault.c_str());
    TerminateGame();
    std::fprintf(stderr, "The players' game settings differ, so the game cannot start:\n%s", fault.c_str());
    std::exit(1);
}

void InitNetPlayerOptions(void)
{
    const int32_t me = myconnectindex;
    PlayerRec *pp = &Player[me];
    if (!CommPlayerName[0]) std::snprintf(CommPlayerName, sizeof(CommPlayerName), "PLAYER %d", me + 1);
    upcase(CommPlayerName);
    std::snprintf(pp->PlayerName, sizeof(pp->PlayerName), "%s", CommPlayerName);
    setbodycolour(pp, gs.NetColor <= 7 ? gs.NetColor : 0);
    if (!CommEnabled || numplayers < 2) return;
    uint8_t packet[35] = {PACKET_TYPE_PLAYER_OPTIONS};
    packet[1] = gs.AutoRun ? 1 : 0;
    packet[2] = pp->TeamColor;
    std::strncpy((char *)packet + 3, pp->PlayerName, 31);
    netbroadcastpacket(packet, (int32_t)sizeof(packet));
}

void SendMulitNameChange(const char *newname)
{
    if (!CommEnabled || numplayers < 2 || !newname) return;
    PlayerRec *pp = &Player[myconnectindex];
    std::snprintf(CommPlayerName, sizeof(CommPlayerName), "%s", newname);
    upcase(CommPlayerName);
    std::snprintf(pp->PlayerName, sizeof(pp->PlayerName), "%s", CommPlayerName);
    SetRedrawScreen(pp);
    uint8_t packet[33] = {PACKET_TYPE_NAME_CHANGE};
    std::strncpy((char *)packet + 1, pp->PlayerName, 31);
    netbroadcastpacket(packet, (int32_t)sizeof(packet));
}

// ---------------------------------------------------------------------------------------------------------------
// Players leaving

// Takes a player out of the connection list; the view moves on when it showed that player.
static void unlinkplayer(int32_t pnum)
{
    if (screenpeek == pnum) {
        const int32_t next = connectpoint2[pnum] >= 0 ? connectpoint2[pnum] : connecthead;
        screenpeek = (int16_t)(next == pnum ? myconnectindex : next);
    }
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p])
        if (connectpoint2[p] == pnum) {
            connectpoint2[p] = connectpoint2[pnum];
            break;
        }
    mmulti_farewell(pnum);  // the acknowledgement of its last messages, which it waits for
    if (pnum == connecthead) connecthead = connectpoint2[pnum];
    connectpoint2[pnum] = -1;
    if (pnum >= 0 && pnum < MAX_SW_PLAYERS) PlayerGone[pnum] = 1;
    if (CommPlayers > 0) CommPlayers--;
    if (numplayers > 1) numplayers--;
}

int32_t MyCommPlayerQuit(void)
{
    int32_t quitting[MAX_SW_PLAYERS], n = 0;
    FOR_LIST(p)
    {
        if (!(Player[p].Input.bits & SK_QUIT_GAME)) continue;
        quitting[n++] = p;
        if (p != myconnectindex) {
            char line[80];
            std::snprintf(line, sizeof(line), "%s has quit the game.", Player[p].PlayerName);
            adduserquote(line);
        }
    }
    if (n == 0) return 0;

    int32_t result = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t p = quitting[i];
        // Each leaving player's body vanishes in a spray of blood.
        const int16_t s = Player[p].PlayerSprite;
        if (s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS) {
            spriterec *sp = &sprite[s];
            sp->cstat = (int16_t)((sp->cstat | 0x8000) & ~(0x0001 | 0x0100 | 0x4000));
            InitBloodSpray(s, true, -1);
            InitBloodSpray(s, true, -1);
            sp->ang = (int16_t)((sp->ang + 1024) & 2047);
            InitBloodSpray(s, true, -1);
            InitBloodSpray(s, true, -1);
        }
    }
    for (int32_t i = 0; i < n; i++) {
        const int32_t p = quitting[i];
        initprintf("net: player %d (%s) left the game at tic %d\n", p, Player[p].PlayerName, movefifoplc - 1);
        if (p == myconnectindex) {
            ready2send = 0;
            QuitFlag = 1;
            result = 1;
        } else {
            unlinkplayer(p);
        }
    }
    return result;
}

void MenuCommPlayerQuit(int32_t quit_player)
{
    if (!inlist(quit_player) || quit_player == myconnectindex) return;
    char line[80];
    std::snprintf(line, sizeof(line), "%s has quit the game.", Player[quit_player].PlayerName);
    FOR_LIST(p)
    {
        if (p != quit_player && p != myconnectindex) SendMessage(p, line);
    }
    unlinkplayer(quit_player);
}

// The last input and the leave record must reach every other machine, or they wait for it in vain: the links are
// serviced until everything sent is acknowledged, for a few seconds at most (a machine that is gone acknowledges
// nothing). A busy machine may not read its socket for a while, and a datagram it had no room for is lost unless
// sent again.
void ErrorCorrectionQuit(void)
{
    // The others dropped this machine: they need nothing more from it, and do not acknowledge it any more.
    if (!CommEnabled || numplayers < 2 || NetDroppedHere) return;
    const uint64_t start = realms();
    for (int32_t guard = 0; guard < 100000 && mmulti_unacked() > 0; guard++) {
        if (realms() - start > 5000) {
            initprintf("net: %d messages to the other players were never acknowledged\n", mmulti_unacked());
            break;
        }
        mmulti_wait(5);
        handleevents();
        getpackets();
    }
    // Then, as always, eight tics of servicing with a null packet each: the others' last messages get our
    // acknowledgement meanwhile.
    const uint8_t packet[1] = {PACKET_TYPE_NULL_PACKET};
    for (int i = 0; i < 8; i++) {
        const uint64_t until = realms() + 25;
        for (int32_t guard = 0; guard < 1000 && realms() < until; guard++) {
            mmulti_wait(5);
            handleevents();
            getpackets();
        }
        netbroadcastpacket(packet, 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Silent players
//
// A machine that goes away without its leave record (killed, cable pulled) sends nothing more. Every survivor
// notices the silence on its own; after NetDropSeconds it freezes that player's queue and tells the others where
// the queue ends here (packet 40); a survivor told so does the same. Once every survivor has reported, the
// player's input ends at the highest end reported: whoever holds it hands the missing records to the others
// (packet 41), and everybody appends one leave record there, so the player leaves at the same tic everywhere,
// exactly as if it had quit.

static void resetleaving(void)
{
    const uint64_t now = realms();
    for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) {
        PlayerGone[p] = LostFrozen[p] = LostDone[p] = LostSent[p] = SilentLogged[p] = 0;
        for (int32_t r = 0; r < MAX_SW_PLAYERS; r++) LostReport[p][r] = -1;
        HeardCount[p] = mmulti_heardfrom(p);
        HeardMs[p] = now;
    }
    LastWatchMs = now;
    NetWaitingFor = -1;
    LeaveSent = false;
    WaitSaid = WaitSaidTic = -1;
    for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) StuckAt[p] = -1;  // each player says it again when held up
    restartwaits();
}

// Every machine stalls while a drop is settled: the others' input stops through no fault of theirs, so the waits for
// them start again.
static void restartwaits(void)
{
    const uint64_t now = realms();
    for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) {
        OwedEnd[p] = -1;
        OwedMs[p] = now;
        AwaitedLogged[p] = 0;
    }
}

static void startlost(int32_t q, const char *why)
{
    if (!inlist(q) || q == myconnectindex || LostFrozen[q]) return;
    LostFrozen[q] = 1;
    LostSinceMs[q] = realms();
    const int32_t end = Player[q].MoveFifoEnd;
    LostReport[q][myconnectindex] = end;
    initprintf("net: dropping player %d (%s), %s; its input ends at tic %d here\n", q, Player[q].PlayerName, why, end);
    uint8_t packet[6] = {PACKET_TYPE_PLAYER_LOST, (uint8_t)q};
    wr32(packet + 2, end);
    // The dropped machine is told as well: it may only have been cut off or stopped for a while, and must not play on
    // alone once it comes back (its datagrams are still answered for a while after it is taken out).
    FOR_LIST(p)
    {
        if (p != myconnectindex) netsendpacket(p, packet, 6);
    }
    restartwaits();
}

static void sendlostinput(int32_t q, int32_t to, int32_t from, int32_t upto)
{
    const PlayerRec *pp = &Player[q];
    for (int32_t t = from; t < upto;) {
        const int32_t count = upto - t < 16 ? upto - t : 16;
        uint8_t packet[7 + 16 * 12] = {PACKET_TYPE_LOST_INPUT, (uint8_t)q};
        wr32(packet + 2, t);
        packet[6] = (uint8_t)count;
        for (int32_t i = 0; i < count; i++) {
            const InputPacketRec &r = pp->InputFifo[(t + i) & (MOVEFIFOSIZ - 1)];
            uint8_t *b = packet + 7 + 12 * i;
            b[0] = (uint8_t)((uint16_t)r.vel & 0xff);
            b[1] = (uint8_t)((uint16_t)r.vel >> 8);
            b[2] = (uint8_t)((uint16_t)r.svel & 0xff);
            b[3] = (uint8_t)((uint16_t)r.svel >> 8);
            b[4] = (uint8_t)r.angvel;
            b[5] = (uint8_t)r.aimvel;
            b[6] = r.pad[0];
            b[7] = r.pad[1];
            wr32(b + 8, (int32_t)r.bits);
        }
        netsendpacket(to, packet, 7 + 12 * count);
        t += count;
    }
}

// Moves every drop on as far as the reports allow.
static void lostprogress(void)
{
    const int32_t me = myconnectindex;
    for (int32_t q = 0; q < MAX_SW_PLAYERS; q++) {
        if (!LostFrozen[q] || LostDone[q] || !inlist(q)) continue;
        int32_t D = LostReport[q][me];
        bool all = true;
        FOR_LIST(s)
        {
            if (s == q || s == me || LostFrozen[s]) continue;
            if (LostReport[q][s] < 0) all = false;
            else if (LostReport[q][s] > D) D = LostReport[q][s];
        }
        // A report that never comes (its sender went silent too, or left) is not waited for without end.
        if (!all) {
            if (realms() - LostSinceMs[q] < (uint64_t)NetDropSeconds * 1000u) continue;
            initprintf(
                "net: not every player reported where player %d's input ends; going on with the reports at hand\n", q);
        }
        if (!LostSent[q]) {
            LostSent[q] = 1;
            int32_t holder = -1;
            FOR_LIST(s)
            {
                if (s != q && !LostFrozen[s] && LostReport[q][s] == D) {
                    holder = s;
                    break;
                }
            }
            if (holder == me) FOR_LIST(s)
                {
                    if (s == q || s == me || LostFrozen[s] || LostReport[q][s] >= D) continue;
                    // It waits at its report, so a whole queue of records fits (a player that owed a record while
                    // heard may be two queues' worth of sampling behind the others, 200 tics).
                    if (D - LostReport[q][s] >= MOVEFIFOSIZ) {
                        initprintf("net: player %d is %d records short of player %d's input; cannot help\n", s,
                                   D - LostReport[q][s], q);
                        continue;
                    }
                    sendlostinput(q, s, LostReport[q][s], D);
                }
        }
        PlayerRec *pp = &Player[q];
        if (pp->MoveFifoEnd != D) continue;
        // The leave: the last record again, with the leave bit.
        InputPacketRec r = pp->InputFifo[(D - 1) & (MOVEFIFOSIZ - 1)];
        r.bits |= SK_QUIT_GAME;
        pp->InputFifo[D & (MOVEFIFOSIZ - 1)] = r;
        pp->MoveFifoEnd = D + 1;
        LostDone[q] = 1;
        initprintf("net: player %d (%s) is dropped at tic %d\n", q, pp->PlayerName, D);
        // The wait made every queue look late: the jitter buffer starts afresh instead of holding that delay.
        bufferjitter = 1;
        mymaxlag = 0;
        restartwaits();
    }
}

bool NetQuitRequest(void)
{
    if (!CommEnabled || numplayers < 2 || !ready2send) return false;
    if (!MultiPlayQuitFlag) initprintf("net: leaving the game\n");
    MultiPlayQuitFlag = 1;
    return true;
}

void NetWatchPlayers(void)
{
    if (!CommEnabled || numplayers < 2) return;
    const uint64_t now = realms();
    // A machine that did not get here for a while (loading, a debugger, a busy system) heard nothing in that
    // time through no fault of the others.
    if (now - LastWatchMs > 1000) {
        for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) HeardMs[p] = now;
        restartwaits();
    }
    LastWatchMs = now;

    if (PlayerQuitMenuLevel >= 0) {
        // A player that left from its menus or the handshake sends no leave record: it is dropped at a tic all agree.
        const int32_t q = PlayerQuitMenuLevel;
        PlayerQuitMenuLevel = -1;
        startlost(q, "it left");
    }
    FOR_LIST(p)
    {
        if (p == myconnectindex) continue;
        const uint32_t c = mmulti_heardfrom(p);
        if (c != HeardCount[p]) {
            HeardCount[p] = c;
            HeardMs[p] = now;
            if (SilentLogged[p]) initprintf("net: player %d (%s) is heard again\n", p, Player[p].PlayerName);
            SilentLogged[p] = 0;
            continue;
        }
        const uint64_t silent = now - HeardMs[p];
        if (silent >= (uint64_t)NetShowSeconds * 1000u && !SilentLogged[p]) {
            SilentLogged[p] = 1;
            initprintf("net: no word from player %d (%s) for %d seconds; waiting\n", p, Player[p].PlayerName,
                       NetShowSeconds);
        }
        if (silent >= (uint64_t)NetDropSeconds * 1000u) startlost(p, "silent too long");
    }
    // A player that is heard but owes the tic this machine needs: its transport asks again for a record it lost,
    // and when that does not bring it within the drop time the player is dropped as a silent one is. Only the tic
    // this machine waits on counts: a player that is itself held up by another sends nothing new either, but it
    // owes nothing here until this machine has played what it sent.
    const int32_t me = myconnectindex;
    const bool ready = Player[me].MoveFifoEnd > movefifoplc;  // this machine's own record of the tic is there
    int32_t waitingon = -1;
    FOR_LIST(p)
    {
        if (p == me || LostFrozen[p] || SilentLogged[p]) continue;
        const bool owed = ready && Player[p].MoveFifoEnd <= movefifoplc;
        if (owed && waitingon < 0 && now - OwedMs[p] >= 1000u && Player[p].MoveFifoEnd == OwedEnd[p]) waitingon = p;
        // A player held up itself at or before that tic has not made the record yet: its wait is another's fault.
        const bool blameless = StuckAt[p] >= 0 && StuckAt[p] <= movefifoplc;
        if (!owed || blameless || Player[p].MoveFifoEnd != OwedEnd[p]) {
            OwedEnd[p] = owed ? Player[p].MoveFifoEnd : -1;
            OwedMs[p] = now;
            if (AwaitedLogged[p]) initprintf("net: no longer waiting for player %d (%s)\n", p, Player[p].PlayerName);
            AwaitedLogged[p] = 0;
            continue;
        }
        const uint64_t waited = now - OwedMs[p];
        if (waited >= (uint64_t)NetShowSeconds * 1000u && !AwaitedLogged[p]) {
            AwaitedLogged[p] = 1;
            initprintf("net: waiting for player %d (%s): it is heard, but its input has not come for %d seconds\n", p,
                       Player[p].PlayerName, NetShowSeconds);
        }
        if (waited >= (uint64_t)NetDropSeconds * 1000u) startlost(p, "its input stopped coming though it is heard");
    }
    // The others hear where this machine is held up, so they do not blame it for the wait another causes.
    if (waitingon != WaitSaid || (waitingon >= 0 && movefifoplc != WaitSaidTic)) {
        WaitSaid = waitingon;
        WaitSaidTic = movefifoplc;
        uint8_t packet[6] = {PACKET_TYPE_WAITING, (uint8_t)(waitingon >= 0 ? waitingon : 255)};
        wr32(packet + 2, movefifoplc);
        netbroadcastpacket(packet, 6);
    }
    lostprogress();

    // A leave that cannot be played out (the others went silent meanwhile) ends the game here all the same.
    if (MultiPlayQuitFlag && !QuitFlag) {
        if (!QuitRequestMs) QuitRequestMs = now;
        // Once every other machine holds the leave record, nothing here matters to them any more.
        if (LeaveSent && mmulti_unacked() == 0) {
            initprintf("net: the others have the leave record\n");
            ready2send = 0;
            QuitFlag = 1;
            return;
        }
        if (now - QuitRequestMs > 5000u) {
            initprintf("net: the leave could not be played out; ending\n");
            QuitFlag = 1;
        }
    }
}

void NetStatusMessage(void)
{
    if (!CommEnabled || numplayers < 2) return;
    int32_t y = 50;
    FOR_LIST(p)
    {
        if (p == myconnectindex || (!SilentLogged[p] && !AwaitedLogged[p])) continue;
        char line[80];
        std::snprintf(line, sizeof(line), "WAITING FOR %s",
                      Player[p].PlayerName[0] ? Player[p].PlayerName : "A PLAYER");
        printext256(68, y, 1, 31, line, 1);
        y += 10;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Start-of-level state and pauses

void InitNetVars(void)
{
    std::memset(&loc, 0, sizeof(loc));
    for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) {
        PlayerRec *pp = &Player[p];
        pp->MoveFifoEnd = 0;
        pp->SyncValHead = 0;
        std::memset(pp->InputFifo, 0, sizeof(pp->InputFifo));
        pp->NetMinLag = 0;
    }
    movefifoplc = movefifosendplc = predictmovefifoplc = 0;
    syncvaltail = syncvaltottail = 0;
    timinglayout();
    resetleaving();
    ResetSyncState();
    mymaxlag = otherminlag = 0;
}

void InitTimingVars(void)
{
    PlayClock = 0;
    totalsynctics = 0;
    totalclock = 0;
    ototalclock = 0;
    MoveThingsCount = 0;
    randomseed = 17;
    MoveSkip8 = 2;
    MoveSkip2 = 0;
    MoveSkip4 = 1;
}

void PauseGame(void)
{
    if (PauseKeySet || DemoPlaying || DemoRecording || GamePaused) return;
    GamePaused = numplayers < 2;
}

void ResumeGame(void)
{
    if (PauseKeySet || DemoPlaying || DemoRecording) return;
    if (numplayers < 2) GamePaused = 0;
}

// Input sending stops and the clock is remembered, so time spent in a screenshot or a prompt is not counted.
void PauseAction(void)
{
    ready2send = 0;
    save_totalclock = totalclock;
}

void ResumeAction(void)
{
    ready2send = 1;
    totalclock = save_totalclock;
}
