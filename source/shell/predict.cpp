// Sync check and local movement prediction in network games.
#include "predict.h"

#include "baselayer.h"
#include "build.h"
#include "engine2d.h"
#include "enginemath.h"
#include "mmulti.h"

#include "cmdline.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "levelcycle.h"
#include "net.h"
#include "player.h"
#include "sobj.h"
#include "sprite.h"
#include "text.h"

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// The hashes

uint32_t crctable[256];

// Fills crctable for updatecrc: entry i is what eight shift steps with the polynomial 0x1021 make
// of the byte i. For i = 1 the bit reaches 0x8000 in the last step, so crctable[1] is 0x1021;
// entry 0 stays 0. This must run before the first hash: with the table still zero, updatecrc gives
// 0 for any input and no difference would ever show.
void initsynccrc(void)
{
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t a = i << 8, crc = 0;
        for (int j = 0; j < 8; j++) {
            crc = ((a ^ crc) & 0x8000u) ? ((crc << 1) ^ 0x1021u) : (crc << 1);
            crc &= 0xFFFFu;
            a = (a << 1) & 0xFFFFu;
        }
        crctable[i] = crc;
    }
}

// Feeds one byte into a 16-bit CRC held in the low half of crc. From 0, the byte 1 gives
// crctable[1] = 0x1021; a following 0 gives 0x2100 ^ crctable[0x10] = 0x2100 ^ 0x1231 = 0x3331.
// The result depends on the order of the bytes, so machines agree only when they walk their lists
// in the same order.
static inline void updatecrc(uint32_t &crc, uint32_t b)
{
    crc = ((crc << 8) & 0xFFFFu) ^ crctable[((crc >> 8) ^ b) & 0xFFu];
}

// Walks the connected players along connectpoint2 from connecthead. The list ends at -1, and the
// range test also stops on any index that Player does not have.
#define FOR_LIST(p) for (int32_t p = connecthead; p >= 0 && p < PLAYER_RECORDS; p = connectpoint2[p])

// Hashes the low byte of each player's position and angle and returns the low byte of the CRC. A
// single slot can miss a difference: positions that are 256 units apart hash alike.
uint8_t PlayerSync(void)
{
    uint32_t crc = 0;
    FOR_LIST(p)
    {
        const PlayerRec *pp = &Player[p];
        updatecrc(crc, (uint32_t)pp->PosX & 255);
        updatecrc(crc, (uint32_t)pp->PosY & 255);
        updatecrc(crc, (uint32_t)pp->PosZ & 255);
        updatecrc(crc, (uint32_t)pp->Ang & 255);
    }
    return (uint8_t)crc;
}

uint8_t PlayerSync2(void)
{
    uint32_t crc = 0;
    FOR_LIST(p)
    {
        const PlayerRec *pp = &Player[p];
        const int16_t s = pp->PlayerSprite;
        // A player without a valid sprite or actor record still contributes a byte, 0 for the
        // health, so the number of bytes hashed depends on the player list alone.
        const UserRec *u = (s >= 0 && s < MAXSPRITES) ? User[s] : nullptr;
        updatecrc(crc, (uint32_t)pp->Horiz & 255);
        updatecrc(crc, u ? (uint32_t)u->Health & 255 : 0);
        updatecrc(crc, (uint32_t)pp->BobAmt & 255);
    }
    return (uint8_t)crc;
}

// Each sector object's pivot, speed, facing, direction of travel and spin: a spinning or drifting object that went
// out of step shows here even while its pivot agrees.
uint8_t SOSync(void)
{
    uint32_t crc = 0;
    for (const SECTOR_OBJECT &so : SectorObject) {
        updatecrc(crc, (uint32_t)so.xmid & 255);
        updatecrc(crc, (uint32_t)so.ymid & 255);
        updatecrc(crc, (uint32_t)so.zmid & 255);
        updatecrc(crc, (uint32_t)so.vel & 255);
        updatecrc(crc, (uint32_t)so.ang & 255);
        updatecrc(crc, (uint32_t)so.ang_moving & 255);
        updatecrc(crc, (uint32_t)so.spin_ang & 255);
    }
    return (uint8_t)crc;
}

// Hashes the position and angle of the sprites on one status list. The walk follows
// nextspritestat, so the same sprites linked in another order give another hash.
static uint8_t statsync(int16_t stat)
{
    uint32_t crc = 0;
    int32_t guard = MAXSPRITES;  // a damaged list must not hang the tic
    for (int16_t s = headspritestat[stat]; s >= 0 && s < MAXSPRITES && guard-- > 0; s = nextspritestat[s]) {
        const spriterec *sp = &sprite[s];
        updatecrc(crc, (uint32_t)sp->x & 255);
        updatecrc(crc, (uint32_t)sp->y & 255);
        updatecrc(crc, (uint32_t)sp->z & 255);
        updatecrc(crc, (uint32_t)sp->ang & 255);
    }
    return (uint8_t)crc;
}

