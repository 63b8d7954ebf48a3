// Frame drawing: the game's view of the world, the screen overlays and the mode setter.
#include "draw.h"
#include "jsector.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "control.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mmulti.h"
#include "pragmas.h"
#include "render.h"
#include "sectorgeom.h"
#include "tiles.h"

#include "border.h"
#include "bunny.h"
#include "cheats.h"
#include "cmdline.h"
#include "colormap.h"
#include "config.h"
#include "console.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "interp.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "panel.h"
#include "player.h"
#include "predict.h"
#include "quake.h"
#include "rooms.h"
#include "scrip2.h"
#include "sector.h"
#include "sprite.h"
#include "text.h"
#include "vis.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// Frame state

int32_t smoothratio;
// ScreenSavePic is raised by ScreenSaveSetup around one drawscreen call and turns off
// interpolation, mirrors, overlays and the page flip for it. RedrawScreen is a one-shot request:
// drawscreen clears it once it has flushed the permanent drawings and set the border again.
// DrawScreen is 1 while a world frame is being drawn.
int32_t DrawScreen, ScreenSavePic, RedrawScreen, FAF_DebugView;
// RedrawCompass is raised by a full redraw and used up by the next DrawCompass that gets past its
// tests. OverlapDraw is 1 just around DrawOverlapRoom, and it is what makes analyzesprites copy
// sprites through FAF_MIRROR_PIC surfaces.
static int32_t RedrawCompass, OverlapDraw;
// While ScrollMode2D is set, these two replace the view position as the centre of the overhead
// map.
int32_t ScrollMode2D, Follow_posx, Follow_posy;
// The help screens' tiles, one per help page.
static const int16_t HelpPagePic[3] = {5115, 5116, 5117};

enum {
    STAT_COPY_SPRITE = 11,  // sprite copies made for one frame
    STAT_CEILING_FLOOR_PIC_OVERRIDE = 52,
    STAT_DEMO_CAMERA = 59,
    STAT_NO_SLOPE_WHILE_DRAWN = 74,
    FAF_MIRROR_PIC = 2356,
    LAVA_BOIL = 2305,
    CROSSHAIR_PIC = 2326,
    SAVE_SCREEN_TILE = 6017,
    SAVE_SCREEN_XSIZE = 100,
    SAVE_SCREEN_YSIZE = 160,
    // Written to the xchange field of a copy's game record, so that PreDrawStackedWater does not
    // make copies of copies when it meets one in another marker's sector.
    COPY_XCHANGE_MARK = -989898,
};

// The mask wraps the angle, so callers may pass negative values or sums: sine(-512) reads entry
// 1536. Adding 512 gives the cosine. Full scale is 16384, which is why products with it are
// shifted down by 14.
static int32_t sine(int32_t a) { return sintable[a & 2047]; }

// The height of a sprite in z units: yrepeat x tile height x 4 (tile height x 256 at yrepeat 64).
static int32_t spriteheight(const spriterec *sp)
{
    // The mask keeps any picnum inside the tile tables. Both branches follow one formula: a tile
    // 50 high gives 32 x 50 x 4 = 6400 at yrepeat 32 and 50 x 256 = 12800 at yrepeat 64.
    const int32_t h = tilesizy[sp->picnum & (MAXTILES - 1)];
    return sp->yrepeat == 64 ? h * 256 : sp->yrepeat * h * 4;
}

// ---------------------------------------------------------------------------------------------------------------
// The mode setter

int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp)
{
    // The four globals take the requested mode before the engine is asked for it, so they hold the
    // request whatever setgamemode returns. The engine's result goes back to the caller unchanged.
    ScreenMode = mode;
    ScreenWidth = xdim;
    ScreenHeight = ydim;
    ScreenBPP = bpp;
    return setgamemode((uint8_t)mode, xdim, ydim, bpp);
}

// ---------------------------------------------------------------------------------------------------------------
// Sprite view post-processing

int16_t SpriteInfoTarget = -1;

enum {
    STAT_SHADOW = 1024,    // view-list status of shadows: drawn after everything at their depth
    STAT_NOT_DRAWN = 47,   // from this status up the view entry is not drawn
    STAT_STAR = 43,        // stars stuck in walls
    STAT_WARP_MARK1 = 63,  // warp pair markers, matched by lotag
    STAT_WARP_MARK2 = 64,
    PLOCK_HIDE = 6145,  // parental replacement that hides the sprite
    ST1_MARKER = 2307,  // markers, never copied through a warp pair
    STAR_PIC = 1793,
    STAR_KIND = 2049,
    DART_PIC = 2519,
    DART_FLAT_PIC = 2526,
    TRASHCAN_KIND = 2540,
    ATTACHED_KIND = 3212,
    HITAG_DARKEST = 9998,
    HITAG_BRIGHTEST = 9999,
    HITAG_OWN_PAL = 8,
    TARGET_PAL = 14,
    NIGHTVISION_PAL = 32,
};
// Game-record flags as the drawing reads them.
static const uint32_t DRAW_SHADOW = 0x80000000u, DRAW_SKIP4 = 0x10000000u, DRAW_SKIP2 = 0x08000000u,
                      DRAW_MIRROR_ALT = 0x01000000u;
// The fast taper takes xrepeat / BlurNum off each further blur copy and the slow one half as much.
// DoMotionBlur tests the fast flag first, so it wins when both are set.
static const uint32_t DRAW2_BLUR_TAPER_FAST = 0x2000u, DRAW2_BLUR_TAPER_SLOW = 0x4000u, DRAW2_SHIMMER = 0x800000u;
static const uint16_t SPRX_TARGET = 0x800;         // extra: a sprite missiles may home on (players, enemies)
static const uint16_t SPRX_ATTACH_ABOVE = 0x4000;  // extra of a host: the attached sprite is drawn behind it

// Both tables turn the eighth of a circle found by GetRotation into an index of the art's angle
// chains. The table for eight angles reverses the direction of turning. The one for five folds the
// far side back, so that 3 and 5 both give chain 3 and mirroring tells them apart.
static const int16_t RotTable8[8] = {0, 7, 6, 5, 4, 3, 2, 1};
static const int16_t RotTable5[8] = {0, 1, 2, 3, 4, 3, 2, 1};
// Kinds whose art has all five angles drawn as seen, never mirrored.
static const int16_t NeverFlipKinds[7] = {5023, 5032, 2540, 4594, 4590, 4604, 4600};

// (a x b) >> n with the exact 64-bit product; the low 32 bits are the result.
static int32_t mulscale64(int64_t a, int64_t b, int32_t n) { return (int32_t)((a * b) >> n); }

// The horizontal offset sits in the second byte of picanm and is signed: a byte of 0xF0 reads as
// -16. The unsigned comparison turns away negative pictures as well as too large ones.
static int32_t tilexoffset(int16_t pic)
{
    return (uint16_t)pic < MAXTILES ? (int8_t)(uint8_t)((uint32_t)picanm[pic] >> 8) : 0;
}
// A negative picnum becomes a large unsigned number, so one comparison guards both ends of the
// table. A picture out of range counts as having no size.
static int32_t tilewidth(int16_t pic) { return (uint16_t)pic < MAXTILES ? tilesizx[pic] : 0; }
static int32_t tileheight(int16_t pic) { return (uint16_t)pic < MAXTILES ? tilesizy[pic] : 0; }

// Half a sprite's height in z units (tile height x 128 at yrepeat 64).
static int32_t halfheight(const spriterec *sp)
{
    // Exactly half of what spriteheight gives: a tile 40 high at yrepeat 32 makes 2560 here and
    // 5120 there. A bad picnum gives 0 here instead of being masked into the table.
    const int32_t h = tileheight(sp->picnum);
    return sp->yrepeat == 64 ? h * 128 : sp->yrepeat * h * 2;
}

// The game record of the view entry's source sprite, when that is a live sprite with one.
static UserRec *entryuser(const spriterec *tsp) { return LiveUser(tsp->owner); }

// Room for one more view entry; the list holds at most MAXSPRITESONSCREEN.
static spriterec *newentry(void)
{
    // The entry is handed out without being counted. The caller fills it and then raises
    // spritesortcnt itself, so a caller that changes its mind, as DoShadows does, simply returns
    // and the entry is forgotten.
    if (spritesortcnt < 0 || spritesortcnt >= MAXSPRITESONSCREEN) return nullptr;
    return &tsprite[spritesortcnt];
}

// Returns which of the art's angles the viewer sees. For five-angle art it also sets or clears the
// mirror bit (4) in the view entry's cstat, so the call is not a pure query. Entries without a
// record or with RotNum 0 give 0 and are left alone.
int16_t GetRotation(int16_t tSpriteNum, int32_t viewx, int32_t viewy)
{
    if (tSpriteNum < 0 || tSpriteNum >= MAXSPRITESONSCREEN) return 0;
    spriterec *tsp = &tsprite[tSpriteNum];
    const UserRec *u = entryuser(tsp);
    if (!u || u->RotNum == 0) return 0;

    const int32_t angle2 = getangle(tsp->x - viewx, tsp->y - viewy);
    // 3200 is 2048 + 1024 + 128: the 2048 keeps the sum positive, the 1024 turns the sprite's back
    // into its front and the 128 rounds to the nearest eighth. A sprite facing the viewer has ang
    // = angle2 + 1024, which makes 4224, masked to 128, index 0. Seen from behind it makes 3200,
    // masked to 1152, index 4.
    int32_t i = (((tsp->ang - angle2) + 3200) & 2047) >> 8;
    if (u->RotNum != 5) return RotTable8[i];

    bool flip;
    // Three of the eight directions borrow the pictures of their opposite side and are mirrored.
    // Without DRAW_MIRROR_ALT, index 2 becomes 6, which RotTable5 turns into chain 2, mirrored,
    // while index 6 shows chain 2 as drawn. With the flag it is index 6 that is mirrored. The
    // chain is the same either way and only the mirrored side changes.
    if (!(u->Flags & DRAW_MIRROR_ALT)) {
        flip = i >= 1 && i <= 3;
        if (flip) i = 8 - i;
    } else {
        flip = i >= 5 && i <= 7;
        if (flip) i = 8 - i;
    }
    bool neverflip = false;
    for (const int16_t k : NeverFlipKinds) neverflip |= u->ID == k;
    // For the listed kinds the entry keeps whatever mirror bit it came with. For the others the
    // bit is also cleared when no flip is needed, so a bit set on the sprite itself does not
    // survive.
    if (!neverflip) {
        if (flip) tsp->cstat |= 4;
        else tsp->cstat &= ~4;
    }
    return RotTable5[i];
}

// Swaps in the picture for the visible angle at the same step of the animation. The state's
// distance from StateStart is used as an index into the chain for that angle: a sprite on
// StateStart + 2 shows the picture of chain[2]. Just the view entry's picnum changes; the record's
// state does not move.
void SetActorRotation(int16_t tSpriteNum, int32_t viewx, int32_t viewy)
{
    if (tSpriteNum < 0 || tSpriteNum >= MAXSPRITESONSCREEN) return;
    spriterec *tsp = &tsprite[tSpriteNum];
    const UserRec *u = entryuser(tsp);
    if (!u || !u->Rot || !u->State || !u->StateStart || u->RotNum == 0) return;
    const int16_t rotation = GetRotation(tSpriteNum, viewx, viewy);
    const ptrdiff_t place = u->State - u->StateStart;
    // A group holds as many chains as its art has angles; a frame it lacks keeps the state's own picture.
    if (place < 0 || rotation < 0 || rotation >= (int16_t)(sizeof(u->Rot->Rot) / sizeof(u->Rot->Rot[0]))) return;
    const StateRec *chain = u->Rot->Rot[rotation];
    if (!chain) return;
    tsp->picnum = chain[place].Pic;
}

