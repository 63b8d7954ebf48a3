// The custom game script, the voxel list and the parental-lock list.
#include "scrip2.h"
#include "vorlenscript.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "gamebase.h"
#include "menus.h"
#include "scriptfile.h"
#include "sprite.h"
#include "tiles.h"
#include "damage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// =============================================================================================================
// The line tokenizer (vorlenscript.cpp) serves both lists

// Reads the rest of a list line after its first token: count more tokens into out. false when the line
// ended early (already reported).
static bool LineTokens(char (*out)[255], int count)
{
    // GetToken(0) is asked for further tokens of the same line. When one is lacking, the flag it
    // raised is cleared here, so the caller can drop this line and go on with the next.
    for (int i = 0; i < count; i++) {
        GetToken(0);
        if (scriptincomplete) {
            scriptincomplete = 0;
            // With nothing left after the short line, the end flag is raised by hand so that the
            // callers' loops stop at their next test.
            if (script_p >= scriptend_p) endofscript = 1;
            return false;
        }
        // token is one shared buffer that the next GetToken overwrites, hence the copy. The whole
        // array is copied, so a row of out must be no smaller than token.
        std::memcpy(out[i], token, sizeof(token));
    }
    return true;
}

// =============================================================================================================
// The voxel and parental-lock lists

void LoadKVXFromScript(const char *filename)
{
    // Resets the Parental field along with Voxel, and does so before the file is opened.
    // LoadPLockFromScript therefore has to run after this function, or its replacements are lost.
    for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
    if (!LoadScriptFile(filename)) return;
    for (;;) {
        GetToken(1);
        if (endofscript) break;
        const int32_t line = scriptline;
        // Kept as long until the range tests are done, so a large number is refused by its real
        // value and not by what a narrowing cast would leave of it.
        const long tile = std::atol(token);
        char rest[2][255];
        if (!LineTokens(rest, 2)) continue;
        const long vox = std::atol(rest[0]);
        if (tile < 0 || tile >= MAXTILES) {
            initprintf("%s: line %d: tile %ld not in range 0-%d\n", filename, line, tile, MAXTILES - 1);
            continue;
        }
        if (vox < 0 || vox >= MAXVOXELS) {
            initprintf("%s: line %d: voxel %ld not in range 0-%d\n", filename, line, vox, MAXVOXELS - 1);
            continue;
        }
        // The tile is tied to the voxel only if the model loaded; after a failure it keeps what it
        // had, which is -1 unless an earlier line set it.
        if (qloadkvx(int32_t(vox), rest[1]) == 0) aVoxelArray[tile].Voxel = int16_t(vox);
        // Raised even when the load failed, so the number stays reserved. Starting from 0, lines
        // naming voxels 4 and then 2 leave the counter at 5.
        if (vox >= nextvoxid) nextvoxid = int32_t(vox) + 1;
    }
    FreeScriptFile();
}

// Fills the Parental field from lines of two numbers, a tile and its replacement. It resets
// nothing itself: tiles the list does not name keep their value, and of two lines for one tile the
// later wins.
void LoadPLockFromScript(const char *filename)
{
    if (!LoadScriptFile(filename)) return;
    for (;;) {
        GetToken(1);
        if (endofscript) break;
        const int32_t line = scriptline;
        const long tile = std::atol(token);
        char rest[1][255];
        if (!LineTokens(rest, 1)) continue;
        const long repl = std::atol(rest[0]);
        // Both numbers are tested together, so a line is taken whole or not at all. A replacement
        // of -1, the value for none, is refused too, so the list cannot undo an earlier entry.
        if (tile < 0 || tile >= MAXTILES || repl < 0 || repl >= MAXTILES) {
            initprintf("%s: line %d: tile %ld or replacement %ld not in range 0-%d\n", filename, line, tile, repl,
                       MAXTILES - 1);
            continue;
        }
        aVoxelArray[tile].Parental = int16_t(repl);
    }
    FreeScriptFile();
}

// =============================================================================================================
// The custom game script

const WeaponMapRec weaponmap[14] = {
    {"WPN_FIST", 0, 1},
    {"WPN_SWORD", 13, 1},
    {"WPN_SHURIKEN", 1, 3},
    {"WPN_STICKYBOMB", 6, 3},
    {"WPN_UZI", 3, 7},
    {"WPN_MISSILE", 4, 7},
    {"WPN_NUKE", 29, 7},
    {"WPN_GRENADE", 5, 7},
    {"WPN_RAILGUN", 7, 7},
    {"WPN_SHOTGUN", 2, 7},
    {"WPN_HOTHEAD", 8, 3},
    {"WPN_HEART", 9, 3},
    {"WPN_HOTHEAD_NAPALM", 10, 1},
    {"WPN_HOTHEAD_RING", 11, 1},
};