uint8_t EnemySync(void) { return statsync(STAT_ENEMY); }
uint8_t MissileSync(void) { return statsync(STAT_MISSILE); }
uint8_t ShrapSync(void) { return statsync(STAT_SHRAP); }
uint8_t MiscSync(void) { return statsync(STAT_FAST_STEP); }
uint8_t MissileSkip4Sync(void) { return statsync(STAT_MISSILE_SKIP4); }

uint8_t RandomSync(void)
{
    uint32_t crc = 0;
    updatecrc(crc, (uint32_t)randomseed & 255);
    updatecrc(crc, ((uint32_t)randomseed >> 8) & 255);
    // With a single byte travelling, it covers the players and the missiles too.
    if (NumSyncBytes == 1) {
        updatecrc(crc, PlayerSync());
        updatecrc(crc, PlayerSync2());
        updatecrc(crc, MissileSync());
    }
    return (uint8_t)crc;
}

// The index into this table is the byte's place in a sync slot and also the index into SyncNames,
// syncstat and sync_first, so both tables must be reordered together. When fewer than nine bytes
// travel, the first ones do; RandomSync must therefore stay at index 0, since it is the one that
// widens its cover when NumSyncBytes is 1.
uint8_t (*const SyncFunc[NUM_SYNC_FUNCS])(void) = {RandomSync,  PlayerSync, PlayerSync2, SOSync,          EnemySync,
                                                   MissileSync, ShrapSync,  MiscSync,    MissileSkip4Sync};
const char *const SyncNames[NUM_SYNC_FUNCS] = {"RandomSync", "PlayerSync", "PlayerSync2",
                                               "SOSync",     "EnemySync",  "MissileSync",
                                               "ShrapSync",  "MiscSync",   "MissileSkip4Sync"};

// ---------------------------------------------------------------------------------------------------------------
// Exchanging and comparing

int32_t syncvaltail, syncvaltottail;
uint8_t syncstat[16];
char sync_first[16][60];
int32_t sync_found;
// The slot number of the first mismatch since ResetSyncState. Later mismatches leave it alone
// because sync_found is already set.
static int32_t sync_found_tic;
int32_t SyncPrintMode = 1;
int32_t SyncFailExit;
int32_t SyncSlotsCompared;
int32_t SyncMismatchSeen;

// The result is at least 1, which GetSyncInfoFromPacket relies on when it divides by it, and at
// most the size of SyncNames, which compareslot indexes with it.
int32_t SyncByteCount(void)
{
    return NumSyncBytes < 1 ? 1 : NumSyncBytes > NUM_SYNC_FUNCS ? NUM_SYNC_FUNCS : NumSyncBytes;
}

// Forgets the mismatches on show, which also lets each byte be logged again. SyncMismatchSeen,
// SyncSlotsCompared and the ring positions are left as they are.
void ResetSyncState(void)
{
    std::memset(syncstat, 0, sizeof(syncstat));
    std::memset(sync_first, 0, sizeof(sync_first));
    sync_found = 0;
    sync_found_tic = 0;
}

void getsyncstat(void)
{
    if (!CommEnabled || numplayers < 2) return;
    PlayerRec *pp = &Player[myconnectindex];
    uint8_t *slot = pp->SyncVal[pp->SyncValHead & 1023];
    // The nine hashes are computed whatever NumSyncBytes says; the comparison looks at the first
    // SyncByteCount() of them. SyncValHead counts on without wrapping and is masked to the 1024
    // slots at each use.
    for (int i = 0; i < NUM_SYNC_FUNCS; i++) slot[i] = SyncFunc[i]();
    pp->SyncValHead++;
}

// A slot every player has filled: each byte against the first player's.
static void compareslot(int32_t slot)
{
    const int32_t nbytes = SyncByteCount();
    const uint8_t *first = Player[connecthead].SyncVal[slot & 1023];
    FOR_LIST(p)
    {
        if (p == connecthead) continue;
        const uint8_t *mine = Player[p].SyncVal[slot & 1023];
        for (int32_t i = 0; i < nbytes; i++) {
            // The first player in the list is the yardstick, so a mismatch says that two machines
            // differ, not which of them went wrong.
            if (mine[i] == first[i]) continue;
            syncstat[i] = 1;
            SyncMismatchSeen = 1;
            // A text already in sync_first means this byte was reported before; syncstat is set
            // again above, but the log gets one line per byte until ResetSyncState.
            if (sync_first[i][0]) continue;
            std::snprintf(sync_first[i], sizeof(sync_first[i]), "OUT OF SYNC - %s", SyncNames[i]);
            if (!sync_found) {
                sync_found = 1;
                sync_found_tic = slot;
            }
            // The first mismatch of each byte always reaches the log, whatever the screen shows.
            initprintf("Sync mismatch: %s differs at tic %d (player %d against player %d)\n", SyncNames[i], slot, p,
                       connecthead);
        }
    }
    SyncSlotsCompared++;
}

