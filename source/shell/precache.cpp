// Precaching of the level's tiles and sounds.
#include "precache.h"

#include <cstring>

#include "baselayer.h"
#include "build.h"
#include "gamebase.h"
#include "net.h"
#include "sounds.h"
#include "sprite.h"
#include "tiles.h"

// Gathers what a level will need before play, tiles as bits in the shared gotpic array and sounds
// by direct CacheSound calls, then loads the marked tiles in one pass. SetupPreCache comes first,
// because its call to precache clears gotpic before the map's tiles and the fixed ranges are
// marked. DoTheCache follows: it adds the tiles and sounds of the actors present through a table
// of kinds, loads each marked tile that is not yet in memory and clears the bits again. Marking a
// tile twice costs nothing, so the ranges may overlap freely.
uint8_t PreCaching = 1;

// ---------------------------------------------------------------------------------------------------------------
// The sounds of each kind

// The player: weapons and their effects, the body's falls, speech, pickups, the teleport and the nuke's warning.
const int16_t Player_SCTable[162] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,
    43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
    64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  247, 248, 249, 250, 251, 252, 253, 254, 255, 256,
    257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334,
    335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355,
    356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376,
    377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 387, 311, 312, 442, 486};
// The order of entries in these tables has no effect, since PreCacheSoundList walks the whole
// list. For the tables passed through SOUNDS the count follows from the array size, so the
// declared size must equal the number of entries: a spare slot would be zero and request sound 0.
const int16_t Ninja_SCTable[10] = {88, 92, 2, 90, 91, 89, 93, 94, 430, 14};
const int16_t Serpent_SCTable[9] = {123, 124, 128, 125, 126, 129, 130, 131, 127};
const int16_t Ghost_SCTable[9] = {83, 81, 84, 87, 80, 82, 85, 86, 22};
const int16_t Toilet_SCTable[9] = {388, 389, 390, 391, 392, 393, 460, 461, 462};
const int16_t Ripper_SCTable[7] = {95, 96, 97, 98, 99, 100, 431};
const int16_t Ripper2_SCTable[7] = {313, 314, 315, 316, 317, 318, 431};
const int16_t Guardian_SCTable[7] = {101, 102, 103, 104, 105, 106, 107};
const int16_t Coolie_SCTable[5] = {78, 77, 79, 80, 75};
const int16_t Bunny_SCTable[5] = {428, 424, 426, 427, 425};
const int16_t Pachinko_SCTable[5] = {419, 420, 421, 422, 423};
const int16_t Sumo_SCTable[4] = {322, 321, 320, 323};
const int16_t Hornet_SCTable[4] = {119, 120, 122, 121};
const int16_t Head_SCTable[4] = {115, 116, 117, 118};
const int16_t Trash_SCTable[1] = {416};

// ---------------------------------------------------------------------------------------------------------------
// Marking

static void MarkTile(int32_t tile)
{
    // One bit per tile: tile 4097 is bit 1 of byte 512. The range check matters because callers
    // pass map data such as a marker's lotag, which could otherwise write outside gotpic.
    if (tile >= 0 && tile < MAXTILES) gotpic[tile >> 3] |= (uint8_t)(1 << (tile & 7));
}

static void MarkRange(int32_t first, int32_t last)
{
    // Both ends are included, so {389, 389} marks a single tile.
    for (int32_t t = first; t <= last; t++) MarkTile(t);
}

// A world tile with the frames of its animation; marking stops at the last tile.
static void MarkTileAnim(int32_t tile)
{
    if (tile < 0 || tile >= MAXTILES) return;
    MarkTile(tile);
    // Bits 6 and 7 of picanm are non-zero for an animated tile and the low six bits give the
    // number of further frames. With picanm 0x43 on tile 100 the type is 1 and the count 3, so
    // tiles 100 to 103 are marked.
    if ((picanm[tile] >> 6) & 3) {
        int32_t frames = picanm[tile] & 63;
        for (int32_t i = 1; i <= frames && tile + i < MAXTILES; i++) MarkTile(tile + i);
    }
}

void precache(void)
{
    // Drops every earlier mark, so anything marked before this call is lost.
    std::memset(gotpic, 0, sizeof(gotpic));
    for (int32_t i = 0; i < numsectors; i++) {
        MarkTileAnim(sector[i].ceilingpicnum);
        MarkTileAnim(sector[i].floorpicnum);
    }
    for (int32_t i = 0; i < numwalls; i++) {
        MarkTileAnim(wall[i].picnum);
        // An overpicnum of 0 counts as no overlay and is skipped, whereas picnum 0 is marked like
        // any other tile.
        if (wall[i].overpicnum > 0 && wall[i].overpicnum < MAXTILES) MarkTileAnim(wall[i].overpicnum);
    }
    // Unused sprite slots carry statnum MAXSTATUS and are passed over. Just the current tile is
    // marked here; the other frames of an actor come from its kind in PreCacheLevelActors.
    for (int32_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS) MarkTile(sprite[i].picnum);
}

