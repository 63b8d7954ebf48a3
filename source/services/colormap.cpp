// Palette remaps: the game's tints, colour-range remaps and player colours as extra shade tables.
#include "colormap.h"

#include "engine.h"

#include <cstring>

// Builds 256-entry colour remaps and turns them into extra shade tables beside the base one. The
// remaps take shape in one shared scratch buffer, tempbuf: identity or MapColors fills it, and
// makepalookup has to take it before the next palette starts over. InitPalette runs the whole
// sequence from the rule lists and the player colours after saving the base table, so the base
// shades must be loaded by then. The last two functions only pass the displayed palette out and in
// as 6-bit triples.
uint8_t DefaultPalette[8192];
int16_t f_c = 3;

// The remap being built.
static uint8_t tempbuf[256];

// ---------------------------------------------------------------------------------------------------------------
// Rule lists

static const ColorRangeRec BrownRipper[] = {{31, 32, 1, 64}};
static const ColorRangeRec SkelGore[] = {{16, 16, 112, 144}};
static const ColorRangeRec ElectroGore[] = {{16, 16, 112, 208}};
static const ColorRangeRec MenuHighlight[] = {{16, 16, 112, 240}};
// A rule may squeeze its colours: {32, 31, 192, 1} steps by 31/32, so 192 and 193 both land on 1
// and 223 lands on 31.
static const ColorRangeRec NinjaBasic[] = {
    {32, 16, 64, 16}, {32, 16, 32, 16}, {32, 31, 192, 1}, {16, 16, 160, 16}, {16, 16, 176, 16}, {16, 16, 128, 16},
};
static const ColorRangeRec NinjaRed[] = {{16, 16, 80, 16}, {16, 16, 176, 80}, {16, 8, 48, 120}, {32, 16, 192, 112}};
static const ColorRangeRec NinjaGreen[] = {{16, 16, 80, 16}, {16, 16, 176, 80}, {16, 8, 48, 182}, {32, 16, 192, 176}};
static const ColorRangeRec AllToGreen[] = {
    {31, 16, 1, 176},   {32, 16, 32, 176},  {32, 16, 64, 176},  {16, 16, 96, 176},
    {16, 16, 128, 176}, {16, 16, 144, 176}, {16, 16, 160, 176}, {16, 16, 176, 176},
    {32, 16, 192, 176}, {16, 16, 112, 176}, {16, 16, 224, 176}, {16, 16, 240, 176},
};
// 112..127 has no rule because it is the target range itself; the identity start keeps it in
// place.
static const ColorRangeRec AllToRed[] = {
    {31, 16, 1, 112},   {32, 16, 32, 112},  {32, 16, 64, 112},  {16, 16, 96, 112},
    {16, 16, 128, 112}, {16, 16, 144, 112}, {16, 16, 160, 112}, {16, 16, 176, 112},
    {32, 16, 192, 112}, {16, 16, 224, 112}, {16, 16, 240, 112},
};
// Sixteen sources over 32 targets step by 2: 96 goes to 192, 97 to 194 and 111 to 222.
static const ColorRangeRec AllToBlue[] = {
    {31, 32, 1, 192},   {32, 32, 32, 192},  {32, 32, 64, 192},  {16, 32, 96, 192},
    {16, 32, 128, 192}, {16, 32, 144, 192}, {16, 32, 160, 192}, {16, 32, 176, 192},
    {16, 32, 112, 192}, {16, 32, 224, 192}, {16, 32, 240, 192},
};
// Where rules overlap the later one wins: colour 16 gets 151 from the first rule, then 144 from
// the second.
static const ColorRangeRec Illuminate[] = {
    {16, 8, 1, 144},   {16, 8, 16, 144},  {16, 8, 32, 144},  {16, 8, 48, 144},  {16, 8, 64, 144},
    {16, 8, 80, 144},  {16, 8, 96, 144},  {16, 8, 128, 144}, {16, 8, 160, 144}, {16, 8, 176, 144},
    {32, 8, 192, 144}, {16, 8, 112, 144}, {16, 8, 224, 144}, {16, 8, 240, 144},
};

// Each row recolours 192..223, and row p becomes palette 16 + p. Row 7 maps the range onto itself,
// so palette 23 keeps the colours as they are.
const ColorRangeRec PlayerColorMap[15] = {
    {32, 32, 192, 32},  {32, 31, 192, 1},   {32, 16, 192, 224}, {32, 16, 192, 96},  {32, 16, 192, 128},
    {32, 16, 192, 160}, {32, 16, 192, 176}, {32, 32, 192, 192}, {32, 32, 192, 64},  {32, 16, 192, 112},
    {32, 16, 192, 16},  {32, 16, 192, 144}, {32, 16, 192, 208}, {32, 16, 192, 240}, {32, 16, 192, 240},
};

