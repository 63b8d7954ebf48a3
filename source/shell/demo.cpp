// Demo files: playback, recording and the sync files beside them.
#include "demo.h"

#include "baselayer.h"
#include "build.h"
#include "bytereader.h"
#include "cache1d.h"
#include "control.h"
#include "engine.h"
#include "mmulti.h"

#include "anim.h"
#include "border.h"
#include "bots.h"
#include "cmdline.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "inputscript.h"
#include "levelcycle.h"
#include "menus.h"
#include "player.h"
#include "predict.h"
#include "sprite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#define FOR_LIST(p) for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p])

static const uint32_t DEMO_END_BITS = 0xFFFFFFFFu;

// ---------------------------------------------------------------------------------------------------------------
// The header

size_t DemoHeaderBytes(int32_t numplayers)
{
    return DEMO_HEADER_SIZE + (size_t)numplayers * DEMO_PLAYER_SIZE + 2 + DEMO_RULES_SIZE;
}

// A name field is taken only when it ends inside its 16 bytes.
static bool takename(char dest[DEMO_NAME_SIZE], const uint8_t *field)
{
    if (!std::memchr(field, 0, DEMO_NAME_SIZE)) return false;
    std::memcpy(dest, field, DEMO_NAME_SIZE);
    return true;
}

const char *DemoParseHeader(const uint8_t *d, size_t len, DemoHeaderRec *h)
{
    static char why[96];
    std::memset(h, 0, sizeof(*h));
    if (len < DEMO_HEADER_SIZE) return "the file is shorter than a demo header";
    if (!takename(h->MapName, d)) return "the map name does not end within its 16 bytes";
    if (!h->MapName[0]) return "the header names no map";
    h->NumPlayers = d[16];
    if (h->NumPlayers < 1 || h->NumPlayers > DEMO_MAX_PLAYERS) {
        std::snprintf(why, sizeof(why), "it holds %d players (1 to %d can play)", h->NumPlayers, DEMO_MAX_PLAYERS);
        return why;
    }
    h->Level = d[18];
    if (h->Level > DEMO_MAX_LEVEL) {
        std::snprintf(why, sizeof(why), "its level number %d is not 0 to %d", h->Level, DEMO_MAX_LEVEL);
        return why;
    }
    if (!takename(h->SongName, d + 19)) return "the song name does not end within its 16 bytes";
    if (len < DemoHeaderBytes(h->NumPlayers)) return "the file ends inside its header";

    const uint8_t *p = d + DEMO_HEADER_SIZE;
    for (int32_t i = 0; i < h->NumPlayers; i++, p += DEMO_PLAYER_SIZE) {
        h->Player[i].x = rdi32(p);
        h->Player[i].y = rdi32(p + 4);
        h->Player[i].z = rdi32(p + 8);
        h->Player[i].Flags = rdu32(p + 12);
        h->Player[i].Ang = (int16_t)rdi16(p + 16);
    }
    h->Skill = (int16_t)rdi16(p);
    if (h->Skill < 0 || h->Skill > 3) {
        std::snprintf(why, sizeof(why), "its skill %d is not 0 to 3", h->Skill);
        return why;
    }
    p += 2;
    NetRulesRec &n = h->Net;
    n.KillGoal = rdi32(p);
    n.TimeLimit = rdi32(p + 4);
    n.TimeLeft = rdi32(p + 8);
    n.GameType = (int16_t)rdi16(p + 12);
    n.TeamPlay = p[14];
    n.HurtTeammate = p[15];
    n.SpawnMarkers = p[16];
    n.AutoAim = p[17];
    n.NoRespawn = p[18];
    n.Nuke = p[19];
    if (n.GameType != MULTI_GAME_NONE && n.GameType != MULTI_GAME_COMMBAT && n.GameType != MULTI_GAME_COOPERATIVE &&
        n.GameType != MULTI_GAME_AI_BOTS) {
        std::snprintf(why, sizeof(why), "its game type %d is unknown", n.GameType);
        return why;
    }
    return nullptr;
}