// The order matters: the name at index i gets the value i + 1, and that value less one indexes
// InventoryDecls and custominventoryname. INV_MEDKIT, at index 4, is number 5 and changes entry 4.
static const char *const invsymbols[11] = {
    "INV_ARMOR",      "INV_KEVLAR",   "INV_SM_MEDKIT", "INV_FORTUNE",    "INV_MEDKIT",     "INV_GAS_BOMB",
    "INV_FLASH_BOMB", "INV_CALTROPS", "INV_NIGHT_VIS", "INV_REPAIR_KIT", "INV_SMOKE_BOMB",
};

// Indexed by the map number itself, like LevelInfo. The script may name maps 1 to 29, so it never
// fills entry 0.
CustomLevelRec custommaps[30];
char *customfortune[16], *customkeymsg[8], *customkeydoormsg[8];
char *custominventoryname[11];
char *customweaponname[14][2];

// Replaces the owned copy in slot, cut to max characters (0 = uncut), and points the game's entry at it. When
// no memory is left both stay as they were, so an entry never loses its text.
static void SetCopy(const char *&entry, char *&slot, const char *text, size_t max = 0)
{
    const size_t len = max ? strnlen(text, max) : std::strlen(text);
    char *copy = static_cast<char *>(std::malloc(len + 1));
    if (!copy) return;
    std::memcpy(copy, text, len);
    copy[len] = 0;
    // Only an earlier copy is freed, never the text the entry held before any script; on first use
    // the slot is null and free does nothing. After a second set, a pointer taken from the entry
    // beforehand is no longer valid.
    std::free(slot);
    slot = copy;
    entry = copy;
}

// The script's numbers are never negative here; the fields they set are 16 bits wide.
static int16_t Clamp16(int32_t v) { return int16_t(v > 32767 ? 32767 : v); }

// Ids shared by the keyword tables below. None may be -2, which cm_gettoken returns at the end of
// the file.
enum {
    CM_MAP,
    CM_EPISODE,
    CM_SKILL,
    CM_COOKIE,
    CM_GOTKEY,
    CM_NEEDKEY,
    CM_INVENTORY,
    CM_WEAPON,
    CM_SECRET,
    CM_QUIT,
    CM_TITLE,
    CM_FILENAME,
    CM_SONG,
    CM_CDATRACK,
    CM_BESTTIME,
    CM_PARTIME,
    CM_SUBTITLE,
    CM_AMOUNT,
    CM_AMMONAME,
    CM_MAXAMMO,
    CM_DAMAGEMIN,
    CM_DAMAGEMAX,
    CM_PICKUP,
    CM_WEAPONPICKUP,
    CM_UNKNOWN = -1
};
// One accepted word and its id. Several words may share an id, as "map" and "level" do, so the
// handlers need only one case for them.
struct tokenlist {
    const char *text;
    int32_t tokenid;
};
static const tokenlist cm_tokens[] = {
    {"map", CM_MAP},       {"level", CM_MAP},       {"episode", CM_EPISODE},
    {"skill", CM_SKILL},   {"cookie", CM_COOKIE},   {"fortune", CM_COOKIE},
    {"gotkey", CM_GOTKEY}, {"needkey", CM_NEEDKEY}, {"inventory", CM_INVENTORY},
    {"weapon", CM_WEAPON}, {"secret", CM_SECRET},   {"quit", CM_QUIT},
};
static const tokenlist cm_map_tokens[] = {
    {"title", CM_TITLE},       {"name", CM_TITLE},      {"description", CM_TITLE},  {"filename", CM_FILENAME},
    {"file", CM_FILENAME},     {"fn", CM_FILENAME},     {"levelname", CM_FILENAME}, {"song", CM_SONG},
    {"music", CM_SONG},        {"songname", CM_SONG},   {"cdatrack", CM_CDATRACK},  {"cdtrack", CM_CDATRACK},
    {"besttime", CM_BESTTIME}, {"partime", CM_PARTIME},
};
// The episode handler takes every id but CM_TITLE for the subtitle, so another kind of keyword
// here needs a test there as well.
static const tokenlist cm_episode_tokens[] = {
    {"title", CM_TITLE},
    {"name", CM_TITLE},
    {"description", CM_TITLE},
    {"subtitle", CM_SUBTITLE},
};
// The skill handler does not look at the id at all; it holds only while every word here means the
// title.
static const tokenlist cm_skill_tokens[] = {{"title", CM_TITLE}, {"name", CM_TITLE}, {"description", CM_TITLE}};
// Any id other than CM_TITLE is read as the amount by the inventory handler.
static const tokenlist cm_inventory_tokens[] = {
    {"title", CM_TITLE},
    {"name", CM_TITLE},
    {"description", CM_TITLE},
    {"amount", CM_AMOUNT},
};
static const tokenlist cm_weapons_tokens[] = {
    {"title", CM_TITLE},         {"name", CM_TITLE},      {"description", CM_TITLE},
    {"ammoname", CM_AMMONAME},   {"maxammo", CM_MAXAMMO}, {"mindamage", CM_DAMAGEMIN},
    {"maxdamage", CM_DAMAGEMAX}, {"pickup", CM_PICKUP},   {"weaponpickup", CM_WEAPONPICKUP},
};