void GetSyncInfoFromPacket(const uint8_t *packet, int32_t len, int32_t *pos, int32_t pnum)
{
    if (!ready2send) return;
    bool listed = false;
    FOR_LIST(p) listed = listed || p == pnum;
    if (!listed) return;

    const int32_t nbytes = SyncByteCount();
    PlayerRec *pp = &Player[pnum];
    // The rest of the packet must divide into whole slots. With 4 bytes to a slot, 10 bytes left
    // are refused before anything is copied, and *pos moves to the end so that the caller does not
    // read them as something else.
    if ((len - *pos) % nbytes != 0) {
        initprintf("GetSyncInfoFromPacket(): %d sync bytes from player %d are no whole slots of %d; ignored\n",
                   len - *pos, pnum, nbytes);
        *pos = len;
        return;
    }
    while (*pos < len) {
        std::memcpy(pp->SyncVal[pp->SyncValHead & 1023], packet + *pos, (size_t)nbytes);
        pp->SyncValHead++;
        *pos += nbytes;
    }

    // Slot n is complete once each player's SyncValHead is past n. With heads 12, 10 and 11 and
    // syncvaltottail 8, slots 8 and 9 are compared and the tail stops at 10 until the slowest
    // player sends more.
    for (;;) {
        bool all = true;
        FOR_LIST(p) all = all && Player[p].SyncValHead > syncvaltottail;
        if (!all) break;
        compareslot(syncvaltottail);
        syncvaltottail++;
    }
}

// A line of the menu font, centred on the 320-unit screen, shade 0, palette 19.
static void centred(int16_t y, const char *text)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(text, &w, &h);
    MNU_DrawString((int16_t)(160 - w / 2), y, text, 0, 19);
}