struct remaplist {
    int32_t pal;
    const ColorRangeRec *rules;
    int32_t count;
};

// The count comes from sizeof, so rules must be a real array and not a pointer.
#define LIST(pal, rules)                                                                                               \
    {                                                                                                                  \
        pal, rules, (int32_t)(sizeof(rules) / sizeof(rules[0]))                                                        \
    }
// Made in this order.
static const remaplist remaplists[] = {
    LIST(7, BrownRipper), LIST(10, SkelGore),  LIST(3, ElectroGore), LIST(2, MenuHighlight),
    LIST(4, NinjaBasic),  LIST(6, NinjaRed),   LIST(8, NinjaGreen),  LIST(11, AllToGreen),
    LIST(14, AllToRed),   LIST(13, AllToBlue), LIST(32, Illuminate),
};
#undef LIST

// ---------------------------------------------------------------------------------------------------------------
// Remaps

static void identity(void)
{
    for (int32_t i = 0; i < 256; i++) tempbuf[i] = (uint8_t)i;
}

void MapColors(int32_t pal, ColorRangeRec rule, int32_t create)
{
    // The reset comes before the checks, so create restarts the remap even for an empty rule or a
    // pal out of range.
    if (create) identity();
    // A count of 0 would divide by zero in the step below.
    if (rule.count == 0 || pal < 1 || pal > 255) return;
    const float step = (float)rule.span / (float)rule.count;
    for (int32_t i = 0; i < rule.count; i++) {
        // A rule near the top of the palette would run past its last colour: those entries are dropped.
        const int32_t at = rule.from + i;
        if (at > 255) break;
        // The fraction is cut off. The target depends on the rule alone, not on the entry already
        // there, so rules do not chain and repeating one changes nothing.
        tempbuf[at] = (uint8_t)(int32_t)((float)rule.to + (float)i * step);
    }
}

// This is the live scratch buffer, so the next MapColors or InitPalette call changes what the
// pointer shows.
const uint8_t *MapColorsRemap(void) { return tempbuf; }

void InitPalette(void)
{
    if (palookup[0]) {
        const size_t n = (size_t)numpalookups * 256;
        // At most 32 shades of 256 bytes fit; a smaller base table leaves the rest of the copy
        // untouched.
        std::memcpy(DefaultPalette, palookup[0], n < sizeof(DefaultPalette) ? n : sizeof(DefaultPalette));
    }

    // The next three tables keep the identity remap and differ only in the colour values handed to
    // makepalookup.
    identity();
    makepalookup(9, tempbuf, 0, 0, 15, 1);
    identity();
    makepalookup(1, tempbuf, 15, 15, 15, 1);
    identity();
    makepalookup(5, tempbuf, 11, 0, 0, 1);

    for (const remaplist &l : remaplists) {
        // Only the first rule resets the buffer; the later ones add to it, and without the reset
        // the previous palette's entries would leak in.
        for (int32_t r = 0; r < l.count; r++) MapColors(l.pal, l.rules[r], r == 0);
        makepalookup(l.pal, tempbuf, 0, 0, 0, 1);
    }

    for (int32_t p = 0; p < 15; p++) {
        MapColors(16 + p, PlayerColorMap[p], 1);
        MapColors(16 + p, PlayerColorMap[p], 0);
        makepalookup(16 + p, tempbuf, 0, 0, 0, 1);
    }

    // Palette 15 turns the ramp 32..63 around.
    identity();
    for (int32_t k = 0; k < 32; k++) tempbuf[32 + k] = (uint8_t)(64 - k);
    makepalookup(15, tempbuf, 0, 0, 0, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Palette helpers of the fades

void GetPaletteFromVESA(uint8_t *pal)
{
    // Eight bits become six by dropping the low two, so 255 gives 63. pal must have room for 768
    // bytes.
    for (int32_t i = 0; i < 256; i++) {
        pal[i * 3 + 0] = (uint8_t)(curpalette[i].r >> 2);
        pal[i * 3 + 1] = (uint8_t)(curpalette[i].g >> 2);
        pal[i * 3 + 2] = (uint8_t)(curpalette[i].b >> 2);
    }
}

void set_pal(uint8_t *pal) { setbrightness(0, pal, 6); }