// The keyword's id, CM_UNKNOWN for another word, or -2 at the end of the file.
template <size_t N> static int32_t cm_gettoken(scriptfilerec *sf, const tokenlist (&list)[N])
{
    const char *tok = scriptfile_gettoken(sf);
    if (!tok) return -2;
    // The list's length comes from the array type, so the tables need no end marker. Case is
    // ignored, and the first matching word wins.
    for (const tokenlist &t : list)
        if (!strcasecmp(tok, t.text)) return t.tokenid;
    return CM_UNKNOWN;
}

// Lets BadLine name the file without every handler passing it on. Only the pointer is kept, set at
// the start of each load, so the name must stay valid until the load ends.
static const char *cm_filename;

// True while a token is left before the block's closing brace (tokens are separated by zero bytes).
static bool InBlock(scriptfilerec *sf, const char *braceend)
{
    // After the last value textptr may still stand on separator bytes short of the brace.
    // Comparing it directly would report one more token and the reader would run past the block.
    const char *p = sf->textptr;
    while (p < braceend && *p == 0) p++;
    return p < braceend;
}

// Reports the place of the token read last, so it has to be called before anything else is read.
static void BadLine(scriptfilerec *sf)
{
    initprintf("Error on line %s:%d\n", cm_filename, scriptfile_getlinum(sf, sf->ltextptr));
}

// Reads a block's keywords up to braceend with the given handler; unknown words are reported and skipped.
template <size_t N, class F> static void ReadBlock(scriptfilerec *sf, char *braceend, const tokenlist (&list)[N], F f)
{
    while (InBlock(sf, braceend)) {
        const int32_t id = cm_gettoken(sf, list);
        if (id == -2) break;
        // Only the unknown word is passed over, since it is not known whether a value follows. A
        // line such as "colour 5" is thus reported twice, once for each word.
        if (id == CM_UNKNOWN) BadLine(sf);
        else f(id);
    }
    // Reached however the loop ended, so a value that could not be read does not leave the parser
    // inside the block.
    sf->textptr = braceend + 1;
}

// A block whose number is outside 1..max is reported and skipped whole; true when it was. The numbers given by a
// symbol (inventory items, weapons) are not repeated in the message.
static bool SkipOutOfRange(scriptfilerec *sf, char *braceend, int32_t num, int32_t max, const char *what, bool shownum,
                           const char *filename, int32_t line)
{
    if (num >= 1 && num <= max) return false;
    if (shownum) initprintf("Error: %s number %d not in range 1-%d on line %s:%d\n", what, num, max, filename, line);
    else initprintf("Error: %s number not in range 1-%d on line %s:%d\n", what, max, filename, line);
    // Without this jump the main loop would take the block's contents for top-level keywords.
    sf->textptr = braceend + 1;
    return true;
}

// Turns seconds into the minutes and seconds text that the level table holds: 125 becomes "2 :
// 05". Negative input counts as 0, and the most shown is 359999 seconds, "5999 : 59".
static void FormatTime(char *&slot, const char *&levelslot, int32_t seconds)
{
    if (seconds < 0) seconds = 0;
    if (seconds > 5999 * 60 + 59) seconds = 5999 * 60 + 59;
    char s[24];
    std::snprintf(s, sizeof(s), "%d : %02d", seconds / 60, seconds % 60);
    SetCopy(levelslot, slot, s);
}