// Finds the z of the ground under an entry by probing downwards again and again. Each sprite met
// on the way, unless it is floor-aligned, is made unhittable and the probe is repeated, until a
// sector floor or a floor-aligned sprite is found. All changed cstat values are put back before it
// returns.
int32_t DoShadowFindGroundPoint(spriterec *tsp)
{
    // The sprites lifted out of the way, put back afterwards; a stack deeper than this takes the floor it found.
    enum { MAXLIFTED = 32 };
    int16_t lifted[MAXLIFTED];
    int16_t liftedcstat[MAXLIFTED];
    int32_t nlifted = 0;
    auto lift = [&](int16_t s) {
        lifted[nlifted] = s;
        liftedcstat[nlifted] = sprite[s].cstat;
        nlifted++;
        // These are the blocking and the hitscan bits. The value saved just before is what lets
        // the loop at the end undo this.
        sprite[s].cstat &= ~0x0101;
    };
    // The sprite's own body goes first, or the probe could stop at the very thing whose shadow is
    // being placed.
    if (tsp->owner >= 0 && tsp->owner < MAXSPRITES) lift(tsp->owner);

    int32_t hiz, ceilhit, loz, florhit;
    for (;;) {
        FAFgetzrangepoint(tsp->x, tsp->y, tsp->z, tsp->sectnum, &hiz, &ceilhit, &loz, &florhit);
        // The engine packs what was hit into one number: the top two bits both set mean a sprite,
        // and the low 14 bits are its index. Anything else is a sector floor or nothing, and ends
        // the search.
        if (florhit < 0 || (florhit & 0xC000) != 0xC000 || nlifted >= MAXLIFTED) break;
        const int16_t hit = (int16_t)(florhit & 0x3FFF);
        if (sprite[hit].cstat & 0x20) break;  // standing on a floor sprite: that is the ground
        lift(hit);
    }
    // Undone in reverse order, so a sprite recorded twice would still end with the value it had
    // first.
    while (nlifted > 0) {
        nlifted--;
        sprite[lifted[nlifted]].cstat = liftedcstat[nlifted];
    }
    return loz;
}

// Appends a black, see-through, flattened copy of the entry on the ground below it. It runs on the
// smoothed position, so the shadow lies under the sprite as drawn. As a side effect the entry's
// own sectnum is corrected to the sector its position is really in.
void DoShadows(spriterec *tsp, int32_t viewz)
{
    const UserRec *u = entryuser(tsp);
    if (!u) return;
    int16_t sectnum = tsp->sectnum;
    updatesector(tsp->x, tsp->y, &sectnum);
    if (sectnum < 0) return;  // a shadow in no sector is not drawn
    tsp->sectnum = sectnum;

    spriterec *shadow = newentry();
    if (!shadow) return;
    *shadow = *tsp;
    shadow->statnum = STAT_SHADOW;
    shadow->sectnum = sectnum;

    const int32_t th = tileheight(tsp->picnum);
    int32_t yrepeat = tsp->yrepeat;
    // The shadow is a quarter as high as the sprite, less two steps for each 64 pixels of drawn
    // height. A tile 128 high at yrepeat 64 gives 16 - 2 x 2 = 12. Sprites with a yrepeat under 20
    // keep their full value here and are reduced by distance alone.
    if (yrepeat / 4 >= 5) {
        const int32_t size = tsp->yrepeat == 64 ? th : (tsp->yrepeat * th) >> 6;
        yrepeat = tsp->yrepeat / 4 - 2 * (size / 64);
    }
    shadow->cstat |= 2;
    shadow->shade = 127;

    // The record's LoZ is the ground, unless what lies below is a face sprite. Its top would be a
    // wrong place for a shadow, so the real ground is then searched for.
    int32_t groundz = u->LoZ;
    if (u->LoSprite && (u->LoSprite->cstat & 0x30) == 0) groundz = DoShadowFindGroundPoint(tsp);
    shadow->z = groundz;

    // z grows downwards, so the shadow is kept only when the viewer is at least 2048 units above
    // the ground. The filled entry is dropped by not counting it. The same test keeps d8 below
    // from being less than 8, so the division by it is sound.
    if ((int64_t)viewz - groundz >= -2047) return;  // the viewer is not high enough above the ground

    const int64_t d8 = std::abs((int64_t)groundz - viewz) >> 8;
    // A viewer close above the ground sees a smaller shadow: at 2048 units d8 is 8 and 32 is taken
    // off both repeats, at 5120 units d8 is 20 and 12 is taken off, and from 8192 units on nothing
    // is.
    const int32_t scale = d8 < 32 ? (int32_t)(256 / d8) : 0;
    int64_t top = tsp->z;
    // A centred sprite has its z in the middle, so half its height is added to measure from its
    // lower end, as for a sprite that stands on its z.
    if (tsp->cstat & 0x80) top = (int64_t)tsp->z + halfheight(tsp) - TileYOffset(tsp->picnum) * 256;
    // One step of size is lost for each 4096 units the sprite is above the ground, so one 40960 up
    // loses 10. The clamp keeps a shadow of at least 4 and stops the value from wrapping in its
    // byte.
    const int32_t d = (int32_t)(std::abs((int64_t)groundz - top) >> 12);
    shadow->xrepeat = (uint8_t)std::clamp(tsp->xrepeat - d - scale, 4, 255);
    shadow->yrepeat = (uint8_t)std::clamp(yrepeat - d - scale, 4, 255);
    spritesortcnt++;
}

// Appends BlurNum see-through copies that trail behind the entry, against its direction of
// movement. A sprite with no forward speed has no trail, and that early return also protects the
// division by xvel.
void DoMotionBlur(spriterec *tsp)
{
    const UserRec *u = entryuser(tsp);
    if (!u || tsp->xvel == 0) return;
    const int32_t ang = (tsp->ang + 1024) & 2047;

    // The trail's slope is the vertical speed per unit of forward speed in 16.16, negated because
    // the trail points back. A zvel of 512 with an xvel of 256 gives -2.0, which at a BlurDist of
    // 64 places each copy 128 units higher than the one before. Sprites with SPRX_TARGET use six
    // times jump_speed in place of zvel.
    const int64_t zspeed = (tsp->extra & SPRX_TARGET) ? -6 * (int64_t)u->jump_speed : -(int64_t)tsp->zvel;
    const int32_t dz0 = (int32_t)((zspeed << 16) / tsp->xvel);

    int32_t stepx, stepy, dz = 0;
    int32_t shift = -1;
    // For powers of two the multiplication by the distance becomes a shift: 64 is 2 to the 6th and
    // the sine table is scaled by 2 to the 14th, which leaves a shift of 8.
    switch (u->BlurDist) {
    case 64: shift = 8; break;
    case 128: shift = 7; break;
    case 256: shift = 6; break;
    case 512: shift = 5; break;
    default: break;
    }
    if (shift >= 0) {
        stepx = sine(ang + 512) >> shift;
        stepy = sine(ang) >> shift;
        dz = mulscale(dz0, u->BlurDist, 16);
    } else {
        stepx = mulscale(sine(ang + 512), u->BlurDist, 14);
        stepy = mulscale(sine(ang), u->BlurDist, 14);
    }

    const int32_t n = u->BlurNum;
    if (n <= 0) return;
    int32_t shrink = 0;
    // With an xrepeat of 64 and 8 copies the fast taper takes 8 per copy and the slow one 4. The
    // first copy keeps full size, and on the fast taper the eighth is 64 - 7 x 8 = 8 wide. The
    // step comes from xrepeat but is taken off yrepeat too.
    if (u->Flags2 & DRAW2_BLUR_TAPER_FAST) shrink = tsp->xrepeat / n;
    else if (u->Flags2 & DRAW2_BLUR_TAPER_SLOW) shrink = tsp->xrepeat / (2 * n);

    for (int32_t k = 1; k <= n; k++) {
        spriterec *copy = newentry();
        // A full view list cuts the trail short; the copies already counted are still drawn.
        if (!copy) return;
        *copy = *tsp;
        copy->cstat |= 0x0202;
        copy->x = tsp->x + k * stepx;
        copy->y = tsp->y + k * stepy;
        copy->z = tsp->z + k * dz;
        // A taper longer than the sprite is wide ends at nothing rather than wrapping round.
        copy->xrepeat = (uint8_t)std::max(tsp->xrepeat - (k - 1) * shrink, 0);
        copy->yrepeat = (uint8_t)std::max(tsp->yrepeat - (k - 1) * shrink, 0);
        spritesortcnt++;
    }
}

// Chooses how a flying star looks from the viewer's height. More than 6144 units above or below
// the viewer it takes the picture of the matching "down" state, if there is one. A star above the
// viewer is also turned upside down, so one picture serves both sides.
void DoStarView(spriterec *tsp, UserRec *u, int32_t viewz)
{
    const int64_t zdiff = (int64_t)viewz - tsp->z;
    if (std::abs(zdiff) > 6144 && u && u->State) {
        const StateRec *down = StarDownState(u->State);
        if (down) tsp->picnum = down->Pic;
    }
    if (zdiff > 0) tsp->cstat |= 8;
}

// ---------------------------------------------------------------------------------------------------------------
// Copies for one frame

// The contents each slot had before a copy took it, so that the end of the frame leaves the free slots as it found
// them: the world every machine steps must not depend on what one machine drew.
static spriterec CopySlotSave[MAXSPRITES];
// Holds the slot's show2dsprite bit in its original position within the byte, not as 0 or 1, so
// PostDraw can put it back with a plain OR.
static uint8_t CopySlotSeen[MAXSPRITES];
// True while a slot is lent to a copy. It also marks the saved contents as the original ones,
// which a second taking of the same slot must not overwrite.
static bool CopySlotSaved[MAXSPRITES];

// Makes a real sprite, not just a view entry, that looks like tsp in another sector. It returns
// the new index, or -1 when no slot is free or the sector is not valid. The copy lives on the
// STAT_COPY_SPRITE list until PostDraw removes it, so each use must be followed by PostDraw in the
// same frame.
int16_t CopySprite(const spriterec *tsp, int16_t newsector)
{
    // The head of the free list is noted before the insertion, because afterwards the old contents
    // are gone. They are kept only if the insertion really took that slot.
    const int16_t slot = headspritestat[MAXSTATUS];
    if (slot < 0 || slot >= MAXSPRITES || !validsector(newsector)) return -1;
    const spriterec before = sprite[slot];
    const uint8_t seenbit = show2dsprite[slot >> 3] & (uint8_t)(1 << (slot & 7));
    const int16_t s = COVERinsertsprite(newsector, STAT_COPY_SPRITE);
    if (s < 0) return -1;
    if (s == slot && !CopySlotSaved[s]) {
        CopySlotSave[s] = before;
        CopySlotSeen[s] = seenbit;
        CopySlotSaved[s] = true;
    }
    spriterec *np = &sprite[s];
    np->x = tsp->x;
    np->y = tsp->y;
    np->z = tsp->z;
    // The copy is there to be seen, so it loses the blocking and hitscan bits and nothing can bump
    // into it or shoot it.
    np->cstat = tsp->cstat & ~0x0101;
    np->picnum = tsp->picnum;
    np->pal = tsp->pal;
    np->xrepeat = tsp->xrepeat;
    np->yrepeat = tsp->yrepeat;
    np->xoffset = tsp->xoffset;
    np->yoffset = tsp->yoffset;
    np->ang = tsp->ang;
    np->xvel = tsp->xvel;
    np->yvel = tsp->yvel;
    np->zvel = tsp->zvel;
    np->shade = tsp->shade;
    return s;
}

