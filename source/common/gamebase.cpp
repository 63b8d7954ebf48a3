// The game's shared base: random numbers, distances and angles, small sprite look-ups, fatal errors, and the
// state of the running game that every folder reads.
#include "gamebase.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "tiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// In Build, a sprite with this cstat bit has its z at the middle of the picture; without it z is
// the foot.
#define CSTAT_YCENTER 0x80

// The offset is a signed byte in bits 16 to 23 of the tile's animation word. The narrowing casts
// drop the bits above it and restore the sign: a byte of 0xFE gives -2. A picture number out of
// range gives 0.
int32_t TileYOffset(int16_t pic)
{
    return (pic >= 0 && pic < MAXTILES) ? (int8_t)(uint8_t)((uint32_t)picanm[pic] >> 16) : 0;
}

// Cuts a name that is too long and still ends it with a zero, as long as size isn't 0. A null
// source gives an empty name, and the "%s" keeps percent signs in a name from being read as a
// format.
void CopyName(char *dest, size_t size, const char *src) { std::snprintf(dest, size, "%s", src ? src : ""); }

// ---------------------------------------------------------------------------------------------------------------
// The running game's shared state

int16_t Skill = 2;
int32_t DebugActor;
int32_t NoMeters;
int32_t NoCDAudio;
int32_t PredictionOn = 1;
int32_t QuitFlag;
int32_t CommEnabled;
uint8_t CommPlayers;
int16_t OrigCommPlayers;
uint8_t palette_data[768];
// The number of krand1 draws so far.
int32_t krandcount;

int16_t Level;
char LevelName[80];
int32_t NewGame, ExitLevel, FinishedLevel;
uint8_t FinishAnim;
int32_t InMenuLevel;
int32_t DemoPlaying;
char CacheLastLevel[32];
int32_t GamePaused;
int32_t MessageInputMode, ConInputMode, HelpInputMode, InputMode;
char MessageInputString[256];
int32_t NormalVisibility;
#define GAMEVERSION 13
int32_t GameVersion = GAMEVERSION;
int16_t PlayingLevel;
char LevelSong[16];
int32_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
int32_t ready2send;
int32_t PauseKeySet;
int16_t HelpPage;
int32_t Prediction;
int32_t GodMode;
uint8_t Pachinko_Win_Cheat;
int32_t ototalclock;

// ---------------------------------------------------------------------------------------------------------------
// The level table

