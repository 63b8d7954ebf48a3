// The engine's world: limits, the sector, wall and sprite records, the world arrays and the sprite lists.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------------

#define MAXSECTORS 4096
#define MAXWALLS 16384
#define MAXSPRITES 16384
#define MAXSTATUS 1024
#define MAXSPRITESONSCREEN 1024
#define MAXSPRITESEXT (MAXSPRITES + 256)
#define MAXTILES 9216

// The older, smaller limits of a version 7 map file.
#define MAXSECTORSV7 1024
#define MAXWALLSV7 8192
#define MAXSPRITESV7 4096

// ---------------------------------------------------------------------------------------------
// Records. The field order and widths are those of the map file (40, 32 and 44 bytes); the file
// is nevertheless read and written field by field (mapfile.cpp), never by copying these structs.
// ---------------------------------------------------------------------------------------------

struct sectorrec {
    int16_t wallptr, wallnum;      // walls wallptr .. wallptr + wallnum - 1 belong to the sector
    int32_t ceilingz, floorz;      // heights along the first wall's line; z grows downwards
    int16_t ceilingstat, floorstat;  // sectorstatbits
    int16_t ceilingpicnum, ceilingheinum;
    int8_t ceilingshade;
    uint8_t ceilingpal, ceilingxpanning, ceilingypanning;
    int16_t floorpicnum, floorheinum;
    int8_t floorshade;
    uint8_t floorpal, floorxpanning, floorypanning;
    uint8_t visibility, filler;
    int16_t lotag, hitag, extra;
};

struct wallrec {
    int32_t x, y;                  // start point; the wall runs to wall[point2]'s point
    int16_t point2;                // next wall of the same loop
    int16_t nextwall, nextsector;  // the other side of a portal, -1 for a solid wall
    int16_t cstat;                 // wallcstatbits
    int16_t picnum, overpicnum;
    int8_t shade;
    uint8_t pal, xrepeat, yrepeat, xpanning, ypanning;
    int16_t lotag, hitag, extra;
};

struct spriterec {
    int32_t x, y, z;               // z is the bottom of the sprite unless it is centred (cstat 0x80)
    int16_t cstat, picnum;         // spritecstatbits
    int8_t shade;
    uint8_t pal, clipdist, filler;  // clipdist in units of 4 map units
    uint8_t xrepeat, yrepeat;
    int8_t xoffset, yoffset;
    int16_t sectnum, statnum;      // the lists that hold the sprite; MAXSECTORS / MAXSTATUS = free
    int16_t ang, owner, xvel, yvel, zvel;
    int16_t lotag, hitag, extra;
};

// Render extension of a sprite (entries from MAXSPRITES on belong to screen-overlay models).
struct spriteextrec {
    int32_t animtime;    // model animation start time
    int16_t animframe;   // first frame of the animation being played
    int16_t angoffset;   // added to the angle when drawn as a model
    uint8_t flags;       // SPREXT_NOTMD, SPREXT_NOMDANIM
};

#define SPREXT_NOTMD 1      // never draw this sprite as a model
#define SPREXT_NOMDANIM 2   // do not animate its model

// ---------------------------------------------------------------------------------------------
// Flag bits
// ---------------------------------------------------------------------------------------------

// sectorstatbits (ceilingstat, floorstat)
#define SECTSTAT_PARALLAX 0x01
#define SECTSTAT_SLOPED 0x02
#define SECTSTAT_SWAPXY 0x04
#define SECTSTAT_DOUBLE 0x08
#define SECTSTAT_XFLIP 0x10
#define SECTSTAT_YFLIP 0x20
#define SECTSTAT_ALIGNWALL 0x40
#define SECTSTAT_MASKED 0x80
#define SECTSTAT_TRANS 0x100
#define SECTSTAT_TRANSREV 0x180   // translucent with the table's operands swapped
#define SECTSTAT_TRANSMASK 0x180  // the field of the three values above

