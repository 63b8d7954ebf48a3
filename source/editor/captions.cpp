// The 2D view's captions of sectors, walls and sprites, the marker-name table and the clip boxes of sector objects.
#include "edstub.h"

#include "editor.h"
#include "engine.h"
#include "engine2d.h"

#include <cstdio>
#include <cstring>

// Builds the texts that the 2D view shows for sectors, walls and sprites, and draws the square of
// clip markers. BuildStagTable fills StagInfo, which is indexed directly by hitag; until it has
// run, the marker names come out empty. The caption functions return the shared tempbuf, so a
// result lasts until something else writes there and must be used or copied first. Asking for a
// sprite's caption is not a pure read: it can change the palette of the map's own sprite and, in
// one caption mode, draws on the view.
StagInforec StagInfo[MAXSTAGINFO];
// Sprites: 1 shows skill and tags, 2 the name and tags, 3 adds clipdist, angle and x/y velocity, 4
// adds the bytes of zvel and owner. Another value leaves the sprite caption empty. Sector and wall
// captions ignore the mode.
int16_t CaptionMode = 2;

// ---------------------------------------------------------------------------------------------------------------
// Tables

struct stagrow {
    // Used unchecked as the index into StagInfo, so a new row must stay below MAXSTAGINFO.
    int16_t hitag;
    const char *name;
};

// The marker kinds by hitag; rows 500 to 596 (the sector-object bounds) are made by BuildStagTable.
static const stagrow stagnames[] = {
    {0, "SECT_SINK"},
    {1, "SECT_OPERATIONAL"},
    {3, "SECT_CURRENT"},
    {5, "SECT_NO_RIDE"},
    {7, "SECT_DIVE_AREA"},
    {8, "SECT_UNDERWATER"},
    {9, "SECT_UNDERWATER2"},
    {16, "SO_ANGLE"},
    {19, "SECT_FLOOR_PAN"},
    {21, "SECT_CEILING_PAN"},
    {23, "SECT_WALL_PAN_SPEED"},
    {24, "SECT_WALL_PAN_ANG"},
    {25, "SECT_DEBRIS_SEWER"},
    {27, "SECT_SO_CENTER"},
    {28, "SECT_MATCH"},
    {29, "SECT_LOCK_DOOR"},
    {30, "SPRI_CLIMB_MARKER"},
    {31, "SECT_SO_SPRITE_OBJ"},
    {32, "SECT_SO_DONT_BOB"},
    {33, "SECT_SO_SINK_DEST"},
    {34, "SECT_SO_DONT_SINK"},
    {37, "SECT_SO_FORM_WHIRLPOOL"},
    {38, "SECT_ACTOR_BLOCK"},
    {39, "SECT_SO_CLIP_DIST"},
    {42, "MULTI_PLAYER_START"},
    {43, "FIREBALL_TRAP"},
    {44, "BOLT_TRAP"},
    {45, "SECT_SO_DONT_ROTATE"},
    {46, "PARALLAX_LEVEL"},
    {47, "SECT_DONT_COPY_PALETTE"},
    {48, "MULTI_COOPERATIVE_START"},
    {49, "SO_SET_SPEED"},
    {50, "SO_SPIN"},
    {51, "SO_SPIN_REVERSE"},
    {52, "SO_BOB_START"},
    {53, "SO_BOB_SPEED"},
    {55, "SO_TURN_SPEED"},
    {56, "LAVA_ERUPT"},
    {57, "SECT_EXPLODING_CEIL_FLOOR"},
    {58, "SECT_COPY_DEST"},
    {59, "SECT_COPY_SOURCE"},
    {62, "SO_SHOOT_POINT"},
    {63, "SPEAR_TRAP"},
    {64, "SO_SYNC1"},
    {65, "SO_SYNC2"},
    {66, "DEMO_CAMERA"},
    {68, "SO_LIMIT_TURN"},
    {69, "SPAWN_SPOT"},
    {70, "SO_MATCH_EVENT"},
    {71, "SO_SLOPE_FLOOR_TO_POINT"},
    {72, "SO_SLOPE_CEILING_TO_POINT"},
    {73, "SO_TORNADO"},
    {74, "SO_FLOOR_MORPH"},
    {75, "SO_AMOEBA"},
    {76, "SO_MAX_DAMAGE"},
    {77, "SO_RAM_DAMAGE"},
    {78, "SO_CLIP_BOX"},
    {79, "SO_SLIDE"},
    {80, "SO_KILLABLE"},
    {81, "SO_AUTO_TURRET"},
    {82, "SECT_DAMAGE"},
    {84, "WARP_TELEPORTER"},
    {85, "WARP_CEILING_PLANE"},
    {86, "WARP_FLOOR_PLANE"},
    {87, "WARP_COPY_SPRITE1"},
    {88, "WARP_COPY_SPRITE2"},
    {90, "PLAX_GLOB_Z_ADJUST"},
    {91, "PLAX_Z_ADJUST"},
    {92, "SECT_VATOR"},
    {94, "SECT_VATOR_DEST"},
    {97, "CEILING_Z_ADJUST"},
    {98, "FLOOR_Z_ADJUST"},
    {99, "FLOOR_SLOPE_DONT_DRAW"},
    {100, "SO_SCALE_INFO"},
    {101, "SO_SCALE_POINT_INFO"},
    {102, "SO_SCALE_XY_MULT"},
    {103, "SECT_WALL_MOVE"},
    {104, "SECT_WALL_MOVE_CANSEE"},
    {106, "SECT_SPIKE"},
    {108, "LIGHTING"},
    {109, "LIGHTING_DIFFUSE"},
    {110, "VIEW_LEVEL1"},
    {111, "VIEW_LEVEL2"},
    {112, "VIEW_LEVEL3"},
    {113, "VIEW_LEVEL4"},
    {114, "VIEW_LEVEL5"},
    {115, "VIEW_LEVEL6"},
    {120, "VIEW_THRU_CEILING"},
    {121, "VIEW_THRU_FLOOR"},
    {130, "SO_WALL_DONT_MOVE_UPPER"},
    {131, "SO_WALL_DONT_MOVE_LOWER"},
    {132, "BREAKABLE"},
    {133, "QUAKE_SPOT"},
    {134, "SOUND_SPOT"},
    {135, "SLIDE_SECTOR"},
    {136, "CEILING_FLOOR_PIC_OVERRIDE"},
    {140, "TRIGGER_SECTOR"},
    {141, "DELETE_SPRITE"},
    {143, "SECT_ROTATOR"},
    {144, "SECT_ROTATOR_PIVOT"},
    {145, "SECT_SLIDOR"},
    {146, "SECT_CHANGOR"},
    {147, "SO_DRIVABLE_ATTRIB"},
    {148, "WALL_DONT_STICK"},
    {149, "SPAWN_ITEMS"},
    {150, "STOP_SOUND_SPOT"},
    {200, "BOUND_FLOOR_UPPER"},
    {201, "BOUND_FLOOR_LOWER"},
    {202, "BOUND_FLOOR_BASE_OFFSET"},
    {203, "BOUND_FLOOR_OFFSET"},
    {1000, "TV_CAMERA"},
    {1002, "AMBIENT"},
    {1005, "ECHOSPOT"},
    {1006, "DRIP_GENERATOR"},
};