static void put16(std::string &s, int32_t v)
{
    s += (char)(v & 0xff);
    s += (char)((v >> 8) & 0xff);
}
static void put32(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; i++) s += (char)((v >> (8 * i)) & 0xff);
}

std::string DemoHeaderToBytes(const DemoHeaderRec *h)
{
    std::string s(DEMO_HEADER_SIZE, '\0');
    std::memcpy(&s[0], h->MapName, strnlen(h->MapName, DEMO_NAME_SIZE - 1));
    s[16] = (char)h->NumPlayers;
    s[18] = (char)h->Level;
    std::memcpy(&s[19], h->SongName, strnlen(h->SongName, DEMO_NAME_SIZE - 1));
    for (int32_t i = 0; i < h->NumPlayers && i < DEMO_MAX_PLAYERS; i++) {
        put32(s, (uint32_t)h->Player[i].x);
        put32(s, (uint32_t)h->Player[i].y);
        put32(s, (uint32_t)h->Player[i].z);
        put32(s, h->Player[i].Flags);
        put16(s, h->Player[i].Ang);
    }
    put16(s, h->Skill);
    const NetRulesRec &n = h->Net;
    put32(s, (uint32_t)n.KillGoal);
    put32(s, (uint32_t)n.TimeLimit);
    put32(s, (uint32_t)n.TimeLeft);
    put16(s, n.GameType);
    for (uint8_t b : {n.TeamPlay, n.HurtTeammate, n.SpawnMarkers, n.AutoAim, n.NoRespawn, n.Nuke}) s += (char)b;
    return s;
}

std::string DemoSyncFileName(const char *demoname)
{
    std::string name = demoname ? demoname : "";
    const size_t slash = name.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.find('.', base);
    if (dot != std::string::npos) name.erase(dot);
    return name + ".dms";
}

// ---------------------------------------------------------------------------------------------------------------
// Files written beside their name and renamed into place at the end, so a broken run never leaves a half file
// under the real name.

struct OutFile {
    FILE *f = nullptr;
    std::string name, part;
    bool failed = false;
    int err = 0;
};

static bool outopen(OutFile &o, const std::string &name)
{
    o = OutFile();
    o.name = name;
    o.part = name + ".part";
    o.f = std::fopen(o.part.c_str(), "wb");
    if (!o.f) {
        o.err = errno;
        o.failed = true;
        return false;
    }
    return true;
}

static void outwrite(OutFile &o, const void *data, size_t n)
{
    if (!o.f || o.failed) return;
    if (std::fwrite(data, 1, n, o.f) != n) {
        o.failed = true;
        o.err = errno;
        initprintf("Could not write %s: %s\n", o.part.c_str(), std::strerror(o.err));
    }
}

// Closes and renames the file into place; false (the partial file removed) when anything failed.
static bool outfinish(OutFile &o)
{
    if (!o.f) return !o.failed;
    if (!o.failed && (std::fflush(o.f) != 0 || std::ferror(o.f))) {
        o.failed = true;
        o.err = errno;
    }
    if (std::fclose(o.f) != 0 && !o.failed) {
        o.failed = true;
        o.err = errno;
    }
    o.f = nullptr;
    if (!o.failed && std::rename(o.part.c_str(), o.name.c_str()) != 0) {
        o.failed = true;
        o.err = errno;
    }
    if (o.failed) std::remove(o.part.c_str());
    return !o.failed;
}

static void reportfailure(const OutFile &o)
{
    DemoWriteFailed = 1;
    initprintf("Could not write the file %s: %s\n", o.name.c_str(), std::strerror(o.err ? o.err : EIO));
    std::fprintf(stderr, "Could not write the file %s: %s\n", o.name.c_str(), std::strerror(o.err ? o.err : EIO));
}

// ---------------------------------------------------------------------------------------------------------------
// Playback state