// wallcstatbits (wall cstat)
#define WALLSTAT_BLOCK 0x01
#define WALLSTAT_BOTTOMSWAP 0x02
#define WALLSTAT_ALIGNBOTTOM 0x04
#define WALLSTAT_XFLIP 0x08
#define WALLSTAT_MASKED 0x10
#define WALLSTAT_ONEWAY 0x20
#define WALLSTAT_HITSCAN 0x40
#define WALLSTAT_TRANS 0x80
#define WALLSTAT_YFLIP 0x100
#define WALLSTAT_TRANSREV 0x200
#define WALLSTAT_GAMECLASS 0x4000  // a class of the game's own (CLIPMASK1, CLIPMASK_WALLS)

// spritecstatbits (sprite cstat)
#define SPRSTAT_BLOCK 0x01
#define SPRSTAT_TRANS 0x02
#define SPRSTAT_XFLIP 0x04
#define SPRSTAT_YFLIP 0x08
#define SPRSTAT_KINDMASK 0x30
#define SPRSTAT_FACE 0x00
#define SPRSTAT_WALL 0x10
#define SPRSTAT_FLOOR 0x20
#define SPRSTAT_VOXEL 0x30
#define SPRSTAT_ONESIDED 0x40
#define SPRSTAT_CENTRED 0x80
#define SPRSTAT_HITSCAN 0x100
#define SPRSTAT_TRANSREV 0x200
#define SPRSTAT_GAMECLASS 0x4000   // a class of the game's own (CLIPMASK_HITSCAN1)
#define SPRSTAT_INVISIBLE ((int16_t)0x8000)

// clipmask: the 32-bit class of a collision or trace query. A wall takes part when its cstat has a
// bit of the low half, a sprite when its cstat has a bit of the high half.
#define CLIPMASK_WALLPART(m) ((int32_t)(m) & 0xffff)
#define CLIPMASK_SPRITEPART(m) ((int32_t)((uint32_t)(m) >> 16))
#define CLIPMASK0 0x10001            // movement: WALLSTAT_BLOCK walls, SPRSTAT_BLOCK sprites
#define CLIPMASK1 0x14001            // movement, the walls of WALLSTAT_GAMECLASS blocking too
#define CLIPMASK_WALLS 0x4001        // movement against walls only (WALLSTAT_BLOCK, WALLSTAT_GAMECLASS)
#define CLIPMASK_HITSCAN 0x1000040   // hitscan: WALLSTAT_HITSCAN walls, SPRSTAT_HITSCAN sprites
#define CLIPMASK_HITSCAN1 0x41000040 // hitscan, the sprites of SPRSTAT_GAMECLASS stopping it too

static inline int wallclips(int32_t wallcstat, int32_t clipmask)
{
    return (wallcstat & CLIPMASK_WALLPART(clipmask)) != 0;
}
static inline int spriteclips(int32_t spritecstat, int32_t clipmask)
{
    return (spritecstat & CLIPMASK_SPRITEPART(clipmask)) != 0;
}

// hitcode: what a move or trace hit, as a 16-bit pattern (bits 14-15 kind, bits 0-13 index).
// getzrange keeps it non-negative; clipmove returns the pattern sign-extended from 16 bits, so
// callers hold hit codes in 16-bit variables and compare patterns.
#define HIT_NONE 0
#define HIT_SECTOR 16384
#define HIT_WALL 32768
#define HIT_SPRITE 49152
#define HIT_KINDMASK 49152
#define HIT_INDEXMASK 16383

static inline int32_t hitcode_kind(int32_t hit) { return hit & HIT_KINDMASK; }
static inline int32_t hitcode_index(int32_t hit) { return hit & HIT_INDEXMASK; }
// The pattern as clipmove returns it: wall w comes back as w - 32768, sprite s as s - 16384.
static inline int32_t hitcode_signed(int32_t hit) { return (int16_t)(uint16_t)hit; }

// ---------------------------------------------------------------------------------------------
// The world
// ---------------------------------------------------------------------------------------------

extern sectorrec sector[MAXSECTORS];
extern wallrec wall[MAXWALLS];
extern spriterec sprite[MAXSPRITES];
extern spriteextrec spriteext[MAXSPRITESEXT];
extern int16_t numsectors, numwalls;