// Gives a sprite that reaches through a FAF_MIRROR_PIC ceiling or floor a copy in the sector on
// the other side, so that its other part is drawn with that room. At most one copy is made per
// call, the ceiling being tried first. The result is the copy's index, or -1.
int16_t ConnectCopySprite(const spriterec *tsp)
{
    if (!validsector(tsp->sectnum)) return -1;
    const int16_t own = tsp->sectnum;
    const sectorrec &sec = sector[own];
    const bool centred = (tsp->cstat & 0x80) != 0;
    const int32_t half = halfheight(tsp), yoff = TileYOffset(tsp->picnum) * 256;
    int16_t newsector = own;

    if (sec.ceilingpicnum == FAF_MIRROR_PIC) {
        // The top of a standing sprite is its full height above z; a centred one reaches half its
        // height and its tile offset. With half = 6400 and z = 0 the top is -12800 and the probe
        // lies at -15360, 2560 units beyond the top. If that is above the ceiling, the sprite is
        // taken to reach through.
        const int64_t top = centred ? (int64_t)tsp->z - (half + yoff) : (int64_t)tsp->z - 2 * (int64_t)half;
        const int64_t testz = top - 2560;
        if (testz < sec.ceilingz) {
            updatesectorz(tsp->x, tsp->y, (int32_t)testz, &newsector);
            if (validsector(newsector) && newsector != own) return CopySprite(tsp, newsector);
        }
    }
    // The ceiling probe may leave newsector without a sector when it finds none. The sprite's own
    // sector is put back before newsector is used as an index for the floor test.
    if (!validsector(newsector)) newsector = own;
    if (sector[newsector].floorpicnum == FAF_MIRROR_PIC) {
        int64_t testz = (int64_t)tsp->z + 2560;
        if (centred) testz += half - yoff;
        if (testz > sec.floorz) {
            updatesectorz(tsp->x, tsp->y, (int32_t)testz, &newsector);
            if (validsector(newsector) && newsector != own) return CopySprite(tsp, newsector);
        }
    }
    return -1;
}

// Appends every sprite of the source marker's sector (but the marker and other markers) as seen at the target.
static void warpcopies(const spriterec *from, const spriterec *to)
{
    if (!validsector(from->sectnum) || !validsector(to->sectnum)) return;
    for (int16_t s = headspritesect[from->sectnum]; s >= 0; s = nextspritesect[s]) {
        const spriterec *sp = &sprite[s];
        if (sp == from || sp->picnum == ST1_MARKER) continue;
        spriterec *t = newentry();
        if (!t) return;
        *t = *sp;
        // The entry keeps pointing at the real sprite, so code that looks up the game record by
        // owner still finds it. The world itself is not changed: these are view entries, not
        // inserted sprites.
        t->owner = s;
        t->statnum = 0;
        t->sectnum = to->sectnum;
        // The offset from the marker is carried over, so a sprite standing 300 units from one
        // marker along x shows 300 units from the other marker in the same direction.
        t->x = to->x + (sp->x - from->x);
        t->y = to->y + (sp->y - from->y);
        t->z = to->z + (sp->z - from->z);
        spritesortcnt++;
    }
}

// Each pair of markers with equal lotags shows its sprites both ways. It compares the two lists in
// full, so several pairs may share a level as long as their lotags differ.
void WarpCopySprite(void)
{
    for (int16_t a = headspritestat[STAT_WARP_MARK1]; a >= 0; a = nextspritestat[a])
        for (int16_t b = headspritestat[STAT_WARP_MARK2]; b >= 0; b = nextspritestat[b]) {
            if (sprite[a].lotag != sprite[b].lotag) continue;
            warpcopies(&sprite[a], &sprite[b]);
            warpcopies(&sprite[b], &sprite[a]);
        }
}

// ---------------------------------------------------------------------------------------------------------------
// The view list pass

// Sets the sector palette rules on one entry: some sectors tint what stands in them, others leave sprites alone.
static void sectorpalette(spriterec *tsp, const UserRec *u)
{
    // An entry that already has the floor's palette needs nothing. A floor with palette 0 gives
    // the sprite back its own palette from the record. Other floors tint it, so palette 3 passes
    // to the sprite, but palettes 1, 5 and 9, a sector flag and two hitag values leave the
    // sprite's own colours.
    if (!validsector(tsp->sectnum)) return;
    const uint8_t p = sector[tsp->sectnum].floorpal;
    if (tsp->pal == p) return;
    if (p == 0) {
        tsp->pal = u->spal;
        return;
    }
    const SectUserRec *su = SectUser[tsp->sectnum];
    if (tsp->hitag == HITAG_BRIGHTEST || tsp->hitag == HITAG_OWN_PAL || p == 1 || p == 5 || p == 9 ||
        (su && (su->Flags & SECTFU_DONT_COPY_PALETTE)))
        tsp->pal = u->spal;
    else tsp->pal = p;
}

// Edits the list of visible sprites that the room drawing produced, before drawmasks paints it.
// The order matters: a position is smoothed first, because shadow, rotation and blur all read it,
// and shade overrides come after the sector's light. Hidden entries are marked with owner -1
// rather than removed. For a mirror pass the caller sets mirror, which keeps the viewer's own body
// visible.
void analyzesprites(int32_t viewx, int32_t viewy, int32_t viewz, int32_t mirror)
{
    PlayerRec *pp = &Player[screenpeek];
    // Fixed before the loop, so shadows and blur copies appended on the way are not themselves
    // given shadows and blurs.
    const int32_t count = std::clamp(spritesortcnt, 0, (int32_t)MAXSPRITESONSCREEN);

    for (int32_t tSpriteNum = count - 1; tSpriteNum >= 0; tSpriteNum--) {
        spriterec *tsp = &tsprite[tSpriteNum];
        UserRec *u = entryuser(tsp);

        if (tsp->statnum >= STAT_NOT_DRAWN) {
            tsp->owner = -1;
            continue;
        }

        // With the lock on, a picture may have a replacement, or be hidden altogether. Clearing u
        // for a hidden entry makes the record-based steps below skip it. Only the view entry is
        // changed, so machines with different settings still step the same world.
        if (gs.ParentalLock || Global_PLock) {
            const int16_t r = (uint16_t)tsp->picnum < MAXTILES ? aVoxelArray[tsp->picnum].Parental : -1;
            if (r == PLOCK_HIDE) {
                tsp->owner = -1;
                u = nullptr;
            } else if (r > 0 && r < MAXTILES) {
                tsp->picnum = r;
            }
            // Mating bunnies are hidden here, in the drawing, so the lock never changes the world.
            if (u && BunnyHiddenByLock(u)) {
                tsp->owner = -1;
                u = nullptr;
            }
        }

        if (u) {
            if (tsp->statnum != 0) {
                if ((u->Flags & DRAW_SKIP4) && tsp->statnum < 10) {
                    // These sprites move once in four tics, so the fraction spans four tics: the
                    // tics passed plus smoothratio, divided by 4 x 65536 through the shift of 18.
                    // With MoveSkip4 = 2 and a smoothratio of 32768 it is 2.5 / 4, and a sprite
                    // that moved 800 units is shown 500 from its old place.
                    const int64_t f = (int64_t)MoveSkip4 * 65536 + smoothratio;
                    tsp->x = u->OldX + mulscale64((int64_t)tsp->x - u->OldX, f, 18);
                    tsp->y = u->OldY + mulscale64((int64_t)tsp->y - u->OldY, f, 18);
                    tsp->z = u->OldZ + mulscale64((int64_t)tsp->z - u->OldZ, f, 18);
                }
                if ((u->Flags & DRAW_SKIP2) && tsp->statnum < 6) {
                    // The same over two tics with a shift of 17: MoveSkip2 = 1 and a smoothratio
                    // of 0 put the sprite exactly half way.
                    const int64_t f = (int64_t)MoveSkip2 * 65536 + smoothratio;
                    tsp->x = u->OldX + mulscale64((int64_t)tsp->x - u->OldX, f, 17);
                    tsp->y = u->OldY + mulscale64((int64_t)tsp->y - u->OldY, f, 17);
                    tsp->z = u->OldZ + mulscale64((int64_t)tsp->z - u->OldZ, f, 17);
                }
            }

            if (gs.Shadows && (u->Flags & DRAW_SHADOW)) DoShadows(tsp, viewz);

            if (useDarts && (u->ID == STAR_PIC || tsp->picnum == STAR_PIC)) {
                tsp->picnum = DART_PIC;
                tsp->xrepeat = 27;
                tsp->yrepeat = 29;
            }

            if (u->ID == STAR_KIND) {
                if (useDarts) {
                    tsp->picnum = DART_FLAT_PIC;
                    tsp->cstat |= 0x10;
                    tsp->xrepeat = tsp->yrepeat = 16;
                    tsp->ang = (int16_t)((tsp->ang - 536) & 2047);
                } else {
                    DoStarView(tsp, u, viewz);
                }
            }

            if (u->RotNum > 0) SetActorRotation((int16_t)tSpriteNum, viewx, viewy);

            // Done after the rotation, so the trailing copies carry the picture and mirror bit
            // just chosen, and before the sector palette, which the copies therefore do not get.
            if (u->BlurNum != 0) DoMotionBlur(tsp);

            sectorpalette(tsp, u);

            // The read-out's target shows tinted for one frame.
            if (SpriteInfoTarget >= 0 && tsp->owner == SpriteInfoTarget) {
                tsp->pal = TARGET_PAL;
                SpriteInfoTarget = -1;
            }
        }

        if (useDarts && tsp->statnum == STAT_STAR) {
            tsp->cstat |= 0x10;
            tsp->picnum = DART_FLAT_PIC;
            tsp->ang = (int16_t)((tsp->ang - 512) & 2047);
            tsp->xrepeat = tsp->yrepeat = 16;
        }

        JAnalyzeSprites(tsp);

        if (u && u->PlayerP) {
            // A player's body is lit from the floor but kept bright: a floorshade of 10 gives -15,
            // while one of 30 would give 5 and is held at -3. See-through bodies keep their own
            // shade.
            if (!(tsp->cstat & 2) && validsector(tsp->sectnum))
                tsp->shade = (int8_t)std::clamp(sector[tsp->sectnum].floorshade - 25, -30, -3);
            if (u->PlayerP == pp) {
                // In first person the camera is inside the body, so the entry is dropped. When the
                // body is shown it is moved to ViewX and ViewY, which drawscreen stores for each
                // frame, so that it agrees with the interpolated camera rather than with the last
                // step.
                if (!mirror && !(pp->Flags & (P_VIEW_OUTSIDE | P_CAMERA_VIEW))) {
                    tsp->owner = -1;  // the viewer does not see himself
                } else {
                    if (pp->Flags & P_VIEW_OUTSIDE) tsp->cstat |= 2;
                    tsp->x = pp->ViewX;
                    tsp->y = pp->ViewY;
                    if (pp->Flags & P_CLIMBING) {
                        // Pushed back against the ladder he climbs.
                        tsp->x += mulscale(sine(tsp->ang + 512), 208, 14);
                        tsp->y += mulscale(sine(tsp->ang), 208, 14);
                    }
                    tsp->z += pp->ViewZOffset;
                    // Replaced last, because the climbing offset above is worked out from the
                    // angle the body had before.
                    tsp->ang = pp->ViewDir;
                }
            }
        }

        // Applies just while DrawOverlapRoom draws the other level. Entries already hidden make no
        // copy.
        if (OverlapDraw && validsector(tsp->sectnum) && tsp->owner != -1 &&
            (sector[tsp->sectnum].ceilingpicnum == FAF_MIRROR_PIC ||
             sector[tsp->sectnum].floorpicnum == FAF_MIRROR_PIC))
            ConnectCopySprite(tsp);

        {
            // The sum is kept in an int and clamped before it goes back into the signed byte,
            // since shade plus sector light can pass 127. Under an open sky the ceiling's shade is
            // the light, otherwise the floor's. A sprite of shade 0 over a floor of shade 10 ends
            // at 16, because of the extra 6.
            int32_t shade = tsp->shade;
            if (tsp->statnum != 2 && tsp->statnum != 3 && tsp->statnum != STAT_COPY_SPRITE)
                shade = std::min(shade + 6, 127);
            if (validsector(tsp->sectnum)) {
                const sectorrec &sec = sector[tsp->sectnum];
                shade += (sec.ceilingstat & SECTSTAT_PARALLAX) ? sec.ceilingshade : sec.floorshade;
            }
            tsp->shade = (int8_t)std::clamp(shade, -128, 127);
        }

        // These two marks set the shade outright, so they must follow the sector's light or it
        // would be added to them.
        if (tsp->hitag == HITAG_DARKEST) tsp->shade = 127;
        else if (tsp->hitag == HITAG_BRIGHTEST) tsp->shade = -128;

        // Night vision paints possible targets at full brightness in one palette, whatever the
        // rules above chose. The trashcan kind carries the same mark but is left as it is.
        if (pp->NightVision && (tsp->extra & SPRX_TARGET)) {
            if (u && u->ID == TRASHCAN_KIND) continue;
            tsp->pal = NIGHTVISION_PAL;
            tsp->shade = -128;
        }

        if (u && u->PlayerP && (u->Flags2 & DRAW2_SHIMMER)) {
            if (u->PlayerP != pp && !(u->PlayerP->Flags & P_VIEW_OUTSIDE)) tsp->cstat &= ~2;
            tsp->shade = (int8_t)(12 - StdRandomRange(30));
        }
    }

    // Runs after the loop, so warped entries are copies of the plain sprites and miss the changes
    // made above. They still pass through post_analyzesprites.
    WarpCopySprite();
}