// The numbers go to CacheSound unchecked, and num must not exceed the table's length.
void PreCacheSoundList(const int16_t *table, int32_t num)
{
    for (int32_t i = 0; i < num; i++) CacheSound(table[i]);
}

// The tiles every level needs: on-screen weapons, status bar, fonts and common effects.
static const int16_t AlwaysTiles[][2] = {
    {2000, 2227}, {4090, 4093}, {3072, 3225}, {1024, 1175}, {2380, 2409}, {3600, 3645}, {2434, 2435}, {204, 208},
    {4608, 4701}, {1150, 1568}, {1685, 1690}, {900, 944},   {1670, 1681}, {1710, 1715}, {2410, 2425}, {389, 389},
    {2500, 2503}, {3840, 3911}, {3924, 3947}, {1397, 1398}, {561, 584},   {551, 552},   {1846, 1847}, {1850, 1859},
    {1748, 1753}, {2930, 3023}, {3038, 3042}, {3240, 3277}, {3280, 3300}, {1718, 1721}, {3948, 3968}, {2490, 2492},
    {4070, 4077}, {4050, 4051}, {3760, 3771}, {3780, 3795}, {2531, 2533}, {2440, 2467}, {537, 548},   {521, 528},
    {512, 515},   {396, 399},   {443, 446},   {716, 720},   {772, 776},
};

void SetupPreCache(void)
{
    // With the flag at zero neither the map's tiles nor the fixed set is marked, but DoTheCache
    // does not test it and still handles the level's actors.
    if (!PreCaching) return;
    precache();
    // The count is written out here, so it has to change together with the size of Player_SCTable.
    PreCacheSoundList(Player_SCTable, 162);
    for (const auto &r : AlwaysTiles) MarkRange(r[0], r[1]);
}

// ---------------------------------------------------------------------------------------------------------------
// The actor kinds

#define SOUNDS(table) PreCacheSoundList(table, (int32_t)(sizeof(table) / sizeof(table[0])))

// Five kinds in the table lead here, so a single sprite of one of them brings in the tiles of all
// five ranges.
static void PreCachePachinko(void)
{
    MarkRange(618, 623), MarkRange(4768, 4790), MarkRange(4792, 4814), MarkRange(4816, 4838), MarkRange(4840, 4863);
    SOUNDS(Pachinko_SCTable);
}
static void PreCacheHornet(void) { MarkRange(800, 811), SOUNDS(Hornet_SCTable); }
static void PreCacheBetty(void) { MarkRange(817, 819); }
static void PreCacheSkull(void) { MarkRange(820, 854), SOUNDS(Head_SCTable); }
static void PreCacheMurgon(void) { MarkRange(4490, 4544), SOUNDS(Sumo_SCTable); }
static void PreCacheSerpent(void) { MarkRange(960, 1016), MarkRange(1300, 1314), SOUNDS(Serpent_SCTable); }
static void PreCacheSkel(void) { MarkRange(1320, 1396); }
static void PreCacheGhost(void) { MarkRange(4277, 4312), SOUNDS(Ghost_SCTable); }
static void PreCacheCoolie(void)
{
    // The ghost's tiles and sounds come along with this kind; together with the range below they
    // cover 4260 to 4312 without a gap.
    PreCacheGhost();
    MarkRange(1400, 1440), MarkRange(4260, 4276);
    SOUNDS(Coolie_SCTable);
}
static void PreCacheGuardian(void) { MarkRange(1469, 1497), SOUNDS(Guardian_SCTable); }
static void PreCacheRipper(void) { MarkRange(1580, 1644), SOUNDS(Ripper_SCTable); }
static void PreCacheTrash(void) { MarkRange(2540, 2546), SOUNDS(Trash_SCTable); }
static void PreCacheEel(void) { MarkRange(4430, 4479); }
static void PreCacheNinja(void) { MarkRange(4096, 4239), SOUNDS(Ninja_SCTable); }
static void PreCacheRipper2(void) { MarkRange(4320, 4427), SOUNDS(Ripper2_SCTable); }
static void PreCacheBunny(void) { MarkRange(4550, 4584), SOUNDS(Bunny_SCTable); }
static void PreCacheMechanicGirl(void) { MarkRange(4590, 4593), SOUNDS(Toilet_SCTable); }
static void PreCacheCarGirl(void) { MarkRange(4594, 4597), SOUNDS(Toilet_SCTable); }
static void PreCacheSailorGirl(void) { MarkRange(4600, 4602), SOUNDS(Toilet_SCTable); }
static void PreCachePruneGirl(void) { MarkTile(4604), SOUNDS(Toilet_SCTable); }
static void PreCacheToiletGirl(void) { MarkRange(5023, 5027), SOUNDS(Toilet_SCTable); }
static void PreCacheWashGirl(void) { MarkRange(5032, 5035), SOUNDS(Toilet_SCTable); }
static void PreCacheNinjaGirl(void) { MarkRange(5162, 5260); }
static void PreCacheSumo(void) { MarkRange(4490, 4544), SOUNDS(Sumo_SCTable); }