// A sector number that names a sector of the current map (negative numbers and numbers from
// numsectors on, including the free-list head MAXSECTORS, do not).
inline bool validsector(int32_t sectnum) { return sectnum >= 0 && sectnum < numsectors; }

// Sprite lists (-1 ends a chain). headspritesect[MAXSECTORS] and headspritestat[MAXSTATUS] head
// the two free chains. Every sprite is in exactly one chain of each family.
extern int16_t headspritesect[MAXSECTORS + 1], headspritestat[MAXSTATUS + 1];
extern int16_t prevspritesect[MAXSPRITES], nextspritesect[MAXSPRITES];
extern int16_t prevspritestat[MAXSPRITES], nextspritestat[MAXSPRITES];

// Seen-bits of the overhead map; cleared at engine start and map load.
extern uint8_t show2dsector[(MAXSECTORS + 7) >> 3];
extern uint8_t show2dwall[(MAXWALLS + 7) >> 3];
extern uint8_t show2dsprite[(MAXSPRITES + 7) >> 3];

extern int32_t editstatus;            // 1 while the editor runs
extern int32_t mapversion;            // version of the map last read or written
extern int32_t clipmoveboxtracenum;   // slide passes of clipmove
extern int32_t hitscangoalx, hitscangoaly;
extern int32_t hitallsprites;         // hitscan tests every sprite regardless of the clip mask
extern int32_t guniqhudid;            // reset at every map load

// Copies of the sprites to draw this frame (owner = the index of the sprite copied).
extern spriterec tsprite[MAXSPRITESONSCREEN];
extern int32_t spritesortcnt;

// Tile tables, shared engine state filled by the tile loader.
extern int16_t tilesizx[MAXTILES], tilesizy[MAXTILES];
extern int32_t picanm[MAXTILES];   // 0-5 frames, 6-7 type, 8-15 x offset, 16-23 y offset, 24-27 speed
extern intptr_t waloff[MAXTILES];  // address of the loaded pixels, 0 when not loaded
extern uint8_t walock[MAXTILES];
extern uint8_t picsiz[MAXTILES];
extern uint8_t gotpic[(MAXTILES + 7) >> 3];

// ---------------------------------------------------------------------------------------------
// Sprite lists
// ---------------------------------------------------------------------------------------------

// Empties every list and puts all sprites on both free chains in index order.
void initspritelists(void);
// Takes a free sprite to the head of status list statnum and sector list sectnum. Its index, or -1
// when no sprite is free or a number is out of range (then nothing changes).
int32_t insertsprite(int16_t sectnum, int16_t statnum);
// Returns the sprite to both free chains: 0, or -1 when it was in no sector list.
int32_t deletesprite(int16_t spritenum);
// Moves the sprite to the head of sector list newsectnum: 0, or -1 for a free sprite or a number outside
// 0..MAXSECTORS-1. MAXSECTORS is refused rather than freeing one side only (the free chains would fall out
// of step); deletesprite frees a sprite.
int32_t changespritesect(int16_t spritenum, int16_t newsectnum);
// Moves the sprite to the head of status list newstatnum: 0, or -1 for a free sprite or a number outside
// 0..MAXSTATUS-1 (MAXSTATUS is refused as MAXSECTORS is above).
int32_t changespritestat(int16_t spritenum, int16_t newstatnum);
// Stores the position and re-files the sprite by the sector under (x, y): 0, or -1 when the point
// is in no sector (the sprite stays in its old list, its position is stored).
int32_t setsprite(int16_t spritenum, int32_t x, int32_t y, int32_t z);
// The same, choosing a sector whose height range holds z.
int32_t setspritez(int16_t spritenum, int32_t x, int32_t y, int32_t z);

// ---------------------------------------------------------------------------------------------
// World invariants
// ---------------------------------------------------------------------------------------------

// Checks the sector and wall records against the invariants the engine relies on (counts in range,
// contiguous wall ranges, closed loops, mutual portals, tiles in range). 0 when sound; otherwise -1
// with a short reason in why (which may be NULL).
int32_t checkworldgeometry(const sectorrec *sectors, int32_t nsectors, const wallrec *walls,
                           int32_t nwalls, char *why, int32_t whylen);