int32_t DemoMode, DemoInitOnce;
char DemoName[15][16];
char DemoText[3][64];
int32_t DemoTextYstart;
char DemoFileName[BMAX_PATH] = "demo.dmo";
char DemoLevelName[DEMO_NAME_SIZE];
int32_t DemoFileIn = -1;
InputPacketRec DemoBuffer[DEMO_BUFFER_MAX];
static int32_t DemoBufferPos;
int32_t DemoDone;
int32_t DemoFastPlay;
int32_t DemoTicsPlayed;
int32_t DemoGoesOn;
int32_t DemoSyncTicsCompared;
static int32_t DemoLevelTics;  // tics of the level being played back
// The players' flags that a level's start takes from this machine's settings, as the level before left them.
static const uint32_t SETTING_FLAGS = P_AUTO_AIM | P_RUN_LOCK | P_MOUSE_AIMING;
static uint32_t CarriedFlags[MAX_SW_PLAYERS];

static DemoHeaderRec PlayHeader;  // the header of the demo being played
static FILE *SyncIn;              // the sync file compared with (-demosynctest)
static OutFile SyncOut;           // the sync file written (-demosyncrecord)
static std::string SyncInName;

// What a demo's header replaces of this machine's own game, given back when the demo ends.
static struct {
    bool saved;
    int32_t numplayers, connecthead, myconnectindex, CommEnabled;
    int32_t connectpoint2[MAXMULTIPLAYERS];
    uint8_t FakeMultiNumPlayers;
    int16_t Skill;
    NetRulesRec Net;
    int32_t BotMode;
} Own;

static void saveown(void)
{
    if (Own.saved) return;
    Own.saved = true;
    Own.numplayers = numplayers;
    Own.connecthead = connecthead;
    Own.myconnectindex = myconnectindex;
    Own.CommEnabled = CommEnabled;
    std::memcpy(Own.connectpoint2, connectpoint2, sizeof(Own.connectpoint2));
    Own.FakeMultiNumPlayers = FakeMultiNumPlayers;
    Own.Skill = Skill;
    Own.Net = gNet;
    Own.BotMode = BotMode;
}

static void restoreown(void)
{
    if (!Own.saved) return;
    Own.saved = false;
    numplayers = Own.numplayers;
    connecthead = Own.connecthead;
    myconnectindex = Own.myconnectindex;
    CommEnabled = Own.CommEnabled;
    std::memcpy(connectpoint2, Own.connectpoint2, sizeof(Own.connectpoint2));
    FakeMultiNumPlayers = Own.FakeMultiNumPlayers;
    Skill = Own.Skill;
    gNet = Own.Net;
    BotMode = Own.BotMode;
    if (screenpeek < 0 || screenpeek >= numplayers) screenpeek = (int16_t)myconnectindex;
}

// Opens a file named on the command line with a folder as written, a plain name along the search paths.
static int32_t opendemo(const char *name)
{
    const int32_t old = pathsearchmode;
    if (name[0] == '/') pathsearchmode = 1;
    const int32_t fil = kopen4load(name, KOPEN_DISKFIRST);
    pathsearchmode = old;
    return fil;
}

// Where a demo lies on disk (for the sync file beside it); the name itself when it is inside a group file.
static std::string diskname(const char *name)
{
    const int32_t old = pathsearchmode;
    if (name[0] == '/') pathsearchmode = 1;
    char *where = nullptr;
    std::string r = name;
    if (findfrompath(name, &where) == 0 && where) r = where;
    std::free(where);
    pathsearchmode = old;
    return r;
}

static void refuse(const char *why)
{
    initprintf("File %s is not a valid demo file: %s.\n", DemoFileName, why);
    std::printf("File %s is not a valid demo file.\n", DemoFileName);
    std::printf("  (%s)\n", why);
    std::fflush(stdout);
}

