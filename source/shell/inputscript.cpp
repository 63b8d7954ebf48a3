// Scripted input and tick traces: the local player's records played from a text file, one line per tick written out.
#include "inputscript.h"

#include "panelwpn.h"

#include "baselayer.h"
#include "cheats.h"
#include "keyboard.h"
#include "mmulti.h"

#include "player.h"
#include "sprite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// Feeds the local player's tic records from a text script, a seeded generator or a callback, and
// writes the players' state to a trace. A script is parsed whole into a list of these lines;
// InputScriptNext then hands out one record a call, repeating a line's record for its tics.
// ScriptLoaded covers both the file and the seeded generator and takes precedence over the
// callback. Everything lives in file statics, so there is one playback position and one trace at a
// time. The trace half shares nothing with the input half and stays silent until TraceOpen
// succeeds.
struct ScriptLine {
    InputPacketRec rec;
    int32_t tics;
    // A full list has no ending 0, so the loops run over the whole array and skip zeros instead of
    // stopping at one.
    uint8_t keys[SCRIPT_MAX_KEYS];  // held while the line plays; 0 ends the list
};

static std::vector<ScriptLine> Script;
// Also set for generated input, and still true after the last line has played.
static bool ScriptLoaded;
static bool RandomInput;                        // records come from the seeded generator instead of a file
// Asked only while ScriptLoaded is false.
static void (*Generator)(InputPacketRec *rec);  // records come from a program's own choice instead of a file
static uint32_t RandomState;
static InputPacketRec RandomRec;
static int32_t RandomLeft;  // tics the current generated record still plays
static size_t ScriptAt;     // the line playing
// 0 means the line has not begun, which is the moment its keys go down.
static int32_t ScriptUsed;  // tics of that line already played
static FILE *TraceFile;

#define SCRIPT_MAX_LINES 100000
#define SCRIPT_MAX_TICS  10000000

struct BitName {
    const char *name;
    uint32_t bit;
};
static const BitName BitNames[] = {
    {"AUTO_AIM", SK_AUTO_AIM},
    {"CENTER_VIEW", SK_CENTER_VIEW},
    {"PAUSE", SK_PAUSE},
    {"RUN_LOCK", SK_RUN_LOCK},
    {"FLY", SK_FLY},
    {"LOOK_UP", SK_LOOK_UP},
    {"LOOK_DOWN", SK_LOOK_DOWN},
    {"CRAWL_LOCK", SK_CRAWL_LOCK},
    {"MENU", SK_MENU_INPUT},
    {"RUN", SK_RUN},
    {"SHOOT", SK_SHOOT},
    {"OPERATE", SK_OPERATE},
    {"JUMP", SK_JUMP},
    {"CRAWL", SK_CRAWL},
    {"SNAP_UP", SK_SNAP_UP},
    {"SNAP_DOWN", SK_SNAP_DOWN},
    {"QUIT_GAME", SK_QUIT_GAME},
    {"TURN_180", SK_TURN_180},
    {"INV_LEFT", SK_INV_LEFT},
    {"INV_RIGHT", SK_INV_RIGHT},
    {"INV_USE", SK_INV_USE},
    {"HIDE_WEAPON", SK_HIDE_WEAPON},
    {"SPACE_BAR", SK_SPACE_BAR},
};