// The rows flagged 0x80000000 (the editor itself never reads the flag).
static const int16_t stagflagged[] = {7,   8,   9,   28,  43,  44,  57,  58,  59,  63,  69,  70,  84,  85,  86,  87,
                                      88,  92,  103, 104, 106, 108, 109, 130, 131, 132, 133, 134, 140, 141, 143, 144,
                                      145, 146};

// The text carries its own closing comma, because the captions put the next field straight behind
// it.
struct tilecaption {
    int16_t tile;
    const char *text;
};

// Searched from the top on each sprite caption, so with two rows for one tile the first would win.
static const tilecaption tilecaptions[] = {
    {800, "HORNET,"},         {820, "SKULL,"},          {1300, "SERP,"},           {1367, "SKEL,"},
    {1400, "COOLIE,"},        {1469, "GAURD,"},         {1580, "RIPPER,"},         {1765, "GOLD SKELKEY,"},
    {1766, "BLUE KEY,"},      {1767, "BLUE CARD,"},     {1768, "BLUE STAT,"},      {1769, "SILVER SKELKEY,"},
    {1770, "RED KEY,"},       {1771, "RED CARD,"},      {1772, "RED STAT,"},       {1773, "BRONZE SKELKEY,"},
    {1774, "GREEN KEY,"},     {1775, "GREEN CARD,"},    {1776, "GREEN STAT,"},     {1777, "RED SKELKEY,"},
    {1778, "YEL KEY,"},       {1779, "YEL CARD,"},      {1780, "YEL STAT,"},       {1782, "FLY,"},
    {1793, "STAR,"},          {1794, "RIOT_GUN,"},      {1796, "LG_ROCKET,"},      {1797, "UZI,"},
    {1799, "LG_UZI_AMMO,"},   {1800, "MICRO_BATTERY,"}, {1801, "CRATE,"},          {1802, "FIRST_AID,"},
    {1803, "MEDKIT,"},        {1804, "SMOKE_BOMB,"},    {1805, "FLASH_BOMB,"},     {1807, "UZI_FLOOR,"},
    {1808, "CHEM_BOMB,"},     {1809, "NUKE_BOMB,"},     {1810, "BOT_HEALTH,"},     {1811, "RAIL_GUN,"},
    {1812, "RAIL_AMMO,"},     {1813, "REPAIR_KIT,"},    {1814, "FIRE,"},           {1817, "GRENADE_LAUNCHER,"},
    {1818, "MICRO_GUN,"},     {1819, "HEAT_SEEKERS,"},  {1820, "HEART_LG_AMMO,"},  {1823, "LG_SHOTSHELL,"},
    {1824, "HEART,"},         {1829, "CALTROPS,"},      {1831, "LG_GRENADE,"},     {1842, "LG_MINE,"},
    {1843, "ROCKET,"},        {1846, "SKELETON KEY LOCK,"}, {1850, "RAM CARD LOCK,"}, {1852, "CARD KEY LOCK,"},
    {1880, "SPELL,"},         {2309, "QJ,"},            {2310, "QJD,"},            {2311, "QSJ,"},
    {2312, "QSCAN,"},         {2313, "QEXIT,"},         {2314, "QOPERATE,"},       {2315, "QDUCK,"},
    {2316, "QDEFEND,"},       {3030, "ARMOR,"},         {3031, "NIGHT_VISION,"},   {3035, "GAURDAMMO,"},
    {3054, "RINGAMMO,"},      {3058, "NAPALMAMMO,"},    {3059, "GRENADE,"},        {4096, "NINJA,"},
    {4277, "GHOST,"},
};