LEVEL_INFO LevelInfo[MAX_LEVELS] = {
    {"title.map", "theme.mid", " ", " ", " "},
    {"$bullet.map", "e1l01.mid", "Seppuku Station", "0 : 55", "5 : 00"},
    {"$dozer.map", "e1l03.mid", "Murgon Construction", "4 : 59", "8 : 00"},
    {"$shrine.map", "e1l02.mid", "Master Oduin's Temple", "3 : 16", "10 : 00"},
    {"$woods.map", "e1l04.mid", "Dark Woods of the Serpent", "7 : 06", "16 : 00"},
    {"$whirl.map", "yokoha03.mid", "Rising Son", "5 : 30", "10 : 00"},
    {"$tank.map", "nippon34.mid", "Killing Fields", "1 : 46", "4 : 00"},
    {"$boat.map", "execut11.mid", "Hara-Kiri Harbor", "1 : 56", "4 : 00"},
    {"$garden.map", "execut11.mid", "Murgon's Villa", "1 : 06", "2 : 00"},
    {"$outpost.map", "sanai.mid", "Monastery", "1 : 23", "3 : 00"},
    {"$hidtemp.map", "kotec2.mid", "Raider of the Lost Tsurin", "2 : 05", "4 : 10"},
    {"$plax1.map", "kotec2.mid", "Sumo Sky Palace", "6 : 32", "12 : 00"},
    {"$bath.map", "yokoha03.mid", "Bath House", "10 : 00", "10 : 00"},
    {"$airport.map", "nippon34.mid", "Unfriendly Skies", "2 : 59", "6 : 00"},
    {"$refiner.map", "kotoki12.mid", "Crude Oil", "2 : 40", "5 : 00"},
    {"$newmine.map", "hoshia02.mid", "Coolie Mines", "2 : 48", "6 : 00"},
    {"$subbase.map", "hoshia02.mid", "Subpen 7", "2 : 02", "4 : 00"},
    {"$rock.map", "kotoki12.mid", "The Great Escape", "3 : 18", "6 : 00"},
    {"$yamato.map", "sanai.mid", "Floating Fortress", "11 : 38", "20 : 00"},
    {"$seabase.map", "kotec2.mid", "Water Torture", "5 : 07", "10 : 00"},
    {"$volcano.map", "kotec2.mid", "Stone Rain", "9 : 15", "20 : 00"},
    {"$shore.map", "kotec2.mid", "Shanghai Shipwreck", "3 : 58", "8 : 00"},
    {"$auto.map", "kotec2.mid", "Auto Maul", "4 : 07", "8 : 00"},
    {"tank.map", "kotec2.mid", "Heavy Metal (DM only)", "10 : 00", "10 : 00"},
    {"$dmwoods.map", "kotec2.mid", "Ripper Valley (DM only)", "10 : 00", "10 : 00"},
    {"$dmshrin.map", "kotec2.mid", "House of Tsurin (DM only)", "10 : 00", "10 : 00"},
    {"$rush.map", "kotec2.mid", "Lo Tsurin Rally (DM only)", "10 : 00", "10 : 00"},
    {"shotgun.map", "kotec2.mid", "Ruins of the Ronin (CTF)", "10 : 00", "10 : 00"},
    {"$dmdrop.map", "kotec2.mid", "Killing Fields (CTF)", "10 : 00", "10 : 00"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The eighth slot repeats the red text, so an index of 7 also finds a message.
const char *KeyDoorMessage[8] = {
    "You need a RED key for this door.",    "You need a BLUE key for this door.",
    "You need a GREEN key for this door.",  "You need a YELLOW key for this door.",
    "You need a GOLD key for this door.",   "You need a SILVER key for this door.",
    "You need a BRONZE key for this door.", "You need a RED key for this door.",
};

const uint8_t RedBookSong[30] = {2, 4,  9, 12, 10, 5,  6,  8, 11, 12, 5, 10, 4, 6, 9,
                                 7, 10, 8, 7,  9,  10, 11, 5, 11, 8,  7, 13, 5, 6, 13};

// ---------------------------------------------------------------------------------------------------------------
// Random numbers, distances and angles

int krand1(void)
{
    krandcount++;
    // The next seed is 21 times the old plus 1, cut to 16 bits: 0, 1, 22, 463. The sum is unsigned
    // so that it can't overflow, and the same starting seed gives the same sequence.
    randomseed = (int32_t)(((uint32_t)randomseed * 21u + 1u) & 0xFFFFu);
    return randomseed;
}

int RandomRange(int range)
{
    // An empty range returns before the draw, so it doesn't advance the seed.
    if (range <= 0) return 0;
    uint32_t s = (uint32_t)krand1();
    // The top draw would give the range itself: 1073725440 is 65535 * 16384, so for a range of 10
    // the quotient would be exactly 10.
    if (s == 65535) s = 65534;
    uint32_t r = (s * 16384u) / (1073725440u / (uint32_t)range);
    // The divisor above is rounded down, which can push the quotient too high. For a range of
    // 100000 it is 10737, and a draw of 65534 gives 100000, which is cut to 99999.
    if (r >= (uint32_t)range) r = (uint32_t)range - 1;
    return (int)r;
}

// Draws from the C library instead of krand1, so it leaves randomseed and krandcount as they were.
int StdRandomRange(int range)
{
    if (range <= 0) return 0;
    uint32_t r = (uint32_t)std::rand();
    if (r == 2147483647u) r = 2147483646u;
    uint32_t v = r / (2147483647u / (uint32_t)range);
    // For a range of 10 the divisor is 214748364, so a draw of 2147483646 gives 10 and has to be
    // cut to 9.
    if (v >= (uint32_t)range) v = (uint32_t)range - 1;
    return (int)v;
}

// An estimate without a square root: the longer side plus half the shorter. Sides of 300 and 400
// give 550 where the true distance is 500. It is never too short, and at most about an eighth too
// long.
int Distance(int x1, int y1, int x2, int y2)
{
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    return dx + dy - ((dx < dy ? dx : dy) >> 1);
}

// How far a lies ahead of b by the shorter way round the circle of 2048, negative when it lies
// behind. Both angles are expected within 0 to 2047.
int16_t GetDeltaAngle(int16_t a, int16_t b)
{
    int32_t aa = a, bb = b;
    // The two lie on either side of the zero direction, so the small one is moved up a full turn.
    // For 10 and 2000 the first becomes 2058 and the result is 58, not -1990. A gap of exactly
    // 1024 is left as it is.
    if (std::abs(aa - bb) > 1024) {
        if (aa <= 1024) aa += 2048;
        if (bb <= 1024) bb += 2048;
    }
    return (int16_t)(aa - bb);
}

// ---------------------------------------------------------------------------------------------------------------
// Small sprite look-ups

int32_t HitClass(int32_t hit)
{
    if (hit <= 0) return 0;
    const int32_t cls = hit & HIT_KINDMASK;
    // A positive hit without any kind bits is reported as sky, so 0 is left to mean no hit.
    return cls ? cls : HIT_SKY;
}

// The number alone doesn't say what was hit; HitClass tells which array it belongs to.
int32_t HitIndex(int32_t hit) { return hit & HIT_INDEXMASK; }

// In z units: a tile 64 pixels tall at a yrepeat of 64 gives 64 * 64 * 4 = 16384. An invalid
// picture has no height, so top and bottom then meet at z.
int32_t SpriteHeight(const spriterec *sp)
{
    const int32_t h = (sp->picnum >= 0 && sp->picnum < MAXTILES) ? tilesizy[sp->picnum] : 0;
    return (h * sp->yrepeat) << 2;
}

int32_t SpriteTop(const spriterec *sp)
{
    const int32_t h = SpriteHeight(sp);
    // z grows downward, so the top has the smaller value. The tile's offset counts 256 units a
    // pixel whatever the yrepeat, and SpriteBottom takes off the same amount, so it shifts the
    // sprite without changing its height.
    if (sp->cstat & CSTAT_YCENTER) return sp->z - (h >> 1) - (TileYOffset(sp->picnum) << 8);
    return sp->z - h;
}

int32_t SpriteBottom(const spriterec *sp)
{
    const int32_t h = SpriteHeight(sp);
    if (sp->cstat & CSTAT_YCENTER) return sp->z + (h >> 1) - (TileYOffset(sp->picnum) << 8);
    return sp->z;
}

int32_t SpriteMid(const spriterec *sp) { return (SpriteTop(sp) + SpriteBottom(sp)) >> 1; }

// The closest sprite of one status list, or null when none is nearer than 15000. Of two at the
// same distance the first in the list wins. sp itself isn't skipped, so a caller should search a
// list that sp isn't on.
spriterec *FindNearSprite(spriterec *sp, int16_t stat)
{
    spriterec *best = nullptr;
    int32_t near = 15000;
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        spriterec *fp = &sprite[i];
        const int32_t d = Distance(sp->x, sp->y, fp->x, fp->y);
        if (d < near) {
            near = d;
            best = fp;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------------------------
// Fatal errors and small services

void AnimateCacheCursor(void) {}
void DebugWriteString(const char *string) { (void)string; }
// Accepts the arguments of a formatted print and drops them; str is left unwritten, so it must not
// be read as a result.
void dsprintf_null(char *str, const char *format, ...)
{
    (void)str;
    (void)format;
}

// Fatal errors end with a failure status, so scripts and launchers see that the game did not end normally.
void _ErrMsg(const char *file, uint32_t line, const char *fmt, ...)
{
    TerminateGame();
    char msg[256];
    int n = std::snprintf(msg, sizeof(msg), "Error: %s, line %u\n", file ? file : "?", line);
    if (n < 0) n = 0;
    // snprintf returns the length it wanted, not what it wrote. With a very long file name n can
    // pass 256, and the space left, being unsigned, would wrap to a huge size; the details are
    // then left out.
    if ((size_t)n < sizeof(msg)) {
        va_list va;
        va_start(va, fmt);
        std::vsnprintf(msg + n, sizeof(msg) - (size_t)n, fmt, va);
        va_end(va);
    }
    // The finished text goes through "%s", so a percent sign in it isn't taken as a format.
    wm_msgbox(apptitle, "%s", msg);
    std::exit(1);
}

// Does no testing of its own: once called it reports and ends the program with a failure status,
// so the caller must have checked the expression.
void _Assert(const char *expr, const char *file, uint32_t line)
{
    char msg[256];
    std::snprintf(msg, sizeof(msg), "Assertion failed: %s %s, line %u", expr ? expr : "?", file ? file : "?", line);
    TerminateGame();
    wm_msgbox(apptitle, "%s", msg);
    std::exit(1);
}