// Moves attached sprites onto their hosts and settles which is drawn in front. It must follow
// analyzesprites, since only then is the host's drawn position final. Only x and y are taken over;
// the attached sprite keeps its own z. The statuses written here are on view entries and are used
// to order the two.
void post_analyzesprites(void)
{
    const int32_t count = std::clamp(spritesortcnt, 0, (int32_t)MAXSPRITESONSCREEN);
    for (int32_t i = count - 1; i >= 0; i--) {
        spriterec *tsp = &tsprite[i];
        const UserRec *u = entryuser(tsp);
        if (!u || u->ID != ATTACHED_KIND || u->Attach < 0) continue;
        for (int32_t j = count - 1; j >= 0; j--) {
            spriterec *host = &tsprite[j];
            if (host->owner != u->Attach) continue;
            tsp->x = host->x;
            tsp->y = host->y;
            if (host->extra & SPRX_ATTACH_ABOVE) {
                host->statnum = 1;
                tsp->statnum = 0;
            } else {
                tsp->statnum = STAT_SHADOW;
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The overhead map

enum {
    MAP_COL_STEP = 152,  // two-sided walls between different heights
    MAP_COL_STEP_TEXTURED = 12,
    MAP_COL_WALL = 24,  // one-sided walls
    MAP_COL_SPRITE = 56,
    MAP_COL_BLOCKING = 248,
    MAP_COL_VIEWER = 147,   // a light yellow: the own arrow must stand out on dark lines and on floor pictures
    MAP_COL_OUTLINE = 0,    // black, around the own arrow
    MAP_PLAYER_PIC = 1196,  // 1196..1199: the walking player seen from above
    MAP_HIDDEN_PIC = 3123,
    MAP_ICON_MIN_ZOOM = 192,  // icons only when zoomed in further than this
};

// Walking frame of each player's map icon.
static int32_t pspr_ndx[MAX_SW_PLAYERS];

// Eight flags to a byte: flag 19 is bit 3 of byte 2.
static bool bitset8(const uint8_t *bits, int32_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }

// The map's projection: world offsets from the centre to screen offsets (12.12 pixels) from the screen centre.
struct MapView {
    // xv and yv are the sine and cosine of the map's turn times the zoom. xv2 and yv2 are the same
    // corrected by yxaspect and serve the vertical direction alone.
    int32_t cx, cy, xv, yv, xv2, yv2;
    void project(int32_t wx, int32_t wy, int32_t &px, int32_t &py) const
    {
        const int32_t ox = wx - cx, oy = wy - cy;
        px = mulscale16(ox, xv) - mulscale16(oy, yv);
        py = mulscale16(oy, xv2) + mulscale16(ox, yv2);
    }
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t col) const
    {
        int32_t px1, py1, px2, py2;
        project(x1, y1, px1, py1);
        project(x2, y2, px2, py2);
        // The screen centre is half the size in 1/4096 pixels: xdim x 4096 / 2 is xdim << 11.
        drawline256(px1 + (xdim << 11), py1 + (ydim << 11), px2 + (xdim << 11), py2 + (ydim << 11), col);
    }
};

// The player whose body the sprite is, or -1.
static int32_t mapplayerof(int16_t spritenum)
{
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p])
        if (Player[p].PlayerSprite == spritenum) return p;
    return -1;
}

static void maplabels(void)
{
    const int32_t y = gs.BorderNum > 1 ? 147 : 168;
    if (ScrollMode2D) minigametext(7, y - 7, "Follow Mode", 0, 10);
    // The name of a user map takes precedence over the built-in description. With neither, no name
    // is written.
    const char *name = UserMapName[0] ? UserMapName : nullptr;
    if (!name && Level >= 0 && Level < MAX_LEVELS) name = LevelInfo[Level].Description;
    if (name) minigametext(7, y, name, 0, 10);
}

// Draws the map's lines and player marks around a centre, turned by cang so that the view
// direction points up. The layers go on in order: stepped two-sided walls, then sprites, then the
// one-sided walls above both. Walls and sprites appear only once their show2d bit is set, while
// players are shown regardless of it.
void drawoverheadmap(int32_t cposx, int32_t cposy, int32_t czoom, int16_t cang)
{
    maplabels();

    MapView v;
    v.cx = cposx;
    v.cy = cposy;
    // At cang = 1536 the sine is 16384 and the cosine term 0, so the map is not turned. A world
    // offset of 1024 at zoom 1024 then gives 1024 x 16384 x 1024 >> 16 = 262144, which is 64
    // pixels.
    v.xv = sine(-cang) * czoom;
    v.yv = sine(1536 - cang) * czoom;
    v.xv2 = mulscale16(v.xv, yxaspect);
    v.yv2 = mulscale16(v.yv, yxaspect);
    const bool textured = dimensionmode == 6;
    const bool deathmatch = gNet.GameType == 1;
    const int16_t viewsprite = Player[screenpeek].PlayerSprite;

    // Two-sided walls, each pair once: only those where the floor or ceiling steps or a masked wall stands.
    for (int32_t i = 0; i < numsectors; i++) {
        const sectorrec &sec = sector[i];
        for (int32_t j = sec.wallptr; j < sec.wallptr + sec.wallnum; j++) {
            if (j < 0 || j >= numwalls) break;
            const wallrec &wal = wall[j];
            const int32_t k = wal.nextwall;
            if (k < 0 || k >= numwalls || !validsector(wal.nextsector)) continue;
            if (!bitset8(show2dwall, j)) continue;
            // Both sides of a portal are walls of their own. When both have been seen, the one
            // with the lower number gives way: of walls 10 and 25, wall 25 draws the line. If only
            // one has been seen, that one draws it.
            if (k > j && bitset8(show2dwall, k)) continue;
            const sectorrec &nsec = sector[wal.nextsector];
            const bool masked = ((wal.cstat | wall[k].cstat) & 0x30) != 0;
            if (sec.ceilingz == nsec.ceilingz && sec.floorz == nsec.floorz && !masked) continue;
            uint8_t col = MAP_COL_STEP;
            if (textured) {
                // The textured floors show these edges already.
                if (sec.floorz != sec.ceilingz && nsec.floorz != nsec.ceilingz && !masked && sec.floorz == nsec.floorz)
                    continue;
                // Floors that differ in picture or shade show their border by themselves on the
                // textured map, so a line is drawn just where they would run together.
                if (sec.floorpicnum != nsec.floorpicnum || sec.floorshade != nsec.floorshade) continue;
                col = MAP_COL_STEP_TEXTURED;
            }
            if ((uint16_t)wal.point2 >= (uint16_t)numwalls) continue;
            v.line(wal.x, wal.y, wall[wal.point2].x, wall[wal.point2].y, col);
        }
    }

    // Sprites: the seen ones and every player.
    for (int32_t i = 0; i < numsectors; i++) {
        for (int16_t j = headspritesect[i]; j >= 0; j = nextspritesect[j]) {
            const spriterec &spr = sprite[j];
            const int32_t pnum = mapplayerof(j);
            if (pnum >= 0) {
                if (spr.xvel > 16) pspr_ndx[myconnectindex] = (totalclock >> 4) & 3;
            } else if (!bitset8(show2dsprite, j)) {
                continue;
            }

            uint8_t col = (spr.cstat & 1) ? MAP_COL_BLOCKING : MAP_COL_SPRITE;
            if (j == viewsprite) col = MAP_COL_VIEWER;

            switch (spr.cstat & 0x30) {
            case 0x10: {  // wall-aligned: the line it stands on
                int32_t xoff = tilexoffset(spr.picnum) + spr.xoffset;
                if (spr.cstat & 4) xoff = -xoff;
                const int32_t dax = sine(spr.ang) * spr.xrepeat, day = sine(spr.ang + 1536) * spr.xrepeat;
                const int32_t l = tilewidth(spr.picnum), k = (l >> 1) + xoff;
                const int32_t x1 = spr.x - mulscale16(dax, k), y1 = spr.y - mulscale16(day, k);
                v.line(x1, y1, x1 + mulscale16(dax, l), y1 + mulscale16(day, l), col);
                break;
            }
            case 0x20: {  // floor-aligned: its outline, over the lines view only
                if (textured) break;
                int32_t xoff = tilexoffset(spr.picnum) + spr.xoffset, yoff = TileYOffset(spr.picnum) + spr.yoffset;
                if (spr.cstat & 4) xoff = -xoff;
                if (spr.cstat & 8) yoff = -yoff;
                // The outline is built from the first corner: the second lies one width away, and
                // the other two are the same pair moved by one depth. Unlike a wall sprite, the
                // offsets of both axes count, each reversed by its own mirror bit.
                const int32_t c = sine(spr.ang + 512), s = sine(spr.ang);
                const int32_t w = tilewidth(spr.picnum), h = tileheight(spr.picnum);
                const int32_t dax = ((w >> 1) + xoff) * spr.xrepeat, day = ((h >> 1) + yoff) * spr.yrepeat;
                const int32_t x1 = spr.x + mulscale16(s, dax) + mulscale16(c, day);
                const int32_t y1 = spr.y + mulscale16(s, day) - mulscale16(c, dax);
                const int32_t x2 = x1 - mulscale16(s, w * spr.xrepeat), y2 = y1 + mulscale16(c, w * spr.xrepeat);
                const int32_t kx = -mulscale16(c, h * spr.yrepeat), ky = -mulscale16(s, h * spr.yrepeat);
                const int32_t x3 = x2 + kx, y3 = y2 + ky, x4 = x1 + kx, y4 = y1 + ky;
                v.line(x1, y1, x2, y2, col);
                v.line(x2, y2, x3, y3, col);
                v.line(x3, y3, x4, y4, col);
                v.line(x4, y4, x1, y1, col);
                break;
            }
            case 0: {  // face sprites: only the players
                if (pnum < 0) break;
                const bool own = j == viewsprite;
                int32_t px, py;
                v.project(spr.x, spr.y, px, py);
                // Icons over the textured map; the own arrow in every mode, on top, so the player is found at
                // once whatever the zoom and whatever floor lies under him.
                if (textured && czoom > MAP_ICON_MIN_ZOOM && validsector(spr.sectnum) &&
                    bitset8(gotsector, spr.sectnum) && spr.picnum != MAP_HIDDEN_PIC && !(deathmatch && !own)) {
                    int32_t daang = (spr.ang - cang) & 2047, ix = px, iy = py;
                    if (own) {
                        daang = 0;
                        ix = iy = 0;
                    }
                    // Positions for rotatesprite are 16.16, while the projection gives 1/4096
                    // pixels, hence the factor of 16; half the screen is xdim << 15 in the same
                    // scale.
                    rotatesprite((xdim << 15) + ix * 16, (ydim << 15) + iy * 16,
                                 mulscale16(spr.yrepeat * czoom, yxaspect), (int16_t)daang,
                                 (int16_t)(MAP_PLAYER_PIC + pspr_ndx[myconnectindex]), spr.shade, spr.pal,
                                 (spr.cstat & 2) ? 1 : 0, windowx1, windowy1, windowx2, windowy2);
                }
                if (!own && (textured || deathmatch)) break;
                int32_t ax, ay;
                if (own) {
                    // Points up; at least a fiftieth of the screen's width from its middle to its tip.
                    ax = 0;
                    // With xdim = 640 the lower limit is 52428, nearly 13 pixels. At zoom 768 the
                    // arrow would be 24576, 6 pixels, so the limit is used; at zoom 2048 it is
                    // 65536, 16 pixels, and the zoom decides.
                    ay = -std::max(czoom << 5, (xdim << 12) / 50);
                } else {
                    // A vector of 128 world units in the facing direction, turned as the map is.
                    // Projected it is zoom x 32 long, the same as the zoom << 5 of the own arrow.
                    const int32_t dx = sine(spr.ang + 512) >> 7, dy = sine(spr.ang) >> 7;
                    ax = mulscale16(dx, v.xv) - mulscale16(dy, v.yv);
                    ay = mulscale16(dy, v.xv) + mulscale16(dx, v.yv);
                }
                const int32_t a2 = mulscale16(ax, yxaspect), b2 = mulscale16(ay, yxaspect);
                const int32_t ox = px + (xdim << 11), oy = py + (ydim << 11);
                // Three strokes meet in the tip: the shaft from the tail and one from each side.
                // The sideways points are the shaft turned by a right angle, with the aspect
                // correction applied to the vertical parts only.
                auto arrow = [&](int32_t sx, int32_t sy, uint8_t c) {
                    drawline256(sx - ax, sy - b2, sx + ax, sy + b2, c);
                    drawline256(sx - ay, sy + a2, sx + ax, sy + b2, c);
                    drawline256(sx + ay, sy - a2, sx + ax, sy + b2, c);
                };
                // Four black arrows, each one pixel (4096) off to the left, right, top or bottom,
                // go down first. The coloured arrow drawn over them is left with a dark edge.
                if (own)
                    for (int32_t d = 0; d < 4; d++)
                        arrow(ox + ((d & 1) ? 4096 : -4096) * (d < 2), oy + ((d & 1) ? 4096 : -4096) * (d >= 2),
                              MAP_COL_OUTLINE);
                arrow(ox, oy, col);
                break;
            }
            default: break;
            }
        }
    }

    // One-sided walls that have a picture.
    for (int32_t i = 0; i < numsectors; i++) {
        const sectorrec &sec = sector[i];
        for (int32_t j = sec.wallptr; j < sec.wallptr + sec.wallnum; j++) {
            if (j < 0 || j >= numwalls) break;
            const wallrec &wal = wall[j];
            if (wal.nextwall >= 0) continue;
            if (!bitset8(show2dwall, j)) continue;
            if (tilewidth(wal.picnum) == 0 || tileheight(wal.picnum) == 0) continue;
            if ((uint16_t)wal.point2 >= (uint16_t)numwalls) continue;
            v.line(wal.x, wal.y, wall[wal.point2].x, wall[wal.point2].y, MAP_COL_WALL);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The screen overlays

int32_t SpriteInfo;

enum {
    TEXT_CURSOR_PIC = 2440,  // seven frames, 8 clock counts each
    TEXT_CURSOR_FRAMES = 7,
    CON_CURSOR_PIC = 2992,
    COMPASS_X = 140,
    COMPASS_Y = 157,
    COMPASS_STEP_PIC = 2382,  // its width is the step between the compass tiles
    READOUT_COLOUR = 1,
};

// The compass: ten of the 32 pieces of the strip around the heading, dimmer towards the ends.
const int16_t CompassShade[10] = {25, 19, 15, 9, 1, 1, 9, 15, 19, 25};
// One piece for each 64 angle units, 32 x 64 = 2048 for the full circle.
const int16_t CompassPic[32] = {2386, 2387, 2380, 2381, 2390, 2391, 2380, 2381, 2384, 2385, 2380,
                                2381, 2390, 2391, 2380, 2381, 2388, 2389, 2380, 2381, 2390, 2391,
                                2380, 2381, 2382, 2383, 2380, 2381, 2390, 2391, 2380, 2381};

// The clock at each of the last 16 frames, for the frame-rate line.
static int32_t FrameClocks[16];
static int16_t FrameClockIndex;

// A line of the engine's small text in the view window's top-left corner, dy rows down.
static void readout(int32_t dy, const char *text)
{
    printext256(windowx1 + 2, windowy1 + dy, READOUT_COLOUR, -1, text, 1);
}

void PrintLocationInfo(PlayerRec *pp)
{
    if (!LocationInfo) return;
    char buf[64];
    // The slot holds the clock as it was 16 frames ago, and is overwritten with the present one
    // for use 16 frames later.
    int32_t &then = FrameClocks[FrameClockIndex & 15];
    // No time passed means nothing to divide by, and the line is left out for that frame.
    // Otherwise 16 frames in 64 clock counts give 1920 / 64 = 30, to which f_c is added.
    if (totalclock != then) {
        // 16 frames over the clock counts they took, at 120 counts a second.
        std::snprintf(buf, sizeof(buf), "FPS: %ld", (long)(1920 / (totalclock - then) + f_c));
        readout(2, buf);
        then = totalclock;
    }
    FrameClockIndex = (int16_t)((FrameClockIndex + 1) & 15);

    if (LocationInfo < 2) return;
    const long values[4] = {pp->PosX, pp->PosY, pp->PosZ, pp->Ang};
    const char *const names[4] = {"POSX:%ld", "POSY:%ld", "POSZ:%ld", "ANG:%ld"};
    for (int32_t i = 0; i < 4; i++) {
        std::snprintf(buf, sizeof(buf), names[i], values[i]);
        readout(9 + 7 * i, buf);
    }
}

void PrintSpriteInfo(PlayerRec *pp)
{
    // Both read-outs write to the same rows of the window, so this one gives way to the location
    // lines.
    if (!SpriteInfo || LocationInfo) return;
    if (pp->PlayerSprite < 0 || pp->PlayerSprite >= MAXSPRITES) return;
    const int16_t target = DoPickTarget(&sprite[pp->PlayerSprite], 32, 2);
    // The target is only named for the tint of the next view list: the read-out never writes the world.
    SpriteInfoTarget = target;
    if (target < 0) {
        readout(9, "SPRITENUM: NONE TARGETED");
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof(buf), "SPRITENUM:%d", (int)target);
    readout(9, buf);
    int32_t y = 9;
    // The record's six lines take the rows from 16 to 51. The position lines continue from
    // wherever y then stands, so they move up when the sprite has no record.
    if (const UserRec *u = LiveUser(target)) {
        const int values[6] = {u->ID, sprite[target].pal, u->Health, u->WaitTics, u->Counter, u->Counter2};
        const char *const names[6] = {"ID:%d", "PALETTE:%d", "HEALTH:%d", "WAITTICS:%d", "COUNTER:%d", "COUNTER2:%d"};
        for (int32_t i = 0; i < 6; i++) {
            y += 7;
            std::snprintf(buf, sizeof(buf), names[i], values[i]);
            readout(y, buf);
        }
    }
    if (SpriteInfo < 2) return;
    const spriterec &sp = sprite[target];
    const long values[4] = {sp.x, sp.y, sp.z, sp.ang};
    const char *const names[4] = {"POSX:%ld", "POSY:%ld", "POSZ:%ld", "ANG:%ld"};
    for (int32_t i = 0; i < 4; i++) {
        y += 7;
        std::snprintf(buf, sizeof(buf), names[i], values[i]);
        readout(y, buf);
    }
}

// The pulse of the input cursors, from the clock.
static int8_t cursorshade(void) { return (int8_t)(4 - (sine((totalclock & 127) * 16) >> 11)); }

void DrawConInput(void)
{
    if (!ConInputMode) return;
    int16_t w = 0, h = 0;
    MNU_MeasureSmallString(MessageInputString, &w, &h);
    MNU_DrawSmallString(30, 100, MessageInputString, 1, 17);
    // The text starts at 30, so the cursor stands one unit after its measured end.
    rotatesprite((w + 31) << 16, 100 << 16, 65536, 0, CON_CURSOR_PIC, cursorshade(), 0, 10, 0, 0, xdim - 1, ydim - 1);
}

void DrawMessageInput(void)
{
    if (!MessageInputMode) return;
    int16_t w = 0, h = 0;
    MNU_MeasureSmallString(MessageInputString, &w, &h);
    // The measured width is used only to centre the line on the 320-unit screen. The cursor
    // follows the end that minigametext reports, since that is the text actually drawn.
    const int32_t end = minigametext((320 - w) / 2, 142, MessageInputString, 0, 10);
    const int16_t cursor = (int16_t)(TEXT_CURSOR_PIC + (totalclock >> 3) % TEXT_CURSOR_FRAMES);
    rotatesprite((end + 2) << 16, 143 << 16, 20000, 0, cursor, cursorshade(), 0, 10, 0, 0, xdim - 1, ydim - 1);
}

void DrawCompass(PlayerRec *pp)
{
    if (!PanelUpdateMode || gs.BorderNum <= 1 || pp != &Player[screenpeek]) return;
    // While the player steers a sector object the compass stays at 0 instead of following his
    // angle.
    const int32_t heading = pp->SectObjControl ? 0 : pp->Ang;
    uint8_t flags = 26;
    if (RedrawCompass) {
        RedrawCompass = 0;
        flags |= 128;  // into every page once after a full redraw
    }
    // Adding 32 rounds the heading to the nearest piece, and 28 is 4 pieces back on a ring of 32.
    // A heading of 512 gives 8 + 28 = 36, masked to 4, so pieces 4 to 13 are drawn and piece 8 is
    // the fifth, one of the two brightest in the middle.
    const int32_t first = ((heading + 32) >> 6) + 28;
    int32_t x = COMPASS_X;
    for (int32_t i = 0; i < 10; i++) {
        rotatesprite(x << 16, COMPASS_Y << 16, 65536, 0, CompassPic[(first + i) & 31], (int8_t)CompassShade[i], 0,
                     flags, 0, 0, xdim - 1, ydim - 1);
        x += tilewidth(COMPASS_STEP_PIC);
    }
}

void SecretInfo(PlayerRec *pp)
{
    // The counts are those of the first player, which only describes the game when he plays alone.
    if (!gs.Stats || CommEnabled || numplayers > 1) return;
    const PlayerRec *p0 = &Player[0];
    char buf[64];
    // Whole screen pixels per design unit, as the small text is placed.
    const int32_t xs = std::max(xdim / 320, 1), ys = std::max(ydim / 200, 1);
    const int16_t x = (int16_t)((windowx1 + 2) / xs), y = (int16_t)((windowy1 + 10) / ys);
    std::snprintf(buf, sizeof(buf), "Kills %d/%d", (int)p0->Kills, (int)TotalKillable);
    DisplayMiniBarSmString(pp, x, y, 16, buf);
    std::snprintf(buf, sizeof(buf), "Secrets %d/%d", (int)p0->SecretsFound, (int)LevelSecrets);
    DisplayMiniBarSmString(pp, x, (int16_t)(y + 10), 16, buf);
}

// Scan codes of the keys read here.
enum {
    SC_ESCAPE = 0x01,
    SC_MINUS = 0x0c,
    SC_EQUALS = 0x0d,
    SC_LSHIFT = 0x2a,
    SC_PAD_MINUS = 0x4a,
    SC_PAD_PLUS = 0x4e,
    SC_F12 = 0x58
};
// The limits hold for the zoom keys and for MapFitZoom alike.
enum { ZOOM_MIN = 48, ZOOM_MAX = 4096 };

int32_t MapFitZoom(int32_t x, int32_t y, int16_t sectnum, int32_t screenheight)
{
    // The map turns with the player, so the level fits in every direction when its farthest corner from him lies
    // within the circle of nine tenths of half the screen's height. A world unit is zoom / 16384 pixels. Only the
    // sectors the player can reach through portals count: rooms kept aside for views of other places do not.
    int64_t far = 0;
    // Static storage shared by all calls: the marks are cleared at the start of each one, and the
    // function must not be entered again while it runs. The queue needs no clearing, because only
    // entries below tail are read.
    static uint8_t seen[(MAXSECTORS + 7) >> 3];
    static int16_t queue[MAXSECTORS];
    std::memset(seen, 0, sizeof(seen));
    int32_t head = 0, tail = 0;
    if (validsector(sectnum)) {
        queue[tail++] = sectnum;
        // A sector is marked when it is queued, not when it is read, so it enters the queue at
        // most once and the walk ends even where portals form loops.
        seen[sectnum >> 3] |= (uint8_t)(1 << (sectnum & 7));
    }
    while (head < tail) {
        const sectorrec &sec = sector[queue[head++]];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum && w >= 0 && w < numwalls; w++) {
            // Squares of map distances do not fit in 32 bits, so the differences are widened
            // before they are multiplied.
            const int64_t dx = (int64_t)wall[w].x - x, dy = (int64_t)wall[w].y - y;
            far = std::max(far, dx * dx + dy * dy);
            const int16_t next = wall[w].nextsector;
            if (!validsector(next) || bitset8(seen, next) || tail >= MAXSECTORS) continue;
            seen[next >> 3] |= (uint8_t)(1 << (next & 7));
            queue[tail++] = next;
        }
    }
    // With no valid start sector, or no height to fit into, there is nothing to measure and a
    // fixed middle zoom is returned.
    if (far <= 0 || screenheight <= 0) return 768;
    const double radius = std::sqrt((double)far);
    // 0.45 is nine tenths of one half. On a screen 480 high and with the farthest corner 8192
    // units away, 216 pixels must hold 8192 units: 216 x 16384 / 8192 = 432.
    const double fit = (double)screenheight * 0.45 * 16384.0 / radius;
    return (int32_t)std::clamp(fit, (double)ZOOM_MIN, (double)ZOOM_MAX);
}

// Handles the size keys, unless a menu, text entry, console or pause has the keyboard. On the map
// views they change the zoom and Escape returns to the 3D view; otherwise they change the border.
// The map branch returns before the border keys are read.
void ResizeView(PlayerRec *pp)
{
    if (MenuInputMode || InputMode || HelpInputMode || ConPanel || ConInputMode || PauseKeySet) return;

    if (dimensionmode == 2 || dimensionmode == 5 || dimensionmode == 6) {
        // Each frame with the key down changes the zoom by a sixteenth: 768 becomes 720. At the
        // lower limit of 48 the step is still 3, so the zoom can grow again from there.
        if (keystatus[SC_MINUS] || keystatus[SC_PAD_MINUS]) zoom = std::max(zoom - (zoom >> 4), (int32_t)ZOOM_MIN);
        if (keystatus[SC_EQUALS] || keystatus[SC_PAD_PLUS]) zoom = std::min(zoom + (zoom >> 4), (int32_t)ZOOM_MAX);
        if (keystatus[SC_ESCAPE]) {
            // Cleared so that the press which closes the map is not taken again by whatever else
            // reads Escape.
            keystatus[SC_ESCAPE] = 0;
            dimensionmode = 3;
            ScrollMode2D = 0;
            SetRedrawScreen(pp);
        }
        return;
    }

    // Both keys may act in one frame.
    if (CONTROL_ButtonPressed(gamefunc_Shrink_Screen)) {
        // The button is cleared so that one press moves the border by one step, not by one per
        // frame.
        CONTROL_ClearButton(gamefunc_Shrink_Screen);
        SetBorder(pp, gs.BorderNum + 1);
        SetRedrawScreen(pp);
    }
    if (CONTROL_ButtonPressed(gamefunc_Enlarge_Screen)) {
        CONTROL_ClearButton(gamefunc_Enlarge_Screen);
        SetBorder(pp, gs.BorderNum - 1);
        SetRedrawScreen(pp);
    }
}

// Runs at the end of a frame, after the page is shown, so a change of size takes effect from the
// next frame. The console panel blocks all of it but the message; text entry blocks just the size
// keys.
void DrawCheckKeys(PlayerRec *pp)
{
    if (ResCheat) {
        ResCheat = 0;
        PutStringInfo(&Player[myconnectindex], "Zelvor: Not now");
    }
    if (ConPanel) return;
    if (!InputMode) ResizeView(pp);
    ScreenCaptureKeys();
}

// ---------------------------------------------------------------------------------------------------------------
// Views from behind the player and from cameras

// The two pulled-back views differ only in these settings.
struct PullBack {
    // Pointers to members choose which of the player's fields hold the angle and distance, so each
    // view keeps its own and one routine serves both. The distance is a fraction of the full
    // pull-back vector in 16.16, where 65536 is all of it.
    int16_t PlayerRec::*angoff;
    int32_t PlayerRec::*dist;
    int32_t shift;  // the direction is the sine >> shift
    bool onehalf;   // and then times 1.5
    uint32_t clipmask;
    bool wallspritesurface;  // a wall-aligned sprite stops the view along its face
    int32_t regrow;          // distance regained per frame
};
static const PullBack backview = {&PlayerRec::ViewDirOffset, &PlayerRec::ViewDist, 3, false, 0x00010001, true, 3072};
static const PullBack circleview = {
    &PlayerRec::CircleCameraAng, &PlayerRec::CircleCameraDist, 4, true, 0x41000040, false, 768};

// Moves a view point back from the player as far as the room allows. It traces a ray backwards,
// turns the hit into a fraction of the full vector and shortens the stored distance at once if
// needed. The distance then grows back bit by bit, so the camera jumps in but glides out.
// Position, sector and angle are all passed in and replaced.
static void pullback(const PullBack &k, int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang,
                     int32_t horiz)
{
    PlayerRec *pp = &Player[screenpeek];
    const int16_t ang = (int16_t)((*nang + pp->*k.angoff) & 2047);
    // Adding 1536 and 1024 gives the negated cosine and sine, which is straight backwards. The
    // full vector is 16384 >> 3 = 2048 long for the back view, and 1024 times 1.5 = 1536 for the
    // circling camera.
    int32_t vx = sine(ang + 1536) >> k.shift, vy = sine(ang + 1024) >> k.shift;
    if (k.onehalf) {
        vx += vx >> 1;
        vy += vy >> 1;
    }
    // A horizon of 100 looks level. Looking up raises it, and at 120 the camera goes 5120 units
    // down in z, so that it stays behind the line of sight.
    const int32_t vz = (horiz - 100) * 256;

    spriterec *psp = (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) ? &sprite[pp->PlayerSprite] : nullptr;
    int16_t hitsect = -1, hitwall = -1, hitsprite = -1;
    int32_t hitx = *nx, hity = *ny, hitz = *nz;
    {
        // The ray starts inside the player, whose body would stop it at once. The bits are put
        // back straight after the trace.
        const int16_t bak = psp ? psp->cstat : 0;
        if (psp) psp->cstat &= ~0x0101;
        hitscan(*nx, *ny, *nz, *vsect, vx, vy, vz, &hitsect, &hitwall, &hitsprite, &hitx, &hity, &hitz, k.clipmask);
        if (psp) psp->cstat = bak;
    }

    // A view point in no sector traces nothing; the view then stays where it is asked to be.
    const int32_t hx = hitx - *nx, hy = hity - *ny;
    // The hit matters only if it is nearer than the full vector. The sums of both axes can be
    // compared because the two vectors have the same direction.
    if (hitsect >= 0 && std::abs(vx) + std::abs(vy) > std::abs(hx) + std::abs(hy)) {
        bool surface = false;
        int32_t surfang = 0;
        int64_t cand;
        bool havecand = false;
        if (hitwall >= 0) {
            *vsect = hitsect;
            const wallrec &w = wall[hitwall];
            surfang = getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y);
            surface = true;
        } else if (hitsprite >= 0) {
            spriterec *hsp = &sprite[hitsprite];
            if ((hsp->cstat & 0x30) != 0x10) {
                // Not a wall: look past it.
                const int16_t bak = hsp->cstat;
                hsp->cstat &= ~0x0101;
                // The same trace is run again with this sprite unhittable. The inner call does the
                // whole job, moving the view and updating the distance, so this one must restore
                // the sprite and return without doing either again.
                pullback(k, nx, ny, nz, vsect, nang, horiz);
                hsp->cstat = bak;
                return;
            }
            if (k.wallspritesurface) {
                surfang = (psp ? psp->ang : 0) - 512;
                surface = true;
            } else {
                // The longer axis is used for the division, which avoids dividing by zero or by a
                // very small number. A hit at 1024 of 2048 gives 32768, half the distance.
                cand = std::abs(vx) > std::abs(vy) ? ((int64_t)hx << 16) / vx : ((int64_t)hy << 16) / vy;
                havecand = true;
            }
        } else {
            *vsect = hitsect;
            // At a floor or ceiling the camera stops a thirty-second of the vector short: a hit at
            // 1024 of 2048 becomes 960, or 30720, so the view point is not in the surface itself.
            if (std::abs(vx) > std::abs(vy)) cand = ((int64_t)(hx - (vx >> 5)) << 16) / vx;
            else cand = ((int64_t)(hy - (vy >> 5)) << 16) / vy;
            havecand = true;
        }
        if (surface) {
            // This is how directly the ray meets the surface. The correction backs off in
            // proportion, more for a head-on hit than for a glancing one. Head-on with vx = 2048
            // the term (i x vx) >> 28 is 256, so a hit at 1024 puts the camera at 768.
            const int64_t i = (int64_t)sine(surfang) * vx + (int64_t)sine(surfang + 1536) * vy;
            if (std::abs(vx) > std::abs(vy)) cand = (((int64_t)hx - ((i * vx) >> 28)) << 16) / vx;
            else cand = (((int64_t)hy - ((i * vy) >> 28)) << 16) / vy;
            havecand = true;
        }
        if (havecand && cand < pp->*k.dist) pp->*k.dist = (int32_t)cand;
    }

    const int32_t dist = pp->*k.dist;
    *nx += (int32_t)(((int64_t)vx * dist) >> 16);
    *ny += (int32_t)(((int64_t)vy * dist) >> 16);
    *nz += (int32_t)(((int64_t)vz * dist) >> 16);
    // Added after the move, so it counts from the next frame. From nothing to full distance the
    // back view takes 22 frames at 3072 each and the circling camera 86 at 768.
    pp->*k.dist = dist + k.regrow < 65536 ? dist + k.regrow : 65536;
    // The moved point may lie in another sector than the one the ray ended in, and the drawing
    // needs the right one.
    updatesectorz(*nx, *ny, *nz, vsect);
    *nang = ang;
}

void BackView(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz)
{
    pullback(backview, nx, ny, nz, vsect, nang, horiz);
}

void CircleCamera(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz)
{
    pullback(circleview, nx, ny, nz, vsect, nang, horiz);
}

// Leaves the camera view and resets the circling one. The distance starts again at 12000, under a
// fifth of the full vector, so a later circling camera begins close and draws away.
static void nocamera(PlayerRec *pp)
{
    pp->Flags &= ~P_CAMERA_VIEW;
    pp->CircleCameraAng = 0;
    pp->CircleCameraDist = 12000;
}

// Looks for a camera sprite that can see the view point and, if there is one, replaces the view
// with the camera's. When none serves, the passed view stays as it is and P_CAMERA_VIEW is
// cleared, which drawscreen tests right afterwards.
void CameraView(PlayerRec *pp, int32_t *tx, int32_t *ty, int32_t *tz, int16_t *tsectnum, int16_t *tang, int32_t *thoriz)
{
    if (pp != &Player[screenpeek]) {
        nocamera(pp);
        return;
    }

    spriterec *cam = nullptr;
    bool newcam = false;
    int16_t camang = 0;
    const spriterec *psp =
        (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) ? &sprite[pp->PlayerSprite] : nullptr;
    for (int16_t i = headspritestat[STAT_DEMO_CAMERA]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        const int16_t a = (int16_t)getangle(*tx - sp->x, *ty - sp->y);
        bool sees = FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, *tx, *ty, *tz, *tsectnum) != 0;
        // A second try from the camera to a point one body height above the view point, for when
        // the lower line is blocked.
        if (!sees && psp)
            sees = FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, *tx, *ty, *tz - spriteheight(psp), *tsectnum) != 0;
        if (GetDeltaAngle(sp->ang, a) < sp->lotag && sees) {
            cam = sp;
            camang = a;
            newcam = true;
            break;
        }
        // The camera in use is kept while its CameraCheckTime lasts, even if it has lost the
        // player. This keeps the view from switching at each brief obstruction. The time is not
        // renewed in this case, as newcam stays false.
        if (sp == pp->CameraSprite && pp->CameraCheckTime > 0) {
            cam = sp;
            camang = a;
            break;
        }
    }
    if (!cam) {
        nocamera(pp);
        return;
    }

    pp->CameraSprite = cam;
    // A clipdist of 1 makes the camera a circling one around the player with a level horizon.
    // Other cameras look from the sprite's own place towards the player.
    if (cam->clipdist == 1) {
        CircleCamera(tx, ty, tz, tsectnum, tang, 100);
    } else {
        const int32_t dx = cam->x - *tx, dy = cam->y - *ty;
        const int64_t dz = (int64_t)cam->z - *tz;
        int64_t t = 0;
        // Works out the slope to the player along whichever axis gives a usable divisor; directly
        // above or below him it stays 0. With the camera 4096 units west and 8192 higher, t is
        // 2048 x -8192 / -4096 = 4096 and the horizon 100 - 16 = 84, which looks down.
        if (std::abs(dx) > 1000 || (std::abs(dy) <= 1000 && dx != 0)) t = (int64_t)(sine(camang + 512) >> 3) * dz / dx;
        else if (dy != 0) t = (int64_t)(sine(camang) >> 3) * dz / dy;
        *thoriz = (int32_t)(100 - t / 256 < -99 ? -99 : 100 - t / 256 > 299 ? 299 : 100 - t / 256);
        *tang = camang;
        *tx = cam->x;
        *ty = cam->y;
        *tz = cam->z;
        *tsectnum = cam->sectnum;
    }
    if (newcam) pp->CameraCheckTime = 60;
    pp->Flags |= P_CAMERA_VIEW;
}