// Kind (the game record's ID, or the tile of a sprite without one) to its precache function.
static const struct {
    // Several kinds may share one function, as 4096 and 4162 do, but a kind listed twice would use
    // its first entry alone.
    int16_t kind;
    void (*func)(void);
} PreCacheKinds[] = {
    {623, PreCachePachinko},    {4768, PreCachePachinko},  {4792, PreCachePachinko},     {4816, PreCachePachinko},
    {4840, PreCachePachinko},   {800, PreCacheHornet},     {817, PreCacheBetty},         {820, PreCacheSkull},
    {1210, PreCacheMurgon},     {1300, PreCacheSerpent},   {1367, PreCacheSkel},         {1400, PreCacheCoolie},
    {1441, PreCacheGhost},      {4277, PreCacheGhost},     {1469, PreCacheGuardian},     {1580, PreCacheRipper},
    {2540, PreCacheTrash},      {3780, PreCacheEel},       {4096, PreCacheNinja},        {4162, PreCacheNinja},
    {4320, PreCacheRipper2},    {4550, PreCacheBunny},     {4590, PreCacheMechanicGirl}, {4594, PreCacheCarGirl},
    {4600, PreCacheSailorGirl}, {4604, PreCachePruneGirl}, {5023, PreCacheToiletGirl},   {5032, PreCacheWashGirl},
    {5162, PreCacheNinjaGirl},  {5426, PreCacheSumo},
};

// A linear search that stops at the first match. A kind without an entry is no error: nothing is
// added beyond the tile precache marked for the sprite.
static void PreCacheActor(int32_t kind)
{
    for (const auto &k : PreCacheKinds)
        if (k.kind == kind) {
            k.func();
            return;
        }
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

static void PreCacheSoundSpot(const spriterec *sp)
{
    // The three sounds of a sound spot: the x/y offset pair as one 16-bit number, the x and the y velocity.
    int32_t nums[3] = {(int16_t)((uint8_t)sp->xoffset | ((uint8_t)sp->yoffset << 8)), sp->xvel, sp->yvel};
    // Zero, negative and too large numbers are skipped. For the packed pair, xoffset 44 and
    // yoffset 1 give 44 + 256 = 300; the uint8_t casts keep a negative xoffset from filling the
    // high byte with ones.
    for (int32_t n : nums)
        if (n >= 1 && n < DIGI_MAX) CacheSound(n);
}

void PreCacheLevelActors(void)
{
    for (int32_t i = headspritestat[STAT_AMBIENT]; i >= 0; i = nextspritestat[i]) {
        // The lotag is an index into ambarray, not a sound number, hence the check before the
        // lookup.
        int32_t a = sprite[i].lotag;
        if (a >= 0 && a < MAX_AMBIENT_SOUNDS) CacheSound(ambarray[a].diginame);
    }
    for (int32_t i = headspritestat[STAT_SOUND_SPOT]; i >= 0; i = nextspritestat[i]) PreCacheSoundSpot(&sprite[i]);
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        // The record's ID is preferred because the sprite's tile may be showing a different
        // animation frame, which the table would not find. The lookup runs once per sprite, so a
        // kind that occurs often repeats its marks and sound requests.
        PreCacheActor(User[i] ? User[i]->ID : sprite[i].picnum);
    }
    // Precache markers (status list 52) name one more tile each in their lotag.
    for (int32_t i = headspritestat[52]; i >= 0; i = nextspritestat[i]) MarkTile(sprite[i].lotag);
}

void DoTheCache(void)
{
    // Has to precede the loop, which sees just the bits set by then.
    PreCacheLevelActors();
    int32_t loaded = 0;
    for (int32_t t = 0; t < MAXTILES; t++) {
        // A non-zero waloff means the tile is already in memory, so it is neither loaded again nor
        // counted.
        if (!(gotpic[t >> 3] & (1 << (t & 7))) || waloff[t]) continue;
        loadtile((int16_t)t);
        // Counts tiles loaded, not tiles scanned: 20 loads give service after the 8th and the
        // 16th. Without it the cursor, window events and incoming packets would stand still
        // throughout a long load.
        if ((++loaded & 7) == 0) {
            AnimateCacheCursor();
            handleevents();
            getpackets();
        }
    }
    // The marks are used up, so the next level does not inherit them even when precache is
    // skipped.
    std::memset(gotpic, 0, sizeof(gotpic));
    // The level name may be longer than the remembered one: keep what fits, always terminated.
    const size_t n = strnlen(LevelName, sizeof(CacheLastLevel) - 1);
    // n is at most the buffer size less one, which leaves room for the terminator written next.
    std::memcpy(CacheLastLevel, LevelName, n);
    CacheLastLevel[n] = 0;
}