// Keys take their colour from their tile.
struct keypalette {
    int16_t tile;
    uint8_t pal;
};
// The STAT tiles 1768, 1772, 1776 and 1780 have a caption but no row here, so they keep the
// palette they have.
static const keypalette keypalettes[] = {
    {1765, 20}, {1766, 23}, {1767, 23}, {1769, 17}, {1770, 25}, {1771, 25},
    {1773, 24}, {1774, 22}, {1775, 22}, {1777, 25}, {1778, 20}, {1779, 20},
};
// Locks take theirs from the key number in their hitag (1..8).
static const uint8_t lockpalettes[8] = {25, 23, 22, 20, 20, 17, 24, 25};

// ---------------------------------------------------------------------------------------------------------------
// The marker-name table

void BuildStagTable(void)
{
    // Hitags without a row end up with an empty name and no flags. Starting from zero also lets
    // the table be rebuilt on each map load with the same result.
    std::memset(StagInfo, 0, sizeof(StagInfo));
    for (const stagrow &r : stagnames) std::snprintf(StagInfo[r.hitag].name, sizeof(StagInfo[0].name), "%s", r.name);
    // Each n owns a block of five rows and names the first two: n = 3 fills 515 and 516, while 517
    // to 519 stay empty. The last pair is 595 and 596.
    for (int32_t n = 0; n < 20; n++) {
        std::snprintf(StagInfo[500 + 5 * n].name, sizeof(StagInfo[0].name), "BOUND_SO_UPPER%d", (int)n);
        std::snprintf(StagInfo[501 + 5 * n].name, sizeof(StagInfo[0].name), "BOUND_SO_LOWER%d", (int)n);
    }
    // Has to follow the memset, which would wipe the flags again.
    for (int16_t h : stagflagged) StagInfo[h].flags = 0x80000000u;
}

// ---------------------------------------------------------------------------------------------------------------
// Captions

static const char *tagcaption(int16_t hitag, int16_t lotag)
{
    // One non-zero tag is enough to show both, so hitag 0 with lotag 7 reads "0,7"; two zeros give
    // an empty caption.
    if (hitag || lotag) dsprintf(tempbuf, sizeof(tempbuf), "%d,%d", (int)hitag, (int)lotag);
    else tempbuf[0] = 0;
    return tempbuf;
}