// ---------------------------------------------------------------------------------------------------------------
// Stacked rooms around the world pass

static void PreDrawStackedWater(void)
{
    // Puts copies of sprites that reach through a stack's surface into the connected sector before
    // anything is drawn. They are real sprites with game records of their own, so the list pass
    // rotates, smooths and colours them like the originals. PostDraw frees both at the end of the
    // frame.
    for (int16_t m = headspritestat[STAT_CEILING_FLOOR_PIC_OVERRIDE]; m >= 0; m = nextspritestat[m]) {
        for (int16_t s = headspritesect[sprite[m].sectnum]; s >= 0; s = nextspritesect[s]) {
            const UserRec *u = User[s];
            if (!u) continue;
            const int16_t stat = sprite[s].statnum;
            if (stat < 1 || stat > 29 || stat == 10) continue;
            if (u->xchange == COPY_XCHANGE_MARK) continue;
            const int16_t copy = ConnectCopySprite(&sprite[s]);
            if (copy < 0) continue;
            UserRec *nu = AllocUser(copy);
            nu->xchange = COPY_XCHANGE_MARK;
            // The record points back to the original sprite, while its state, old position and
            // flags are taken over, since SetActorRotation and the smoothing in analyzesprites
            // read them.
            nu->SpriteNum = s;
            nu->State = u->State;
            nu->Rot = u->Rot;
            nu->StateStart = u->StateStart;
            nu->StateEnd = u->StateEnd;
            nu->OldX = u->OldX;
            nu->OldY = u->OldY;
            nu->OldZ = u->OldZ;
            nu->Flags = u->Flags;
            nu->Flags2 = u->Flags2;
            nu->RotNum = u->RotNum;
            nu->ID = u->ID;
            nu->SpriteP = &sprite[s];
            nu->PlayerP = u->PlayerP;
            nu->spal = u->spal;
        }
    }
}