void SyncStatMessage(void)
{
    NetStatusMessage();
    if (!CommEnabled || numplayers < 2 || !SyncPrintMode) return;
    const int32_t nbytes = SyncByteCount();
    char line[80];
    if (nbytes == 8)
        for (int32_t i = 0; i < nbytes; i++) {
            if (!syncstat[i]) continue;
            std::snprintf(line, sizeof(line), "GAME OUT OF SYNC - %s", SyncNames[i]);
            printext256(68, 68 + 8 * i, 1, 31, line, 1);
        }
    for (int32_t i = 0; i < 16; i++) {
        if (!sync_first[i][0]) continue;
        if (nbytes == 1) {
            centred(20, "GAME OUT OF SYNC!");
            centred(30, "Restart the game.");
        } else {
            std::snprintf(line, sizeof(line), "FIRST %.59s", sync_first[i]);
            printext256(50, 0, 1, 31, line, 1);
            std::snprintf(line, sizeof(line), "MoveCount %lu", (unsigned long)sync_found_tic);
            printext256(50, 10, 1, 31, line, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Demo sync files

FILE *DemoSyncFile;

// Writes nine bytes per call, in SyncFunc order, whatever number travels over the network.
// RandomSync mixes in more when NumSyncBytes is 1, so a recording and its playback must run with
// the same NumSyncBytes to compare equal.
void demosync_record(void)
{
    if (!DemoSyncFile) return;
    uint8_t bytes[NUM_SYNC_FUNCS];
    for (int i = 0; i < NUM_SYNC_FUNCS; i++) bytes[i] = SyncFunc[i]();
    if (std::fwrite(bytes, 1, sizeof(bytes), DemoSyncFile) != sizeof(bytes))
        initprintf("demosync_record(): the sync file could not be written\n");
}

void demosync_test(int32_t cnt)
{
    if (!DemoSyncFile) return;
    for (int i = 0; i < NUM_SYNC_FUNCS; i++) {
        const int c = std::fgetc(DemoSyncFile);
        const uint8_t want = c == EOF ? 0 : (uint8_t)c;
        if (SyncFunc[i]() == want) continue;
        // A playback that drifts from its recording is a failure for whoever runs the comparison.
        initprintf("Demo out of sync - Sync Byte Number %d - Iteration %d.\n", i, cnt);
        TerminateLevel();
        TerminateGame();
        std::printf("Demo out of sync - Sync Byte Number %ld - Iteration %ld.\n", (long)i, (long)cnt);
        std::fflush(stdout);
        std::exit(1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Prediction

PlayerRec *ppp;
PredictRec Predict[256];
static PlayerRec PredictPlayer;
static UserRec PredictUser;
static bool PredictUserValid;

// Starts the prediction afresh from the real player. Both records are plain copies, so the
// pointers inside them still lead to the live game; the actor record is copied as well because
// DoPrediction lends it to the player's sprite during a step.
void InitPrediction(PlayerRec *pp)
{
    if (!PredictionOn) return;
    PredictPlayer = *pp;
    ppp = &PredictPlayer;
    const int16_t s = pp->PlayerSprite;
    PredictUserValid = s >= 0 && s < MAXSPRITES && User[s];
    if (PredictUserValid) PredictUser = *User[s];
}

// Key actions never fire inside a prediction: their latches are taken (a clear latch blocks the action).
#define PREDICT_LATCH_BLOCK 0x6C0601FFu
// Only the movement bits of the record reach the copy.
#define PREDICT_INPUT_MASK 0x93F9FE00u

void DoPrediction(PlayerRec *copy)
{
    if (!PredictionOn || !copy) return;
    PlayerRec *real = &Player[myconnectindex];
    copy->KeyLatch &= ~PREDICT_LATCH_BLOCK;
    copy->Input = real->InputFifo[predictmovefifoplc & (MOVEFIFOSIZ - 1)];
    copy->Input.bits &= PREDICT_INPUT_MASK;

    // What the step may touch of the shared world is saved and put back.
    const int32_t seed = randomseed, count = krandcount;
    const int16_t s = real->PlayerSprite;
    const bool body = s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS;
    spriterec savedsprite{};
    UserRec *saveduser = nullptr;
    if (body) {
        savedsprite = sprite[s];
        // With its flags cleared the player's own sprite has no blocking bit that the predicted
        // move could run into. The record is put back whole after the step.
        sprite[s].cstat = 0;
        saveduser = User[s];
        // The movement code finds the actor record through User[], so the slot holds the
        // prediction's copy for the length of the step; without the swap the real record would be
        // changed twice.
        if (PredictUserValid) User[s] = &PredictUser;
    }

    copy->OldPosX = copy->PosX;
    copy->OldPosY = copy->PosY;
    copy->OldPosZ = copy->PosZ;
    copy->OldAng = copy->Ang;
    copy->OldHoriz = (int16_t)copy->Horiz;
    Prediction = 1;
    DoPlayerSectorUpdatePreMove(copy);
    if (copy->DoPlayerAction) copy->DoPlayerAction(copy);
    DoPlayerSectorUpdatePostMove(copy);
    Prediction = 0;

    if (body) {
        User[s] = saveduser;
        // The sprite must be moved back to its old lists while its record still names the new
        // ones. Were savedsprite copied first, the two numbers would look equal and the sprite
        // would stay linked in the wrong sector or status list.
        if (sprite[s].sectnum != savedsprite.sectnum && savedsprite.sectnum >= 0 && savedsprite.sectnum < MAXSECTORS)
            changespritesect(s, savedsprite.sectnum);
        if (sprite[s].statnum != savedsprite.statnum && savedsprite.statnum >= 0 && savedsprite.statnum < MAXSTATUS)
            changespritestat(s, savedsprite.statnum);
        sprite[s] = savedsprite;
    }
    // A predicted step may draw random numbers. Without this the local seed would run ahead of the
    // other machines and RandomSync would differ.
    randomseed = seed;
    krandcount = count;

    PredictRec &r = Predict[predictmovefifoplc & 255];
    r.x = copy->PosX;
    r.y = copy->PosY;
    r.z = copy->PosZ;
    r.horiz = copy->Horiz;
    r.ang = copy->Ang;
    predictmovefifoplc++;
}

void CorrectPrediction(int32_t actualfifoplc)
{
    if (!PredictionOn || !CommEnabled) return;
    const PlayerRec *real = &Player[myconnectindex];
    const PredictRec &r = Predict[actualfifoplc & 255];
    // The prediction for that tic was right, so the later ones built on it stand too. Without a
    // copy the test fails and one is made below.
    if (ppp && r.ang == real->Ang && r.x == real->PosX && r.y == real->PosY && r.z == real->PosZ &&
        r.horiz == real->Horiz)
        return;
    InitPrediction(&Player[myconnectindex]);
    // Starts again from the real player and replays the local input that has not been played yet:
    // with movefifoplc 100 and MoveFifoEnd 103, records 100, 101 and 102 are predicted anew. The
    // loop ends because DoPrediction advances predictmovefifoplc.
    predictmovefifoplc = movefifoplc;
    while (predictmovefifoplc < Player[myconnectindex].MoveFifoEnd) DoPrediction(ppp);
}