int32_t DemoReadHeader(void)
{
    if (DemoFileIn >= 0) kclose(DemoFileIn);
    DemoFileIn = opendemo(DemoFileName);
    if (DemoFileIn < 0) {
        refuse("it cannot be opened");
        return -1;
    }
    uint8_t head[DEMO_HEADER_SIZE + DEMO_MAX_PLAYERS * DEMO_PLAYER_SIZE + 2 + DEMO_RULES_SIZE];
    const int32_t n = kread(DemoFileIn, head, (int32_t)sizeof(head));
    DemoHeaderRec h;
    const char *why = DemoParseHeader(head, n > 0 ? (size_t)n : 0, &h);
    if (why || klseek(DemoFileIn, (int32_t)DemoHeaderBytes(h.NumPlayers), 0) < 0) {
        refuse(why ? why : "it cannot be read");
        kclose(DemoFileIn);
        DemoFileIn = -1;
        return -1;
    }
    PlayHeader = h;

    std::memcpy(DemoLevelName, h.MapName, sizeof(DemoLevelName));
    std::snprintf(LevelName, sizeof(LevelName), "%s", h.MapName);
    std::snprintf(LevelSong, sizeof(LevelSong), "%s", h.SongName);
    Level = (int16_t)h.Level;

    saveown();
    myconnectindex = 0;
    connecthead = 0;
    numplayers = h.NumPlayers;
    for (int32_t i = 0; i < MAXMULTIPLAYERS; i++) connectpoint2[i] = i + 1 < h.NumPlayers ? i + 1 : -1;
    if (h.NumPlayers >= 2) FakeMultiNumPlayers = (uint8_t)h.NumPlayers;
    screenpeek = 0;
    // The players' own records are filled by the level's set-up; the header's flags are taken once it is done.
    Skill = h.Skill;
    gNet = h.Net;
    // A bot game's demo holds the bots' records, but their facing is set outside the records: the bots run again.
    BotMode = gNet.GameType == MULTI_GAME_AI_BOTS;
    return 0;
}

void DemoReadBuffer(void)
{
    std::memset(DemoBuffer, 0xFF, sizeof(DemoBuffer));
    if (DemoFileIn < 0) return;
    static uint8_t raw[DEMO_BUFFER_MAX * 12];
    const int32_t n = kread(DemoFileIn, raw, (int32_t)sizeof(raw));
    // Only whole records: a record cut off by the end of the file is no input.
    const int32_t whole = n > 0 ? n / 12 : 0;
    for (int32_t i = 0; i < whole; i++) InputPacketFromBytes(raw + 12 * i, &DemoBuffer[i]);
}

static void closesync(void)
{
    if (SyncIn) std::fclose(SyncIn);
    SyncIn = nullptr;
    if (SyncOut.f && !outfinish(SyncOut)) reportfailure(SyncOut);
    SyncOut = OutFile();
    DemoSyncFile = nullptr;
}