// A see-through picture (a lattice, a grate) stands in for a stack's view surface only where the other level was
// drawn behind it this frame; elsewhere the surface keeps its own picture, or its holes would show the last frame.
static void FAF_DrawRooms(int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sectnum)
{
    // Markers of this status lend their own fields as storage: the surface's picture goes into
    // xvel and its status word into ang until the rooms are drawn. A clipdist of 0 means the
    // ceiling and 1 the floor. Nothing else may use those fields in between.
    for (int16_t i = headspritestat[STAT_CEILING_FLOOR_PIC_OVERRIDE]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        if (!validsector(sp->sectnum) || !OverlapRoomShows(sp->sectnum)) continue;
        sectorrec &sec = sector[sp->sectnum];
        if (sp->clipdist == 0) {
            sp->xvel = sec.ceilingpicnum;
            sp->ang = sec.ceilingstat;
            sec.ceilingpicnum = sp->lotag;
            sec.ceilingstat = (int16_t)((sec.ceilingstat | sp->yvel) & ~SECTSTAT_PARALLAX);
        } else if (sp->clipdist == 1) {
            sp->xvel = sec.floorpicnum;
            sp->ang = sec.floorstat;
            sec.floorpicnum = sp->lotag;
            sec.floorstat = (int16_t)((sec.floorstat | sp->yvel) & ~SECTSTAT_PARALLAX);
        }
    }

    drawrooms(x, y, z, ang, horiz, sectnum);

    for (int16_t i = headspritestat[STAT_CEILING_FLOOR_PIC_OVERRIDE]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        if (!validsector(sp->sectnum)) continue;
        // The swap above hides FAF_MIRROR_PIC from the engine's record of drawn pictures, so it is
        // marked by hand for a marker sector that came into view.
        if (gotsector[sp->sectnum >> 3] & (1 << (sp->sectnum & 7)))
            gotpic[FAF_MIRROR_PIC >> 3] |= (uint8_t)(1 << (FAF_MIRROR_PIC & 7));
        if (!OverlapRoomShows(sp->sectnum)) continue;
        sectorrec &sec = sector[sp->sectnum];
        if (sp->clipdist == 0) {
            sec.ceilingpicnum = sp->xvel;
            sec.ceilingstat = (int16_t)(sp->ang & ~SECTSTAT_PARALLAX);
        } else if (sp->clipdist == 1) {
            sec.floorpicnum = sp->xvel;
            sec.floorstat = (int16_t)(sp->ang & ~SECTSTAT_PARALLAX);
        }
    }
}