// A whole decimal number within lo..hi.
static bool number(const char *s, long lo, long hi, long *out)
{
    // strtol reads an empty string as 0 and leaves end at the terminator, so the checks below
    // would accept it wherever 0 is in range.
    if (!*s) return false;
    char *end;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Returns 1 for a record, 0 for a blank or comment line (rec and tics untouched), and -1 for an
// error, with why saying what was expected; rec may then be half filled. keys may be null: key
// names are still checked and counted, just not stored.
int32_t InputScriptParseLine(const char *line, InputPacketRec *rec, int32_t *tics, const char **why, uint8_t *keys)
{
    char buf[512];
    int32_t nkeys = 0;
    if (keys) std::memset(keys, 0, SCRIPT_MAX_KEYS);
    *why = "";
    if (std::strlen(line) >= sizeof(buf)) {
        *why = "line too long";
        return -1;
    }
    // strtok_r writes terminators into its string, so it works on a copy; the length check above
    // guarantees the fit.
    std::strcpy(buf, line);
    char *save = nullptr;
    char *tok = strtok_r(buf, " \t\r\n", &save);
    if (!tok || tok[0] == '#') return 0;

    std::memset(rec, 0, sizeof(*rec));
    long v[5];
    static const long lo[5] = {1, -32768, -32768, -128, -128}, hi[5] = {SCRIPT_MAX_TICS, 32767, 32767, 127, 127};
    static const char *const what[5] = {"tic count (1 or more)", "vel (-32768..32767)", "svel (-32768..32767)",
                                        "turn (-128..127)", "aim (-128..127)"};
    // All five numbers are required, so a comment may start only after them. The loop leaves tok
    // on the first word that follows: "4 1200 0 -3 0 RUN" gives 4 tics of vel 1200 and turn -3,
    // with tok at "RUN".
    for (int32_t i = 0; i < 5; i++) {
        if (!tok || !number(tok, lo[i], hi[i], &v[i])) {
            *why = what[i];
            return -1;
        }
        tok = strtok_r(nullptr, " \t\r\n", &save);
    }
    *tics = (int32_t)v[0];
    rec->vel = (int16_t)v[1];
    rec->svel = (int16_t)v[2];
    rec->angvel = (int8_t)v[3];
    rec->aimvel = (int8_t)v[4];

    for (; tok; tok = strtok_r(nullptr, " \t\r\n", &save)) {
        if (tok[0] == '#') break;
        long n;
        if (!strncasecmp(tok, "WEAPON=", 7)) {
            if (!number(tok + 7, 1, 15, &n)) {
                *why = "WEAPON= takes 1..15";
                return -1;
            }
            // The weapon is a number, not a flag: without clearing the field first, WEAPON=1
            // followed by WEAPON=2 would combine to 3. As it stands, the last one wins.
            rec->bits = (rec->bits & ~SK_WEAPON_MASK) | (uint32_t)n;
            continue;
        }
        if (!strncasecmp(tok, "HOTKEY=", 7)) {
            if (!number(tok + 7, 1, 7, &n)) {
                *why = "HOTKEY= takes 1..7";
                return -1;
            }
            rec->bits = (rec->bits & ~SK_INV_HOTKEY_MASK) | ((uint32_t)n << SK_INV_HOTKEY_SHIFT);
            continue;
        }
        if (!strncasecmp(tok, "KEY=", 4)) {
            const uint8_t sc = KB_StringToScanCode(tok + 4);
            if (!sc) {
                *why = "KEY= takes a key name of the configuration file (Escape, Enter, Up, Down, A ...)";
                return -1;
            }
            if (nkeys >= SCRIPT_MAX_KEYS) {
                *why = "more than 4 keys on one line";
                return -1;
            }
            if (keys) keys[nkeys] = sc;
            nkeys++;
            continue;
        }
        bool found = false;
        for (const BitName &b : BitNames)
            if (!strcasecmp(tok, b.name)) {
                rec->bits |= b.bit;
                found = true;
            }
        if (!found) {
            *why = "unknown action bit";
            return -1;
        }
    }
    return 1;
}

// Lines collect in a local list that replaces Script only when the whole file is good, so a failed
// load returns -1 and leaves the previous script and its position alone.
int32_t InputScriptLoad(const char *filename)
{
    FILE *f = std::fopen(filename, "r");
    if (!f) {
        initprintf("%s: cannot open the input script: %s\n", filename, std::strerror(errno));
        return -1;
    }
    std::vector<ScriptLine> lines;
    char line[512];
    int32_t lineno = 0;
    int32_t result = 0;
    while (std::fgets(line, sizeof(line), f)) {
        lineno++;
        const size_t len = std::strlen(line);
        // A full buffer without a newline means the rest of the line is still unread; the next
        // fgets would deliver it as a separate line.
        if (len == sizeof(line) - 1 && line[len - 1] != '\n' && !std::feof(f)) {
            initprintf("%s:%d: line too long\n", filename, lineno);
            result = -1;
            break;
        }
        ScriptLine sl;
        const char *why;
        const int32_t r = InputScriptParseLine(line, &sl.rec, &sl.tics, &why, sl.keys);
        if (r < 0) {
            initprintf("%s:%d: %s\n", filename, lineno, why);
            result = -1;
            break;
        }
        if (r == 0) continue;
        if (lines.size() >= SCRIPT_MAX_LINES) {
            initprintf("%s:%d: more than %d records\n", filename, lineno, SCRIPT_MAX_LINES);
            result = -1;
            break;
        }
        lines.push_back(sl);
    }
    // fgets returns null for a read error as well as for the end of the file; without this check a
    // cut-off script would pass as complete.
    if (result == 0 && std::ferror(f)) {
        initprintf("%s: read error\n", filename);
        result = -1;
    }
    std::fclose(f);
    if (result < 0) return -1;
    Script = std::move(lines);
    ScriptLoaded = true;
    ScriptAt = 0;
    ScriptUsed = 0;
    return 0;
}

// The reset zeroes RandomLeft, so the first tic draws a fresh record and the same seed replays the
// same sequence.
void InputScriptRandom(uint32_t seed)
{
    InputScriptReset();
    RandomInput = true;
    ScriptLoaded = true;
    RandomState = seed;
}

// The generator's own numbers (a plain linear congruential generator): the game's generators stay untouched.
static uint32_t randomnext(uint32_t range)
{
    RandomState = RandomState * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the lowest 8 are dropped.
    // The result is 0..range-1, and range must not be 0. From seed 0 the state becomes 12345,
    // shifted 48, so the first vel is 48 - 1200 = -1152.
    return ((RandomState >> 8) & 0xFFFFFFu) % range;
}

// A new record every 4 to 40 tics: walking and strafing at up to running speed, turning, looking, and now and
// then running, firing, using, jumping or crouching.
static void randomrecord(InputPacketRec *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    // Each draw advances the shared state, so adding, removing or reordering draws changes what
    // every seed produces.
    rec->vel = (int16_t)((int32_t)randomnext(2401) - 1200);
    rec->svel = (int16_t)((int32_t)randomnext(1601) - 800);
    rec->angvel = (int8_t)((int32_t)randomnext(41) - 20);
    rec->aimvel = (int8_t)((int32_t)randomnext(9) - 4);
    struct Chance {
        uint32_t bit, percent;
    };
    static const Chance chances[] = {{SK_RUN, 30}, {SK_SHOOT, 25}, {SK_OPERATE, 10}, {SK_JUMP, 6}, {SK_CRAWL, 6}};
    for (const Chance &c : chances)
        if (randomnext(100) < c.percent) rec->bits |= c.bit;
}

// Drops a loaded script or generated input first, since either would take precedence; null leaves
// no callback.
void InputScriptGenerator(void (*next)(InputPacketRec *rec))
{
    InputScriptReset();
    Generator = next;
}

// A generator set by the program stays through the command line's reset; a script or generated input replaces it.
bool InputScriptActive(void) { return ScriptLoaded || Generator; }

// The record is cleared before any source is asked, so a callback need only set the fields it
// wants.
void InputScriptNext(InputPacketRec *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (Generator && !ScriptLoaded) {
        Generator(rec);
        return;
    }
    if (RandomInput) {
        if (RandomLeft <= 0) {
            randomrecord(&RandomRec);
            // Adds 0..36 to the minimum of 4.
            RandomLeft = 4 + (int32_t)randomnext(37);
        }
        RandomLeft--;
        *rec = RandomRec;
        return;
    }
    // Past the last line the record stays empty, and since the script still counts as active, the
    // real controls do not come back.
    if (ScriptAt >= Script.size()) return;
    const ScriptLine &line = Script[ScriptAt];
    // The line's keys go down as it starts and come up after its last tic, as the platform reports keys.
    if (ScriptUsed == 0)
        for (uint8_t k : line.keys)
            if (k) {
                // Set only on the line's first tic, so a handler that clears keystatus to take the
                // press does not see it again on the later tics.
                keystatus[k] = 1;
                KB_KeyEvent(k, 1);
            }
    *rec = line.rec;
    // With tics 3, the third call still returns this record, but releases the keys and moves on,
    // so the same key on the next line is a new press.
    if (++ScriptUsed >= line.tics) {
        for (uint8_t k : line.keys)
            if (k) keystatus[k] = 0;
        ScriptAt++;
        ScriptUsed = 0;
    }
}

void InputScriptReset(void)
{
    Script.clear();
    ScriptLoaded = false;
    RandomInput = false;
    RandomLeft = 0;
    ScriptAt = 0;
    ScriptUsed = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Traces

int32_t TraceOpen(const char *filename)
{
    // Closes the earlier trace so its file is not leaked; if the open below fails, tracing is
    // simply off.
    TraceClose();
    if (!std::strcmp(filename, "-")) {
        TraceFile = stdout;
        return 0;
    }
    TraceFile = std::fopen(filename, "w");
    if (!TraceFile) {
        initprintf("%s: cannot write the trace: %s\n", filename, std::strerror(errno));
        return -1;
    }
    return 0;
}

// Writes one line per connected player, built by two prints of which only the second ends the
// line.
void TraceTick(void)
{
    if (!TraceFile) return;
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
        const PlayerRec *pp = &Player[p];
        // Without a live actor, health and weapon print as -1 and ammo as 0, so the columns stay
        // in place.
        const UserRec *u = LiveUser(pp->PlayerSprite);
        std::fprintf(TraceFile,
                     "tic %d player %d pos %d %d %d ang %d horiz %d sect %d state %s flags 0x%08x health %d jump %d "
                     "loz %d hiz %d god %d keys %d%d%d%d%d%d%d%d medkit %d",
                     movefifoplc - 1, p, pp->PosX, pp->PosY, pp->PosZ, pp->Ang, pp->Horiz, pp->Sector,
                     PlayerActionName(pp->DoPlayerAction), pp->Flags, u ? u->Health : -1, pp->JumpSpeed, pp->LoZ,
                     pp->HiZ, GodMode, pp->HasKey[0] != 0, pp->HasKey[1] != 0, pp->HasKey[2] != 0, pp->HasKey[3] != 0,
                     pp->HasKey[4] != 0, pp->HasKey[5] != 0, pp->HasKey[6] != 0, pp->HasKey[7] != 0,
                     pp->InventoryAmount[0]);
        // The weapon in the hands: its number and ammunition, and the state and height of its sprite.
        const int w = u ? u->WeaponNum : -1;
        // Stays -1 in the output when no weapon is in the hands.
        int entry = -1;
        const PanelSpriteRec *cur = pp->CurWpn;
        const char *hand = cur ? WeaponStateName(cur->CurState, &entry) : "none";
        // The range check keeps -1 or a number past the table from indexing WpnAmmo.
        std::fprintf(TraceFile, " weapon %d ammo %d hand %s %d y %d bits 0x%08x\n", w,
                     w >= 0 && w < MAX_WEAPONS ? pp->WpnAmmo[w] : 0, hand, entry, cur ? PanelY(cur) : -1,
                     pp->Input.bits);
    }
}

void TraceClose(void)
{
    // stdout belongs to the whole program, so it is flushed but not closed. With no trace open
    // nothing happens, which TraceOpen relies on.
    if (TraceFile && TraceFile != stdout) std::fclose(TraceFile);
    if (TraceFile == stdout) std::fflush(stdout);
    TraceFile = nullptr;
}