int32_t DemoPlaySetup(void)
{
    if (!DemoPlaying) return 0;
    closesync();
    if (DemoReadHeader() < 0) return -1;
    const std::string syncname = DemoSyncFileName(diskname(DemoFileName).c_str());
    if (DemoSyncRecord) {
        if (!outopen(SyncOut, syncname)) {
            reportfailure(SyncOut);
            SyncOut = OutFile();
        }
        DemoSyncFile = SyncOut.f;
    } else if (DemoSyncTest) {
        SyncIn = std::fopen(syncname.c_str(), "rb");
        SyncInName = syncname;
        if (!SyncIn) {
            // A comparison without its recording would prove nothing.
            refuse(("its sync file " + syncname + " cannot be opened").c_str());
            kclose(DemoFileIn);
            DemoFileIn = -1;
            restoreown();
            return -1;
        }
        DemoSyncFile = SyncIn;
    }
    DemoBufferPos = 0;
    DemoReadBuffer();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Playback

// The level's set-up took the local settings (auto-aim, auto-run, mouse aiming): the recorded game's flags
// replace them, so the demo plays the same under any configuration. A demo of several players is a network game
// to the simulation, unless it is a bot game, which was played on one machine.
static void takerecordedgame(void)
{
    int32_t i = 0, moved = 0;
    FOR_LIST(p)
    {
        if (i >= PlayHeader.NumPlayers) break;
        PlayerRec *pp = &Player[p];
        pp->Flags = PlayHeader.Player[i].Flags;
        if (pp->PosX != PlayHeader.Player[i].x || pp->PosY != PlayHeader.Player[i].y ||
            pp->PosZ != PlayHeader.Player[i].z || pp->Ang != PlayHeader.Player[i].Ang)
            moved++;
        i++;
    }
    if (moved)
        initprintf("Demo %s: %d players start elsewhere than recorded; the map may have changed since.\n", DemoFileName,
                   moved);
    CommEnabled = PlayHeader.NumPlayers > 1 && PlayHeader.Net.GameType != MULTI_GAME_AI_BOTS;
}

// A level the playback went on into: the recorded game set the flags its settings give at this level's start from
// its own settings, which followed the flags all through the level before (a change of a setting reaches the
// players through the input records), so they are the flags that level left; this machine's settings are undone.
static void takecarriedflags(void)
{
    FOR_LIST(p) Player[p].Flags = (Player[p].Flags & ~SETTING_FLAGS) | CarriedFlags[p];
}

// Whether the demo holds records after the ones played: the next one is not the end record.
static bool morerecords(void)
{
    if (DemoBufferPos >= DEMO_BUFFER_MAX) {
        DemoReadBuffer();
        DemoBufferPos = 0;
    }
    return DemoBuffer[DemoBufferPos].bits != DEMO_END_BITS;
}

static int32_t nextplayer(int32_t p) { return connectpoint2[p] >= 0 ? connectpoint2[p] : connecthead; }

// One tic: every player's next record into its queue and, unless the demo has ended, one simulated tic.
static bool playtic(void)
{
    FOR_LIST(p)
    {
        if (DemoBufferPos >= DEMO_BUFFER_MAX) {
            DemoReadBuffer();
            DemoBufferPos = 0;
        }
        const InputPacketRec &rec = DemoBuffer[DemoBufferPos];
        if (rec.bits == DEMO_END_BITS) {
            DemoDone = 1;
            return false;
        }
        PlayerRec *pp = &Player[p];
        pp->InputFifo[pp->MoveFifoEnd & (MOVEFIFOSIZ - 1)] = rec;
        pp->MoveFifoEnd++;
        DemoBufferPos++;
    }
    ControlInputRec unused;
    CONTROL_GetInput(&unused);
    domovethings();
    TraceTick();
    MNU_CheckForMenus();
    if (CONTROL_ButtonPressed(gamefunc_See_Co_Op_View)) {
        screenpeek = (int16_t)nextplayer(screenpeek);
        CONTROL_ClearButton(gamefunc_See_Co_Op_View);
    }
    if (DemoSyncRecord) demosync_record();
    DemoTicsPlayed++;
    DemoLevelTics++;
    if (DemoSyncTest && DemoSyncFile) {
        demosync_test(DemoTicsPlayed);
        DemoSyncTicsCompared++;
    }
    return true;
}

// At the demo's end the sync file must be used up too: a longer recording means the playback stopped early.
static void checksyncend(void)
{
    if (!DemoSyncTest || !SyncIn) return;
    // Whoever checks the run sees that the comparison took place, and over how many tics.
    initprintf("Demo %s: the sync bytes of %d tics compared with %s.\n", DemoFileName, DemoSyncTicsCompared,
               SyncInName.c_str());
    long left = 0;
    while (std::fgetc(SyncIn) != EOF) left++;
    if (!left) return;
    initprintf("Demo out of sync - the sync file %s holds %ld more bytes after tic %d.\n", SyncInName.c_str(), left,
               DemoTicsPlayed);
    TerminateLevel();
    TerminateGame();
    std::printf("Demo out of sync - the sync file %s holds %ld more bytes after tic %d.\n", SyncInName.c_str(), left,
                DemoTicsPlayed);
    std::fflush(stdout);
    std::exit(1);
}

void DemoPlayBack(void)
{
    // A playback that went on through a level's exit reads on where the level before stopped, and its tics and sync
    // bytes go on counting; the header is the first level's only.
    if (DemoGoesOn) {
        takecarriedflags();
    } else {
        takerecordedgame();
        DemoBufferPos = 0;
        DemoTicsPlayed = 0;
        DemoSyncTicsCompared = 0;
    }
    DemoGoesOn = 0;
    DemoLevelTics = 0;
    InitNetVars();
    InitTimingVars();
    SetRedrawScreen(&Player[myconnectindex]);
    DemoInitOnce = 1;
    ready2send = 0;
    DemoDone = 0;

    for (;;) {
        handleevents();
        if (quitevent) QuitFlag = 1;
        bool played = false;
        if (DemoFastPlay) {
            // The clock is not waited for: up to a second of the game a pass, then a frame.
            for (int32_t n = 0; n < 40 && !DemoDone && !QuitFlag && !ExitLevel; n++) played |= playtic();
        } else {
            while (totalsynctics < totalclock && !DemoDone && !QuitFlag && !ExitLevel) {
                handleevents();
                played |= playtic();
            }
            if (CONTROL_ButtonPressed(gamefunc_See_Co_Op_View) && numplayers > 0) {
                screenpeek = (int16_t)((screenpeek + 1) % numplayers);
                CONTROL_ClearButton(gamefunc_See_Co_Op_View);
            }
        }

        if (DemoDone) {
            initprintf("Demo %s played: %d tics.\n", DemoFileName, DemoTicsPlayed);
            if (DemoMode || NewGame) return;
            checksyncend();
            TerminateLevel();
            TerminateGame();
            std::exit(DemoWriteFailed ? 1 : 0);
        }
        if (QuitFlag) {
            DemoMode = 0;
            return;
        }
        // A level played back through its exit is logged as a level played live is.
        if (ExitLevel && FinishedLevel) LogLevelEnd(DemoLevelTics, (Player[myconnectindex].Flags & P_DEAD) != 0);
        if (ExitLevel && FinishedLevel && !DemoMode && !NewGame) {
            // A recording that went on through the exit holds the next level's records after this one's: the game
            // goes on into that level as the recorded game did, carrying the players' health, weapons and items,
            // and reads on. An episode's end leads to the title screen, not into a level, and ends a recording; the
            // sumo's fall leads through its end sequence into the next level, as the recorded game went.
            if (!AnimEndsEpisode(FinishAnim) && morerecords()) {
                if (FinishAnim) Level = (int16_t)(Level + 1);
                FOR_LIST(p) CarriedFlags[p] = Player[p].Flags & SETTING_FLAGS;
                DemoGoesOn = 1;
                initprintf("Demo %s: level %d ended through its exit at tic %d; the demo goes on into level %d.\n",
                           DemoFileName, (int)PlayingLevel, DemoTicsPlayed, (int)Level);
                ExitLevel = 0;
                return;
            }
            // Otherwise the demo has nothing more to show (the next level would run on records that are not there).
            initprintf("Demo %s played: the level ended through its exit at tic %d.\n", DemoFileName, DemoTicsPlayed);
            checksyncend();
            TerminateLevel();
            TerminateGame();
            std::exit(DemoWriteFailed ? 1 : 0);
        }
        if (ExitLevel) {
            ExitLevel = 0;
            if (DemoMode) DemoPlaying = DemoMode = 0;
            return;
        }
        if (played || DemoFastPlay) drawscreen(&Player[screenpeek]);
        else usleep(1000);  // nothing new to show until the clock moves
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Recording

char DemoRecordName[BMAX_PATH];
int32_t DemoRecording;
int32_t DemoRecCnt;
int32_t DemoDebugMode, DemoDebugBufferMax;
int32_t DemoWriteFailed;

static OutFile DemoOut;
static bool RecordedOnce;  // one recording a run: from the first level on, through each exit into the next level
static int32_t RecordTics;

static void recordfatal(const std::string &msg)
{
    initprintf("%s\n", msg.c_str());
    TerminateGame();
    std::fprintf(stderr, "%s\n", msg.c_str());
    std::exit(1);
}

void DemoRecordStart(void)
{
    if (!DemoRecordName[0] || RecordedOnce || DemoRecording) return;
    RecordedOnce = true;
    if (std::strlen(LevelName) >= DEMO_NAME_SIZE)
        recordfatal(std::string("Cannot record a demo of the map ") + LevelName +
                    ": a demo file holds map names of at most 15 characters.");

    DemoHeaderRec h;
    std::memset(&h, 0, sizeof(h));
    std::memcpy(h.MapName, LevelName, std::strlen(LevelName));
    std::snprintf(h.SongName, sizeof(h.SongName), "%.15s", LevelSong);
    h.Level = Level >= 0 && Level <= DEMO_MAX_LEVEL ? Level : 0;
    FOR_LIST(p)
    {
        if (h.NumPlayers >= DEMO_MAX_PLAYERS) break;
        const PlayerRec *pp = &Player[p];
        auto &r = h.Player[h.NumPlayers++];
        r.x = pp->PosX;
        r.y = pp->PosY;
        r.z = pp->PosZ;
        r.Flags = pp->Flags;
        r.Ang = pp->Ang;
    }
    h.Skill = Skill;
    h.Net = gNet;

    if (!outopen(DemoOut, DemoRecordName))
        recordfatal(std::string("Cannot record the demo ") + DemoRecordName + ": " + std::strerror(DemoOut.err));
    const std::string bytes = DemoHeaderToBytes(&h);
    outwrite(DemoOut, bytes.data(), bytes.size());
    if (DemoSyncRecord) {
        if (!outopen(SyncOut, DemoSyncFileName(DemoRecordName)))
            recordfatal("Cannot write the sync file " + SyncOut.name + ": " + std::strerror(SyncOut.err));
        DemoSyncFile = SyncOut.f;
    }
    DemoRecording = 1;
    DemoRecCnt = 0;
    RecordTics = 0;
    char here[BMAX_PATH];
    initprintf("Recording the demo %s%s%s\n", DemoRecordName[0] == '/' || !Bgetcwd(here, sizeof(here)) ? "" : here,
               DemoRecordName[0] == '/' ? "" : "/", DemoRecordName);
}

void DemoRecordTic(void)
{
    if (!DemoRecording) return;
    RecordTics++;
    if (DemoSyncRecord && SyncOut.f) demosync_record();
}

void DemoWriteBuffer(void)
{
    uint8_t raw[12];
    const int32_t n = DemoRecCnt < 0 ? 0 : DemoRecCnt > DEMO_BUFFER_MAX ? DEMO_BUFFER_MAX : DemoRecCnt;
    for (int32_t i = 0; i < n; i++) {
        InputPacketToBytes(&DemoBuffer[i], raw);
        outwrite(DemoOut, raw, sizeof(raw));
    }
    DemoRecCnt = 0;
}

void DemoDebugWrite(void)
{
    DemoWriteBuffer();
    if (DemoOut.f && !DemoOut.failed) std::fflush(DemoOut.f);
}

void DemoRecordEnd(void)
{
    if (!DemoRecording) return;
    DemoRecording = 0;
    DemoWriteBuffer();
    uint8_t end[12];
    std::memset(end, 0xFF, sizeof(end));
    outwrite(DemoOut, end, sizeof(end));
    if (outfinish(DemoOut)) initprintf("Demo %s recorded: %d tics.\n", DemoRecordName, RecordTics);
    else reportfailure(DemoOut);
    DemoOut = OutFile();
    closesync();
}

// ---------------------------------------------------------------------------------------------------------------
// End of a demo

void DemoLevelEnd(void)
{
    // A -dp playback that goes on into the next level keeps its demo and sync files and the recorded game's players
    // and rules; a recording whose level ended through its exit into another level keeps writing into its files.
    if (DemoGoesOn && DemoPlaying) return;
    if (DemoRecording && FinishedLevel && !AnimEndsEpisode(FinishAnim) && !QuitFlag) return;
    DemoTerm();
}

void DemoTerm(void)
{
    DemoGoesOn = 0;
    DemoRecordEnd();
    if (DemoFileIn >= 0) kclose(DemoFileIn);
    DemoFileIn = -1;
    closesync();
    restoreown();
}