// Undoes what the frame did to the world: it gives the marked floors their slope bit again and
// removes the sprite copies. It must run once for each world frame, the thumbnail's included, or
// the copies would pile up.
static void PostDraw(void)
{
    for (int16_t i = headspritestat[STAT_NO_SLOPE_WHILE_DRAWN]; i >= 0; i = nextspritestat[i])
        if (validsector(sprite[i].sectnum)) sector[sprite[i].sectnum].floorstat |= SECTSTAT_SLOPED;

    // The status list runs from the newest copy to the oldest, so each slot goes back to the head of the free
    // list in the reverse order of taking: the free list ends as the frame found it, and so do the slots.
    int16_t i = headspritestat[STAT_COPY_SPRITE];
    while (i >= 0) {
        // Read before the deletion, which takes the sprite out of this list.
        const int16_t next = nextspritestat[i];
        FreeUser(i);
        deletesprite(i);
        if (CopySlotSaved[i]) {
            // Written after the deletion, because deleting changes fields of the slot itself and
            // would spoil the restored contents.
            sprite[i] = CopySlotSave[i];
            show2dsprite[i >> 3] = (uint8_t)((show2dsprite[i >> 3] & ~(1 << (i & 7))) | CopySlotSeen[i]);
            CopySlotSaved[i] = false;
        }
        i = next;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// One frame

// Floor markers (lotag 257) hidden while the map is drawn, with the owners they had.
static struct {
    int16_t sprite, owner;
} MapHidden[MAXSPRITES];
// Back at 0 between frames. One pass over the sprites adds each at most once, so the array cannot
// overflow.
static int32_t MapHiddenCount;

// The last view position whose sector was found; it stands in when the interpolated point leaves the map.
static int32_t lastvalidx, lastvalidy, lastvalidz;
// Stays -1 until a first position with a valid sector has been seen.
static int16_t lastvalidsect = -1;

// Marks the player's sector and its open neighbours as seen for the map. A neighbour is left out
// if either side of the portal is blocking, masked, one-way or stops shots, if its lotag is 32767,
// or if its ceiling is down on its floor, as with a closed door.
static void markseen(int32_t sectnum)
{
    if (!validsector(sectnum)) return;
    show2dsector[sectnum >> 3] |= (uint8_t)(1 << (sectnum & 7));
    const sectorrec &sec = sector[sectnum];
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const wallrec &wal = wall[w];
        const int32_t ns = wal.nextsector;
        if (!validsector(ns)) continue;
        if (wal.cstat & 0x71) continue;
        if (wal.nextwall >= 0 && (wall[wal.nextwall].cstat & 0x71)) continue;
        if (sector[ns].lotag == 32767) continue;
        if (sector[ns].ceilingz >= sector[ns].floorz) continue;
        show2dsector[ns >> 3] |= (uint8_t)(1 << (ns & 7));
    }
}

// Draws one frame and leaves the world as it was. Temporary changes come first, then the view
// point is worked out, then the other level, mirrors, rooms and sprites, then the map and
// overlays. The undoing at the end depends on the path: interpolation is restored only where it
// was applied, while PostDraw runs on both.
void drawscreen(PlayerRec *pp)
{
    // A help page fills the screen, so nothing of the world is touched and nothing needs undoing.
    // A page number out of range shows the first page.
    if (HelpInputMode) {
        flushperms();
        rotatesprite(0, 0, 65536, 0, HelpPagePic[HelpPage >= 0 && HelpPage < 3 ? HelpPage : 0], 0, 0, 90, 0, 0,
                     xdim - 1, ydim - 1);
        nextpage();
        return;
    }

    if (getrendermode() > 2) RedrawScreen = 1;
    DrawScreen = 1;

    PreDrawStackedWater();

    for (int16_t i = headspritestat[STAT_NO_SLOPE_WHILE_DRAWN]; i >= 0; i = nextspritestat[i])
        if (validsector(sprite[i].sectnum)) sector[sprite[i].sectnum].floorstat &= ~SECTSTAT_SLOPED;

    if (RedrawScreen) {
        RedrawScreen = 0;
        RedrawCompass = 1;
        flushperms();
        pFlushPerms(pp);
        SetBorder(pp, gs.BorderNum);
    }

    PreUpdatePanel();

    // A tic lasts three clock counts and 21845 is a third of 65536: one count gives 21845, two
    // give 43690 and three 65535. The clamp holds the picture at the last step if the game falls
    // behind.
    const int64_t ticpart = ((int64_t)totalclock - ototalclock) * 21845;
    smoothratio = ticpart < 0 ? 0 : ticpart > 65536 ? 65536 : (int32_t)ticpart;
    if (!ScreenSavePic) {
        dointerpolations(smoothratio);
        short_dointerpolations(smoothratio);
    }

    // In a network game the local player is seen from his predicted state, so his view answers at
    // once instead of waiting for the others.
    PlayerRec *camerapp = (PredictionOn && CommEnabled && pp == &Player[myconnectindex] && ppp) ? ppp : pp;

    int32_t tx = camerapp->OldPosX + mulscale16(camerapp->PosX - camerapp->OldPosX, smoothratio);
    int32_t ty = camerapp->OldPosY + mulscale16(camerapp->PosY - camerapp->OldPosY, smoothratio);
    int32_t tz = camerapp->OldPosZ + mulscale16(camerapp->PosZ - camerapp->OldPosZ, smoothratio);
    // The difference is brought into -1024 to 1023 so that the view turns the short way: from 2000
    // to 40 it is +88, not -1960, and half way the angle is 2044.
    int16_t tang = (int16_t)((camerapp->OldAng +
                              mulscale16(((camerapp->Ang - camerapp->OldAng + 1024) & 2047) - 1024, smoothratio)) &
                             2047);
    int32_t thoriz = camerapp->OldHoriz + mulscale16(camerapp->Horiz - camerapp->OldHoriz, smoothratio);
    int16_t tsectnum = camerapp->Sector;
    updatesector(tx, ty, &tsectnum);

    if (tsectnum < 0) {
        tx = lastvalidx;
        ty = lastvalidy;
        tz = lastvalidz;
        tsectnum = lastvalidsect;
    } else {
        lastvalidx = tx;
        lastvalidy = ty;
        lastvalidz = tz;
        lastvalidsect = tsectnum;
    }

    // Kept for analyzesprites, which places the viewer's body here. They are stored before the
    // quake offsets are added, so the shaking moves the camera and not the body.
    pp->ViewX = tx;
    pp->ViewY = ty;
    pp->ViewZOffset = tz - pp->PosZ;
    pp->ViewDir = tang;

    // On or steering a sector object the interpolated point is given up for the player's actual
    // position, and the stored view values are replaced with it.
    if (pp->SectObjRiding || pp->RemoteSectObj) {
        tx = pp->PosX;
        ty = pp->PosY;
        tz = pp->PosZ;
        tang = pp->Ang;
        tsectnum = pp->Sector;
        updatesectorz(tx, ty, tz, &tsectnum);
        pp->ViewX = tx;
        pp->ViewY = ty;
        pp->ViewZOffset = tz - pp->PosZ;
        pp->ViewDir = tang;
    }

    int32_t dx = 0, dy = 0, dz = 0;
    int16_t dang = 0;
    QuakeViewChange(camerapp, &dz, &dx, &dy, &dang);
    VisViewChange(camerapp, &visibility);
    tz += dz;
    ty += dy;
    tx += dx;
    tang = (int16_t)((tang + dang) & 2047);

    if (pp->SectObjControl) {
        if (pp->RemoteSprite && (pp->RemoteSprite->extra & 0x40)) tang = pp->RemoteSprite->ang;
        else tang = (int16_t)getangle(pp->SectObjControl->xmid - tx, pp->SectObjControl->ymid - ty);
    }

    int32_t bob;
    if (pp->Flags & P_VIEW_OUTSIDE) {
        BackView(&tx, &ty, &tz, &tsectnum, &tang, thoriz);
        bob = 0;
    } else {
        bob = camerapp->ViewBobZ;
        if (DemoPlaying || CameraTestMode) CameraView(camerapp, &tx, &ty, &tz, &tsectnum, &tang, &thoriz);
    }

    // Tested after CameraView, which may just have set or cleared the camera flag. Bob and recoil
    // belong to the player's own eyes and would be wrong on an outside view.
    if (!(pp->Flags & (P_VIEW_OUTSIDE | P_CAMERA_VIEW))) {
        tz += bob;
        thoriz = std::clamp(pp->RecoilHorizOff + thoriz, -99, 299);
    }

    if (FAF_DebugView) clearview(255);

    JS_LockoutsView(1);  // the parental lock's pictures, for this frame's world only
    OverlapDraw = 1;
    // Must come before FAF_DrawRooms, which asks OverlapRoomShows where the other level was drawn
    // and swaps surface pictures accordingly.
    DrawOverlapRoom(tx, ty, tz, tang, thoriz, tsectnum);
    OverlapDraw = 0;

    if (dimensionmode != 6 && !ScreenSavePic) JS_DrawMirrors(pp, tx, ty, tz, tang, thoriz);

    if (!FAF_DebugView) FAF_DrawRooms(tx, ty, tz, tang, thoriz, tsectnum);

    // The rooms have filled the view list by now, and drawmasks paints what these two passes leave
    // in it.
    analyzesprites(tx, ty, tz, 0);
    post_analyzesprites();
    drawmasks();
    JS_LockoutsView(0);

    UpdatePanel();

    // The lava tile is animated only if it was in view and its pixels are loaded, since movelava
    // has nothing to work on otherwise.
    if (PicInView(LAVA_BOIL, 1) && waloff[LAVA_BOIL]) movelava();

    markseen(pp->Sector);

    if ((dimensionmode == 5 || dimensionmode == 6) && pp == &Player[myconnectindex]) {
        if (ScrollMode2D) {
            tx = Follow_posx;
            ty = Follow_posy;
        }
        for (int16_t i = 0; i < MAXSPRITES; i++) {
            if (sprite[i].statnum >= MAXSTATUS) continue;
            if (sprite[i].lotag == 257 && (sprite[i].cstat & 0x20)) {
                MapHidden[MapHiddenCount].sprite = i;
                MapHidden[MapHiddenCount].owner = sprite[i].owner;
                MapHiddenCount++;
                // Without the floor-aligned bit the marker is not drawn as a floor sprite. The
                // owner of -2 is the sign by which the loop below knows the markers it has to
                // bring back.
                sprite[i].cstat &= ~0x20;
                sprite[i].owner = -2;
            }
        }
        if (dimensionmode == 6) {
            clearview(0);
            drawmapview(tx, ty, zoom, tang);
        }
        drawoverheadmap(tx, ty, zoom, tang);
    }

    // Only the sprites hidden above come back, with their owners: the world is as the frame found it.
    for (int32_t k = 0; k < MapHiddenCount; k++) {
        spriterec &sp = sprite[MapHidden[k].sprite];
        // A slot that was freed or changed since it was noted is left alone, so old values are not
        // written over a different sprite.
        if (sp.statnum >= MAXSTATUS || sp.lotag != 257 || sp.owner != -2) continue;
        sp.cstat |= 0x20;
        sp.owner = MapHidden[k].owner;
    }
    MapHiddenCount = 0;

    if (!ScreenSavePic) {
        PrintLocationInfo(pp);
        PrintSpriteInfo(pp);
        SyncStatMessage();

        if (gs.Crosshair && !DemoPlaying && !CameraTestMode && !(pp->Flags & P_VIEW_OUTSIDE) && dimensionmode != 6)
            rotatesprite(CrosshairX, CrosshairY, 65536, 0, CROSSHAIR_PIC, 10, 0, 26, windowx1, windowy1, windowx2,
                         windowy2);

        operatefta();
        operateconfta();
        DoPlayerDiveMeter(pp);
        BossHealthMeter();

        if (ConInputMode) DrawConInput();
        else DrawMessageInput();

        DrawCompass(pp);
        UpdateMiniBar(pp);

        if (UsingMenus) MNU_DrawMenu();
        else SecretInfo(pp);

        nextpage();
        SyncStatMessage();
        DrawCheckKeys(pp);
        // Interpolation moved the world's surfaces to in-between places. They return to their
        // stepped values before the next game step can read them.
        restoreinterpolations();
        short_restoreinterpolations();
        PostDraw();
    } else {
        // The thumbnail frame undoes what drawing changed too: its sprite copies and sloped floors.
        PostDraw();
    }

    DrawScreen = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The savegame thumbnail

int32_t ScreenLoadSaveSetup(PlayerRec *pp)
{
    (void)pp;
    // 255 locks the tile's block in the cache, so it cannot be thrown out while the thumbnail is
    // drawn or read. ScreenTileUnLock ends this.
    walock[SAVE_SCREEN_TILE] = 255;
    // The block is allocated only when the tile has none yet; a later call reuses it and its
    // contents.
    if (!waloff[SAVE_SCREEN_TILE])
        allocache(&waloff[SAVE_SCREEN_TILE], SAVE_SCREEN_XSIZE * SAVE_SCREEN_YSIZE, &walock[SAVE_SCREEN_TILE]);
    tilesizx[SAVE_SCREEN_TILE] = SAVE_SCREEN_XSIZE;
    // The block holds 160 rows; a height of 0 would draw nothing of it.
    tilesizy[SAVE_SCREEN_TILE] = SAVE_SCREEN_YSIZE;
    picsiz[SAVE_SCREEN_TILE] = tilesizeclass(SAVE_SCREEN_XSIZE, SAVE_SCREEN_YSIZE);
    return SAVE_SCREEN_TILE;
}

// Draws the local player's view into the thumbnail tile. Between setviewtotile and setviewback all
// drawing goes to the tile, and ScreenSavePic keeps overlays and the page flip out of it. The tile
// remains locked on return, so the caller has to call ScreenTileUnLock when done.
int32_t ScreenSaveSetup(PlayerRec *pp)
{
    ScreenLoadSaveSetup(pp);
    setviewtotile(SAVE_SCREEN_TILE, SAVE_SCREEN_XSIZE, SAVE_SCREEN_YSIZE);
    ScreenSavePic = 1;
    drawscreen(&Player[myconnectindex]);
    ScreenSavePic = 0;
    setviewback();
    return SAVE_SCREEN_TILE;
}

// A lock value below 200 lets the cache take the block back when it needs room. The pixels stay
// readable until then.
void ScreenTileUnLock(void) { walock[SAVE_SCREEN_TILE] = 199; }

// ---------------------------------------------------------------------------------------------------------------
// The screenshot key

void ScreenCaptureKeys(void)
{
    if (ConPanel || !keystatus[SC_F12]) return;
    // Cleared at once so that holding the key does not write a picture on each frame.
    keystatus[SC_F12] = 0;
    // The game is held while the file is written, so the time that takes does not count as play.
    PauseAction();
    const int32_t written = screencapture("ksvcpxxxx.pcx", keystatus[SC_LSHIFT]);
    ResumeAction();
    // Only a file that was written is reported as captured.
    PutStringInfo(&Player[myconnectindex], written == 0 ? "Screen Captured" : "Screen capture failed");
}