// Reads top-level keywords one by one, each followed by its number or symbol if it has one and a
// block in braces. Values go into the game's tables as they are read, except for inventory items
// and weapons, which are gathered first and stored after their block.
void LoadCustomInfoFromScript(const char *filename)
{
    scriptfilerec *sf = scriptfile_fromfile(filename);
    if (!sf) return;
    cm_filename = filename;
    // The symbols must exist before the first scriptfile_getsymbol. Values start at 1, as the
    // script's map and skill numbers do, so one range test serves all.
    for (int i = 0; i < 11; i++) scriptfile_addsymbolvalue(invsymbols[i], i + 1);
    for (int i = 0; i < 14; i++) scriptfile_addsymbolvalue(weaponmap[i].sym, i + 1);

    char *braceend;
    int32_t curmap, num;
    char *str;
    for (;;) {
        const int32_t kw = cm_gettoken(sf, cm_tokens);
        if (kw == -2) break;
        // Taken while the keyword is still the last token, because reading the number and braces
        // moves ltextptr on.
        const int32_t line = scriptfile_getlinum(sf, sf->ltextptr);
        switch (kw) {
        case CM_MAP: {
            // The read functions return non-zero on failure. This break leaves only the switch, so
            // loading goes on with the next token.
            if (scriptfile_getnumber(sf, &curmap)) break;
            if (scriptfile_getbraces(sf, &braceend)) break;
            // The limit follows from the 30 entries of custommaps, of which number 0 is not
            // accepted.
            if (SkipOutOfRange(sf, braceend, curmap, 29, "map", true, filename, line)) break;
            CustomLevelRec &c = custommaps[curmap];
            LEVEL_INFO &l = LevelInfo[curmap];
            ReadBlock(sf, braceend, cm_map_tokens, [&](int32_t id) {
                switch (id) {
                case CM_FILENAME:
                    if (!scriptfile_getstring(sf, &str)) SetCopy(l.LevelName, c.LevelName, str, 79);
                    break;
                case CM_SONG:
                    if (!scriptfile_getstring(sf, &str)) SetCopy(l.SongName, c.SongName, str, 15);
                    break;
                case CM_TITLE:
                    if (!scriptfile_getstring(sf, &str)) SetCopy(l.Description, c.Description, str, 79);
                    break;
                case CM_BESTTIME:
                    if (!scriptfile_getnumber(sf, &num)) FormatTime(c.BestTime, l.BestTime, num);
                    break;
                case CM_PARTIME:
                    if (!scriptfile_getnumber(sf, &num)) FormatTime(c.ParTime, l.ParTime, num);
                    break;
                // The track number has no use here but must be read, or ReadBlock would take it
                // for an unknown keyword and report it.
                case CM_CDATRACK: scriptfile_getnumber(sf, &num); break;
                }
            });
            break;
        }
        case CM_EPISODE: {
            if (scriptfile_getnumber(sf, &num)) break;
            if (scriptfile_getbraces(sf, &braceend)) break;
            if (SkipOutOfRange(sf, braceend, num, 2, "episode", true, filename, line)) break;
            const int32_t e = num - 1;
            ReadBlock(sf, braceend, cm_episode_tokens, [&](int32_t id) {
                if (scriptfile_getstring(sf, &str)) return;
                // the name's first character is the menu's colour marker and stays
                if (id == CM_TITLE) std::snprintf(EpisodeNames[e] + 1, sizeof(EpisodeNames[e]) - 1, "%s", str);
                else std::snprintf(EpisodeSubtitles[e], sizeof(EpisodeSubtitles[e]), "%s", str);
            });
            break;
        }
        case CM_SKILL: {
            if (scriptfile_getnumber(sf, &num)) break;
            if (scriptfile_getbraces(sf, &braceend)) break;
            if (SkipOutOfRange(sf, braceend, num, 4, "skill", true, filename, line)) break;
            const int32_t s = num - 1;
            ReadBlock(sf, braceend, cm_skill_tokens, [&](int32_t) {
                if (scriptfile_getstring(sf, &str)) return;
                // Writing starts at the second character, as for the episode names, and the size
                // is one less to match; longer titles are cut.
                std::snprintf(SkillNames[s] + 1, sizeof(SkillNames[s]) - 1, "%s", str);
            });
            break;
        }
        case CM_COOKIE:
        case CM_GOTKEY:
        case CM_NEEDKEY: {
            if (scriptfile_getbraces(sf, &braceend)) break;
            // The copies, the game's table and the limit are picked by the same keyword and must
            // agree, since one index serves both arrays.
            char **copies = kw == CM_COOKIE ? customfortune : kw == CM_GOTKEY ? customkeymsg : customkeydoormsg;
            const char **table = kw == CM_COOKIE ? ReadFortune : kw == CM_GOTKEY ? KeyMsg : KeyDoorMessage;
            const int32_t max = kw == CM_COOKIE ? 16 : 8;
            int32_t n = 0;
            while (InBlock(sf, braceend)) {
                if (scriptfile_getstring(sf, &str)) break;
                // Strings are placed by position from 0: a block of three replaces the first three
                // entries and leaves the others. Those beyond the limit are still read, to reach
                // the brace, and then dropped.
                if (n < max) {
                    SetCopy(table[n], copies[n], str);
                    n++;
                }
            }
            sf->textptr = braceend + 1;
            break;
        }
        case CM_INVENTORY: {
            if (scriptfile_getsymbol(sf, &num)) break;
            if (scriptfile_getbraces(sf, &braceend)) break;
            if (SkipOutOfRange(sf, braceend, num, 11, "inventory item", false, filename, line)) break;
            const int32_t in = num - 1;
            char *name = nullptr;
            // -1 stands for not given, so an amount of 0 can be set. If the keyword is repeated,
            // the last value counts.
            int32_t amount = -1;
            ReadBlock(sf, braceend, cm_inventory_tokens, [&](int32_t id) {
                if (id == CM_TITLE) {
                    if (!scriptfile_getstring(sf, &str)) name = str;
                } else if (!scriptfile_getnumber(sf, &num)) amount = num;
            });
            if (name) SetCopy(InventoryDecls[in].name, custominventoryname[in], name, 63);
            if (amount >= 0) InventoryDecls[in].amount = amount;
            break;
        }
        case CM_WEAPON: {
            if (scriptfile_getsymbol(sf, &num)) break;
            if (scriptfile_getbraces(sf, &braceend)) break;
            if (SkipOutOfRange(sf, braceend, num, 14, "weapon", false, filename, line)) break;
            // Saved before the block is read, because the handler below reuses num for each number
            // it reads.
            const int32_t wn = num - 1;
            char *name = nullptr, *ammo = nullptr;
            // All values wait here until the block ends, so the order of the keywords makes no
            // difference; -1 again means not given.
            int32_t maxammo = -1, lo = -1, hi = -1, pickup = -1, wpickup = -1;
            ReadBlock(sf, braceend, cm_weapons_tokens, [&](int32_t id) {
                switch (id) {
                case CM_TITLE:
                    if (!scriptfile_getstring(sf, &str)) name = str;
                    break;
                case CM_AMMONAME:
                    if (!scriptfile_getstring(sf, &str)) ammo = str;
                    break;
                case CM_MAXAMMO:
                    if (!scriptfile_getnumber(sf, &num)) maxammo = num;
                    break;
                case CM_DAMAGEMIN:
                    if (!scriptfile_getnumber(sf, &num)) lo = num;
                    break;
                case CM_DAMAGEMAX:
                    if (!scriptfile_getnumber(sf, &num)) hi = num;
                    break;
                case CM_PICKUP:
                    if (!scriptfile_getnumber(sf, &num)) pickup = num;
                    break;
                case CM_WEAPONPICKUP:
                    if (!scriptfile_getnumber(sf, &num)) wpickup = num;
                    break;
                }
            });
            // values the weapon's flags do not allow were read and are dropped
            const int32_t flags = weaponmap[wn].editable;
            // The weapon number is not the damage row: WPN_NUKE is number 7, entry 6 of weaponmap,
            // and changes row 29. The text copies below are still kept by wn.
            DamageDataRec &w = DamageData[weaponmap[wn].dmgid];
            // The flags are separate bits. WPN_FIST with 1 takes only the damage range,
            // WPN_SHURIKEN with 3 also the name, maximum and weapon pick-up, and WPN_UZI with 7
            // everything.
            if (flags & 1) {
                // Each end is set by itself, so a script giving only "mindamage" keeps the old
                // maximum. A value of 40000 is stored as 32767.
                if (lo >= 0) w.damage_lo = Clamp16(lo);
                if (hi >= 0) w.damage_hi = Clamp16(hi);
            }
            if (flags & 2) {
                if (maxammo >= 0) w.max_ammo = Clamp16(maxammo);
                if (name) SetCopy(w.weapon_name, customweaponname[wn][0], name, 63);
                if (wpickup >= 0) w.weapon_pickup = Clamp16(wpickup);
            }
            if (flags & 4) {
                if (ammo) SetCopy(w.ammo_name, customweaponname[wn][1], ammo, 63);
                if (pickup >= 0) w.ammo_pickup = Clamp16(pickup);
            }
            break;
        }
        case CM_SECRET:
        case CM_QUIT:
        // Only the word itself has been consumed, so the loop tries whatever follows it as a
        // keyword in turn.
        default: BadLine(sf); break;
        }
    }
    scriptfile_close(sf);
    // The symbols belong to no single file, so closing sf does not remove them; left in place,
    // they would still be defined for scripts read later.
    scriptfile_clearsymbols();
}