const char *ExtGetSectorCaption(int16_t sectnum)
{
    // A bad number gets the empty caption instead of reading outside the sector array.
    if (!validsector(sectnum)) return tagcaption(0, 0);
    return tagcaption(sector[sectnum].hitag, sector[sectnum].lotag);
}

const char *ExtGetWallCaption(int16_t wallnum)
{
    // The limit is the walls in use, not the size of the array, so leftovers beyond numwalls get
    // no caption.
    if (wallnum < 0 || wallnum >= numwalls) return tagcaption(0, 0);
    return tagcaption(wall[wallnum].hitag, wall[wallnum].lotag);
}

// The name a sprite's tile gives it, setting the palette of keys and locks on the way.
static const char *tilename(spriterec &sp)
{
    // The reference leads to the map's own sprite, so the palette set here stays after the caption
    // is drawn. A palette chosen by hand for one of these tiles is overwritten at the next
    // caption.
    for (const keypalette &k : keypalettes)
        if (sp.picnum == k.tile) sp.pal = k.pal;
    // The range test keeps the index inside the eight entries: hitag 3 takes lockpalettes[2],
    // which is 22. A lock with another hitag keeps its palette.
    if ((sp.picnum == 1846 || sp.picnum == 1850 || sp.picnum == 1852) && sp.hitag >= 1 && sp.hitag <= 8)
        sp.pal = lockpalettes[sp.hitag - 1];
    for (const tilecaption &c : tilecaptions)
        if (sp.picnum == c.tile) return c.text;
    // An unlisted tile yields an empty string rather than null, so callers can format the result
    // without a test.
    return "";
}

// The marker row of a hitag as "prefix name,", or "Invalid Tag" past the table's named range.
static void stagname(char *name, size_t size, const char *prefix, int16_t hitag)
{
    // The cast folds negative hitags into the upper range: -1 becomes 65535 and fails the test, so
    // one comparison covers both ends. A hitag below 1007 that has no row still passes and shows
    // just the prefix and the comma.
    if ((uint16_t)hitag < 1007) std::snprintf(name, size, "%s%s,", prefix, StagInfo[(uint16_t)hitag].name);
    else std::snprintf(name, size, "Invalid Tag");
}

// Picks a name first, lets the later rules replace it, and then formats it as CaptionMode asks.
const char *ExtGetSpriteCaption(int16_t spritenum)
{
    // Emptied up front so that a bad sprite number or an unknown caption mode returns an empty
    // text, not the previous caption.
    tempbuf[0] = 0;
    if (spritenum < 0 || spritenum >= MAXSPRITES) return tempbuf;
    spriterec &sp = sprite[spritenum];
    // The skill is the low three bits of extra, so it lies between 0 and 7.
    const int32_t skill = sp.extra & 7;
    // Kept apart from tempbuf because the name is an argument when tempbuf is written, and source
    // and target of a formatted print must not overlap.
    char name[96];
    const char *multi = "";

    // Bit 0x40 makes a sprite with an ordinary tile take its name from its hitag, as a marker
    // does, but without the "*" that ST1 sprites get.
    if ((sp.extra & 0x40) && sp.picnum != ST1) {
        stagname(name, sizeof(name), "", sp.hitag);
        tilename(sp); // the palette rules still hold
    } else if (sp.picnum == ST1) {
        stagname(name, sizeof(name), "*", sp.hitag);
    } else {
        std::snprintf(name, sizeof(name), "%s", tilename(sp));
    }
    if (sp.picnum != ST1) {
        // Replaces the name whatever the tile or hitag gave, while the MULTI part is kept
        // separately and still follows it.
        if (sp.lotag == 257) std::snprintf(name, sizeof(name), "TAG_SPRITE_HIT_MATCH");
        if (sp.extra & 0x0200) multi = "MULTI,";
    }
    // Comes last and so overrides the names chosen above: tile 1925 reads "T25,".
    if (sp.picnum >= 1900 && sp.picnum <= 1999) std::snprintf(name, sizeof(name), "T%d,", sp.picnum - 1900);

    // Decides between the long and short form of each mode; a sprite with both tags zero shows no
    // numbers beyond, in modes 1 and 2, its skill.
    const bool tags = sp.hitag || sp.lotag;
    const int h = sp.hitag, l = sp.lotag, cd = sp.clipdist, a = sp.ang, xv = sp.xvel, yv = sp.yvel;
    // zvel and owner are shown as two bytes each, high one first: 0x0102 gives 1 and 2, and -2
    // gives 255 and 254.
    const int zh = ((uint16_t)sp.zvel >> 8) & 255, zl = sp.zvel & 255;
    const int oh = ((uint16_t)sp.owner >> 8) & 255, ol = sp.owner & 255;
    switch (CaptionMode) {
    case 1:
        if (tags) dsprintf(tempbuf, sizeof(tempbuf), "S:%d,%d,%d", (int)skill, h, l);
        else dsprintf(tempbuf, sizeof(tempbuf), "S:%d", (int)skill);
        break;
    case 2:
        // The box depends on the hitag alone, not on the tile, and is drawn as a side effect of
        // asking for the caption, so other modes show no box.
        if (sp.hitag == 78 || sp.hitag == 39) DrawClipBox(spritenum);
        // A marker with hitag 78 and lotag 512 reads "*SO_CLIP_BOX,78,512". The skill appears just
        // in the untagged form.
        if (tags) dsprintf(tempbuf, sizeof(tempbuf), "%s%s%d,%d", name, multi, h, l);
        else dsprintf(tempbuf, sizeof(tempbuf), "S:%d,%s%s", (int)skill, name, multi);
        break;
    case 3:
        if (tags) dsprintf(tempbuf, sizeof(tempbuf), "%s%s%d,%d,%d,%d,%d,%d", name, multi, h, l, cd, a, xv, yv);
        else dsprintf(tempbuf, sizeof(tempbuf), "%s%s", name, multi);
        break;
    case 4:
        if (tags)
            dsprintf(tempbuf, sizeof(tempbuf), "%s%s%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", name, multi, h, l, cd, a, xv, yv, zh,
                     zl, oh, ol);
        else dsprintf(tempbuf, sizeof(tempbuf), "%s%s", name, multi);
        break;
    default: break;
    }
    return tempbuf;
}

// ---------------------------------------------------------------------------------------------------------------
// Clip boxes

void SectorMidPoint(int16_t sectnum, int32_t *xmid, int32_t *ymid, int32_t *zmid)
{
    *xmid = *ymid = *zmid = 0;
    // The outputs are already zero here, so an invalid sector reports 0,0,0.
    if (!validsector(sectnum)) return;
    const sectorrec &sec = sector[sectnum];
    // Summed in 64 bits, since many large coordinates could overflow 32.
    int64_t xs = 0, ys = 0;
    // A sector's walls lie in one run from wallptr. The result is the mean of their start points,
    // not the centre of the area, so extra points along one side pull it that way.
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        xs += wall[w].x;
        ys += wall[w].y;
    }
    // Avoids dividing by zero; a sector without walls keeps 0 for x and y but still gets its
    // height.
    if (sec.wallnum > 0) {
        *xmid = (int32_t)(xs / sec.wallnum);
        *ymid = (int32_t)(ys / sec.wallnum);
    }
    *zmid = (int32_t)(((int64_t)sec.ceilingz + sec.floorz) >> 1);
}

// Does not check the sprite number; ExtGetSpriteCaption has done so before it calls.
void DrawClipBox(int16_t spritenum)
{
    const spriterec &sp = sprite[spritenum];
    int32_t x = sp.x, y = sp.y, z;
    // For hitag 39 the box surrounds the sector's middle instead of the sprite. The z is needed
    // just to satisfy the call and is not used.
    if (sp.hitag == 39) SectorMidPoint(sp.sectnum, &x, &y, &z);
    // Centred on the view's middle, so the box stays on its marker at every screen size.
    const int32_t sx = (int32_t)((((int64_t)x - posx) * zoom) >> 14) + halfxdim16;
    // The product is taken in 64 bits before the shift. At zoom 768, a point 2048 units from posy
    // lands 96 pixels from the middle.
    const int32_t sy = (int32_t)((((int64_t)y - posy) * zoom) >> 14) + midydim16;
    // The lotag is half the side, scaled like the position: 512 at zoom 768 gives 24, so the
    // square is 48 pixels wide.
    const int32_t d = (int32_t)(((int64_t)sp.lotag * zoom) >> 14);
    drawline16(sx - d, sy - d, sx + d, sy - d, 3);
    drawline16(sx - d, sy + d, sx + d, sy + d, 3);
    drawline16(sx - d, sy - d, sx - d, sy + d, 3);
    drawline16(sx + d, sy - d, sx + d, sy + d, 3);
}
