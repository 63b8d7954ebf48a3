// Panel sprites: the pictures each player sees over the 3D view (weapons, status bar, screen text).
#include "panel.h"

#include "settings.h"
#include "border.h"
#include "gamebase.h"
#include "inv.h"
#include "netrules.h"
#include "palette.h"
#include "panelwpn.h"
#include "player.h"
#include "playerdeath.h"
#include "saveable.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "damage.h"
#include "playerlaunch.h"

#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "mathutil.h"
#include "mmulti.h"
#include "render.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// Keeps for each player a ring of sprites sorted by priority, steps it, draws it and fills it with
// the pieces of the status bar. pSpriteControl steps states and tick functions, and
// pDisplaySprites draws from the lowest priority up, so later sprites cover earlier ones.
// Animators may remove sprites in the middle of a walk, so removal goes through pKillSprite, which
// mends pointers and running walks before it frees. The PlayerUpdate methods change health,
// armour, ammunition and kills, and spawn bar pieces for the viewed player. The tables at the end
// let saved games name states and tick functions by index.
int32_t PanelUpdateMode = 1;
int32_t DebugPanel = 0;
// Non-zero swaps pictures 2130 to 2137 for another set in PanelPicture; no state table changes.
int32_t useDarts = 0;
// Set by PreUpdatePanel for the length of one drawing pass, in which pDisplaySprites skips sprites
// without PANF_DRAW_BEFORE_VIEW.
uint8_t DrawBeforeView = 0;
// Whole pixels that pWeaponBob adds to a weapon's height.
uint8_t UziRecoilYadj = 0;

// ListHead casts the list head to a sprite, which works only while both links lie at the same
// offsets. No other field may be read through the head, as it has no storage for them.
static_assert(offsetof(PanelSpriteRec, NextSprite) == offsetof(PANEL_SPRITE_LIST, Next), "the list head is a node");
static_assert(offsetof(PanelSpriteRec, PrevSprite) == offsetof(PANEL_SPRITE_LIST, Prev), "the list head is a node");

// The list head of the player, seen as the node that closes the ring. A player record cleared to zeros holds an
// empty list.
static PanelSpriteRec *ListHead(PlayerRec *pp)
{
    PANEL_SPRITE_LIST *l = &pp->PanelSpriteList;
    if (!l->Next || !l->Prev) l->Next = l->Prev = l;
    return reinterpret_cast<PanelSpriteRec *>(l);
}

// ---------------------------------------------------------------------------------------------------------------
// Walks that survive removals

// A walk over a list keeps its next sprite here, so that removing that sprite (an animator removing its partner,
// or a whole group) moves the walk on instead of leaving it on freed memory. Walks do not nest deeper than this.
#define MAX_PANEL_WALKS 4
// Each entry is the address of a running walk's next pointer, so ForgetPanelSprite can change it
// from outside the loop.
static PanelSpriteRec **WalkNext[MAX_PANEL_WALKS];
static int32_t NumWalks;

// The sprite pStateControl steps now, and whether something removed it meanwhile.
static PanelSpriteRec *StepSprite;
// Kept outside the sprite, because it is read after the sprite may have been freed.
static bool StepSpriteKilled;

namespace {
// Made at the start of a walk and ended with its scope, so entries leave WalkNext in the reverse
// order of their entry. The loop must store the following sprite in next before it runs anything
// that can remove sprites.
struct PanelWalk {
    PanelSpriteRec *next = nullptr;
    bool tracked = false;
    PanelWalk()
    {
        if (NumWalks < MAX_PANEL_WALKS) {
            WalkNext[NumWalks++] = &next;
            // Remembered so that the destructor takes off an entry only if this walk put one on.
            tracked = true;
        }
    }
    ~PanelWalk()
    {
        if (tracked) NumWalks--;
    }
    // WalkNext holds the address of this object's own next pointer, and a copy would take an entry
    // off a second time.
    PanelWalk(const PanelWalk &) = delete;
    PanelWalk &operator=(const PanelWalk &) = delete;
};
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The list

// Places an unlinked sprite by its priority: before the first sprite whose priority is at least its own, so the
// newest of equal priorities is drawn first (beneath the others).
static void InsertPanelSprite(PlayerRec *pp, PanelSpriteRec *psp)
{
    PanelSpriteRec *head = ListHead(pp);
    // With priorities 10, 20, 20 in the ring, a new 20 goes between the 10 and the first 20. If no
    // sprite qualifies, the search ends at the head and the new one goes last.
    PanelSpriteRec *at = head->NextSprite;
    while (at != head && at->Priority < psp->Priority) at = at->NextSprite;
    psp->NextSprite = at;
    // The old neighbour has to be read from at before the last line overwrites that link.
    psp->PrevSprite = at->PrevSprite;
    at->PrevSprite->NextSprite = psp;
    at->PrevSprite = psp;
}

PanelSpriteRec *pSpawnSprite(PlayerRec *pp, const PanelStateRec *state, uint8_t priority, int16_t x, int16_t y)
{
    if (!pp) _Assert("psp", __FILE__, __LINE__);
    // Zeroed memory gives the fields not set below their start values: no flags, no palette, no
    // shade and no tick function.
    PanelSpriteRec *psp = static_cast<PanelSpriteRec *>(std::calloc(1, sizeof(PanelSpriteRec)));
    if (!psp) _Assert("psp", __FILE__, __LINE__);

    psp->Priority = priority;
    InsertPanelSprite(pp, psp);

    psp->Owner = pp;
    psp->ScreenX = (int32_t)((uint32_t)(uint16_t)x << 16);
    psp->ScreenY = (int32_t)((uint32_t)(uint16_t)y << 16);
    psp->CurState = state;
    // -1 tells PanelPicture to show FixedPic, which a sprite without a state relies on.
    psp->StatePic = state ? state->Pic : -1;
    psp->StateTime = 0;
    psp->Tag = 0;
    psp->MoveSpeed = 0;
    psp->MoveAngle = 0;
    psp->SpinAngle = 0;
    psp->Scale = 65536;
    for (PANEL_OVERLAY &o : psp->Overlay) {
        o.OverState = nullptr;
        // No state together with picture -1 marks an empty overlay, which pDisplaySprites skips.
        o.Pic = -1;
        o.OffsetX = o.OffsetY = -1;
    }
    return psp;
}

// Clears every reference to psp that would otherwise dangle: partners in the same list, the owner's weapon,
// idle-hands and inventory pointers, the walks in progress and the sprite being stepped.
static void ForgetPanelSprite(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    if (pp) {
        PanelSpriteRec *head = ListHead(pp);
        // Any sprite of the ring can name psp as its partner, so the whole ring is searched.
        for (PanelSpriteRec *o = head->NextSprite; o != head; o = o->NextSprite)
            if (o->Partner == psp) o->Partner = nullptr;
        // Takes the pointer by reference, so the player's own field is cleared and not a copy. A
        // new field that keeps a panel sprite needs a call here too, or it dangles once the sprite
        // is freed.
        auto forget = [psp](PanelSpriteRec *&ref) {
            if (ref == psp) ref = nullptr;
        };
        forget(pp->CurWpn);
        for (PanelSpriteRec *&w : pp->Wpn) forget(w);
        forget(pp->Chops);
        for (PanelSpriteRec *&i : pp->InventorySprite) forget(i);
        forget(pp->InventorySelectionBox);
        forget(pp->MiniBarHealthBox);
        forget(pp->MiniBarAmmo);
        for (PanelSpriteRec *&d : pp->MiniBarHealthDigit) forget(d);
        for (PanelSpriteRec *&d : pp->MiniBarAmmoDigit) forget(d);
    }
    // A walk about to visit psp moves on to the sprite after it. This reads psp's link, so it has
    // to run before the memory is freed.
    for (int32_t i = 0; i < NumWalks; i++)
        if (*WalkNext[i] == psp) *WalkNext[i] = psp->NextSprite;
    if (psp == StepSprite) StepSpriteKilled = true;
}

void pKillSprite(PanelSpriteRec *psp)
{
    if (!psp) _Assert("psp", __FILE__, __LINE__);
    // References are mended while psp is still linked, then it is unlinked, then freed; the first
    // step reads both the ring and psp's own links.
    ForgetPanelSprite(psp);
    psp->PrevSprite->NextSprite = psp->NextSprite;
    psp->NextSprite->PrevSprite = psp->PrevSprite;
    std::free(psp);
}

void pSuicide(PanelSpriteRec *psp) { pKillSprite(psp); }

// pSpriteControl calls TickFunc only on sprites without a state, so this removes such a sprite at
// its next step, and one with a state not before that state is gone.
void pSetSuicide(PanelSpriteRec *psp) { psp->TickFunc = pSuicide; }

// Removes the sprites of the player for which pick says yes; the number removed.
template <typename Pick> static int32_t KillPanelSprites(PlayerRec *pp, Pick pick)
{
    PanelSpriteRec *head = ListHead(pp);
    PanelWalk walk;
    int32_t n = 0;
    for (PanelSpriteRec *psp = head->NextSprite; psp != head; psp = walk.next) {
        // Saved before the test, since pKillSprite frees psp and its link with it.
        walk.next = psp->NextSprite;
        if (pick(psp)) {
            pKillSprite(psp);
            n++;
        }
    }
    return n;
}

void pClearSpriteList(PlayerRec *pp)
{
    KillPanelSprites(pp, [](PanelSpriteRec *) { return true; });
}

// True when at least one sprite carried the tag.
bool pKillScreenSpiteIDs(PlayerRec *pp, int16_t id)
{
    return KillPanelSprites(pp, [id](PanelSpriteRec *psp) { return psp->Tag == id; }) > 0;
}

void pFlushPerms(PlayerRec *pp)
{
    // Takes out the one-shot sprites whether or not they have been drawn yet.
    KillPanelSprites(pp, [](PanelSpriteRec *psp) { return (psp->Flags & PANF_KILL_AFTER_SHOW) != 0; });
}

void pSetState(PanelSpriteRec *psp, const PanelStateRec *state)
{
    if (!psp) _Assert("psp", __FILE__, __LINE__);
    // The time starts again, so the new state runs its full duration. With a null state the sprite
    // stays in the ring, and PanelPicture falls back to FixedPic.
    psp->StateTime = 0;
    psp->CurState = state;
    psp->StatePic = state ? state->Pic : 0;
}

// The sprite of the same priority and whole position, looked for only among the sprites not above that priority,
// else a new stateless one; made a fixed picture in screen pixels with the whole screen as its clip box.
static PanelSpriteRec *SpawnBoxSprite(PlayerRec *pp, int16_t pic, int16_t pri, int16_t x, int16_t y)
{
    PanelSpriteRec *head = ListHead(pp);
    PanelSpriteRec *psp = nullptr;
    // The ring is sorted, so the search can stop at the first higher priority. Reusing a sprite at
    // the same place means that a value redrawn several times before the next frame replaces its
    // picture instead of piling up sprites.
    for (PanelSpriteRec *o = head->NextSprite; o != head && o->Priority <= pri; o = o->NextSprite)
        if (o->Priority == pri && PanelX(o) == x && PanelY(o) == y) {
            psp = o;
            break;
        }
    if (!psp) psp = pSpawnSprite(pp, nullptr, (uint8_t)pri, x, y);
    // A reused sprite may hold a state picture, and -1 makes PanelPicture take the fixed one.
    psp->StatePic = -1;
    psp->FixedPic = pic;
    psp->ClipLeft = 0;
    psp->ClipTop = 0;
    psp->ClipRight = (int16_t)(xdim - 1);
    psp->ClipBottom = (int16_t)(ydim - 1);
    psp->Flags |= PANF_SCREEN_BOX | PANF_SCALED_BOX;
    return psp;
}

PanelSpriteRec *pSpawnFullScreenSprite(PlayerRec *pp, int16_t pic, int16_t pri, int16_t x, int16_t y)
{
    PanelSpriteRec *psp = SpawnBoxSprite(pp, pic, pri, x, y);
    // The count is set again on a reused sprite as well, so new contents get their full number of
    // draws.
    psp->DrawsLeft = (int16_t)numpages;
    psp->Flags |= PANF_KILL_AFTER_SHOW;
    return psp;
}

PanelSpriteRec *pSpawnFullViewSprite(PlayerRec *pp, int16_t pic, int16_t pri, int16_t x, int16_t y)
{
    // Adds no limit on the draws, so a new sprite stays until something removes it.
    return SpawnBoxSprite(pp, pic, pri, x, y);
}

// ---------------------------------------------------------------------------------------------------------------
// Stepping

// A chain of states that takes no time (zero durations, quick calls) ends for this step when it comes back to a
// state it met, instead of going round for ever; leaving a state that lasts starts a new chain.
#define MAX_CHAIN 64
// Steps of one sprite in one tick at most, whatever the tables and animators do.
#define MAX_STEPS 1024
namespace {
struct Chain {
    const PanelStateRec *met[MAX_CHAIN];
    int32_t n = 0;
    // False when st was met already in this chain (or the record is full): the chain stops there.
    bool enter(const PanelStateRec *st)
    {
        for (int32_t i = 0; i < n; i++)
            if (met[i] == st) return false;
        if (n == MAX_CHAIN) return false;
        met[n++] = st;
        return true;
    }
};
}  // namespace

void pStateControl(PanelSpriteRec *psp)
{
    if (!psp->CurState) return;
    PanelSpriteRec *const outer = StepSprite;
    const bool outerKilled = StepSpriteKilled;
    StepSprite = psp;
    StepSpriteKilled = false;
    // Each way out from here on must go through this, or StepSprite would keep pointing at a
    // sprite that may be gone.
    auto done = [&]() {
        StepSprite = outer;
        StepSpriteKilled = outerKilled;
    };

    // A step is 3 units of time. A state of duration 10 sees 3, 6, 9 and 12, so it ends on the
    // fourth step and hands the 2 left over to the next state.
    psp->StateTime = (int16_t)(psp->StateTime + 3);
    Chain chain;
    chain.enter(psp->CurState);
    for (int32_t steps = 0; steps < MAX_STEPS && psp->StateTime >= psp->CurState->Duration; steps++) {
        const PanelStateRec *next = psp->CurState->NextState;
        if (!next) break;  // a table that ends without a next state holds its last entry
        // A state that takes time cannot loop for ever within one step, so the record of states
        // met starts afresh. This also lets a state name itself as its next.
        if (psp->CurState->Duration > 0) chain.n = 0;
        psp->StateTime = (int16_t)(psp->StateTime - psp->CurState->Duration);
        psp->CurState = next;
        if (!chain.enter(next)) break;
        // A quick call runs its function on entry and is left at once for its next state, whatever
        // its duration.
        if (next->Flags & psf_QuickCall) {
            if (next->OnTick) next->OnTick(psp);
            // The function may have removed psp, so this flag is tested before psp is read again.
            if (StepSpriteKilled) return done();
            // The function may also have set another state or none, which is why CurState is read
            // anew here and below.
            if (!psp->CurState) break;
            if (psp->CurState->NextState) psp->CurState = psp->CurState->NextState;
            if (!chain.enter(psp->CurState)) break;
        }
    }
    if (!psp->CurState) return done();

    // Set before the animator at the end runs, so that a state which the animator sets through
    // pSetState keeps its own picture.
    psp->StatePic = psp->CurState->Pic;

    // Overlays run on the same clock but call no functions. One whose table ends without a next
    // state loses its state and falls back to its plain picture, if it has one.
    for (PANEL_OVERLAY &o : psp->Overlay) {
        if (!o.OverState) continue;
        o.OverTime = (int16_t)(o.OverTime + 3);
        Chain ochain;
        ochain.enter(o.OverState);
        for (int32_t steps = 0; steps < MAX_STEPS && o.OverState && o.OverTime >= o.OverState->Duration; steps++) {
            if (o.OverState->Duration > 0) ochain.n = 0;
            o.OverTime = (int16_t)(o.OverTime - o.OverState->Duration);
            o.OverState = o.OverState->NextState;
            if (o.OverState && !ochain.enter(o.OverState)) break;
        }
    }

    // Runs at each step that ends in this state, not just on entry. It can free psp, so nothing
    // after it may read the sprite.
    if (psp->CurState->OnTick) psp->CurState->OnTick(psp);
    done();
}

void pSpriteControl(PlayerRec *pp)
{
    PanelSpriteRec *head = ListHead(pp);
    PanelWalk walk;
    for (PanelSpriteRec *psp = head->NextSprite; psp != head; psp = walk.next) {
        // Saved first because the step may free psp; if it frees the following sprite instead,
        // ForgetPanelSprite moves this pointer on.
        walk.next = psp->NextSprite;
        if (psp->CurState) pStateControl(psp);
        else if (psp->TickFunc) psp->TickFunc(psp);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

// The picture a sprite shows: its state's or its fixed one, with the darts, bloodied-hands and riot-gun
// variants of the player's options.
static int16_t PanelPicture(const PanelSpriteRec *psp)
{
    const PlayerRec *pp = psp->Owner;
    int16_t pic = (psp->StatePic == -1 || !psp->CurState) ? psp->FixedPic : psp->StatePic;
    // 2133 becomes 2513, for example. This comes before the bloodied hands, so a picture swapped
    // here no longer matches 2130 below.
    if (useDarts && pic >= 2130 && pic <= 2137) pic = (int16_t)(pic - 2130 + 2510);
    if (pp->WpnBloodied && !gs.ParentalLock && !Global_PLock) {
        if (pic == 2130) pic = 2138;
        else if (pic >= 2080 && pic <= 2083) pic = (int16_t)(pic - 2080 + 4090);
        else if (pic == 4050) pic = 4051;
        else if (pic == 4070) pic = 4077;
        else if (pic >= 4071 && pic <= 4073) pic = (int16_t)(pic - 4071 + 4074);
    }
    if (pp->WpnShotgunType == 1) {
        if (pic == 2211) pic = 2226;
        else if (pic == 2212) pic = 2225;
        else if (pic == 2213 || pic == 2216) pic = 2227;
    }
    return pic;
}

void pDisplaySprites(PlayerRec *pp)
{
    PanelSpriteRec *head = ListHead(pp);
    PanelWalk walk;
    int32_t overshade = 0;  // carries over from one sprite to the next
    const int16_t sect = pp->Sector;
    const bool insector = sect >= 0 && sect < numsectors;
    const SectUserRec *su = insector ? SectUser[sect] : nullptr;
    // Flag 0x8 on the sector keeps the floor's palette off the sprites.
    const bool nopalette = su && (su->Flags & 0x8);

    for (PanelSpriteRec *psp = head->NextSprite; psp != head; psp = walk.next) {
        walk.next = psp->NextSprite;
        const PanelStateRec *st = psp->CurState;

        // The pass before the view draws just the marked sprites, while the ordinary pass skips
        // none for this flag.
        if (DrawBeforeView && !(psp->Flags & PANF_DRAW_BEFORE_VIEW)) continue;
        if (psp->Flags & PANF_HIDDEN) continue;
        // A one-shot sprite with no draws left goes without being shown. Hidden sprites were
        // passed over above, so they stay in the ring.
        if ((psp->Flags & PANF_KILL_AFTER_SHOW) && psp->DrawsLeft == 0) {
            pKillSprite(psp);
            continue;
        }
        const int16_t picnum = PanelPicture(psp);
        if (psp->Flags & PANF_INVISIBLE) continue;
        if (st && (st->Flags & psf_Invisible)) continue;

        uint32_t flags = 0;
        int32_t shade = 0;
        int32_t pal = psp->Palette;
        // These sprites take their light from the floor the player stands on, 10 brighter: a floor
        // shade of 15 gives 5. The value also goes to overshade, which overlays use, including
        // those of later sprites.
        if (psp->Flags & PANF_SECTOR_SHADE) {
            if (insector) {
                int32_t floorpal = sector[sect].floorpal;
                if (floorpal && nopalette) floorpal = 0;
                if (floorpal != 1 && floorpal != 5 && floorpal != 9) pal = floorpal;
                shade = overshade = sector[sect].floorshade - 10;
            }
            // Entry 2 is the smoke bomb, so the weapon turns translucent together with the
            // player's body.
            if (pp->InventoryActive[2]) flags |= ROTATESPRITE_TRANS;
            if (pp->Flags & (P_VIEW_OUTSIDE | P_CAMERA_VIEW)) continue;
            if (nopalette) pal = 0;
        }

        flags |= ROTATESPRITE_320200;
        if (psp->Flags & PANF_TRANSLUCENT) flags |= ROTATESPRITE_TRANS;
        if (psp->Flags & PANF_TRANS_FLIP) flags |= ROTATESPRITE_TRANSREV;
        if (psp->Flags & PANF_CORNER_ORIGIN) flags |= ROTATESPRITE_TOPLEFT;

        int32_t x1, y1, x2, y2;
        // Such a sprite uses its own clip box and shade in place of the view window and the
        // sector's light. The 320 by 200 scaling is taken off first and comes back only with the
        // scaled-box flag.
        if (psp->Flags & PANF_SCREEN_BOX) {
            flags = (flags | ROTATESPRITE_TOPLEFT) & ~(uint32_t)ROTATESPRITE_320200;
            if (psp->Flags & PANF_SCALED_BOX) flags |= ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW;
            if (psp->Flags & PANF_NOT_VIEW_CLIP) flags |= ROTATESPRITE_NOVIEW;
            x1 = psp->ClipLeft;
            y1 = psp->ClipTop;
            x2 = psp->ClipRight;
            y2 = psp->ClipBottom;
            shade = psp->Shade;
        } else {
            x1 = windowx1;
            y1 = windowy1;
            x2 = windowx2;
            y2 = windowy2;
        }

        int16_t ang = psp->SpinAngle;
        if ((st && (st->Flags & psf_Xflip)) || (psp->Flags & PANF_XFLIP)) {
            // rotatesprite flips vertically, so a sideways mirror is made from that flip and half
            // a turn, 1024 of 2048.
            ang = (int16_t)((ang + 1024) & 2047);
            flags |= ROTATESPRITE_YFLIP;
        }

        if (st && (st->Flags & psf_ShadeNone)) shade = 0;
        else if (st && (st->Flags & psf_ShadeHalf)) shade /= 2;

        // These pictures take the player's own palette, but only where no other palette has been
        // chosen.
        if (pal == 0 && (picnum == 2220 || picnum == 2221 || picnum == 4080 || picnum == 4081)) {
            const UserRec *u = LiveUser(pp->PlayerSprite);
            if (u) pal = u->spal;
        }

        // Without the repeat flag the engine is asked to put the picture on every page, so one
        // call is enough: the count goes to 0 here, to -1 below, and the sprite is removed. With
        // the flag it is drawn once for each page.
        if ((psp->Flags & PANF_KILL_AFTER_SHOW) && !(psp->Flags & PANF_REPEAT_PAGES)) {
            psp->DrawsLeft = 0;
            flags |= ROTATESPRITE_PERM;
        }

        const int32_t x = PanelX(psp), y = PanelY(psp);
        rotatesprite(x << 16, y << 16, psp->Scale, ang, picnum, (int8_t)shade, (uint8_t)pal, (uint8_t)flags, x1, y1, x2,
                     y2);

        for (const PANEL_OVERLAY &o : psp->Overlay) {
            const int16_t opic = o.OverState ? o.OverState->Pic : o.Pic;
            // An overlay with neither a state nor a picture is empty; a picture of 0 likewise
            // draws nothing, but only after its flags have acted on overshade.
            if (!o.OverState && o.Pic < 0) continue;
            if (o.Flags & psf_ShadeNone) overshade = 0;
            if (opic == 0) continue;
            rotatesprite((x + o.OffsetX) << 16, (y + o.OffsetY) << 16, psp->Scale, ang, opic, (int8_t)overshade,
                         (uint8_t)pal, (uint8_t)flags, x1, y1, x2, y2);
        }

        if (psp->Flags & PANF_KILL_AFTER_SHOW) {
            psp->DrawsLeft--;
            // This may free psp, so it has to stay the last use in the loop; the walk already
            // holds the next sprite.
            if (psp->DrawsLeft <= 0) pKillSprite(psp);
        }
    }
}

// The viewed player's sprites, when the panel is drawn at all and the 2D map is not shown.
static void DisplayViewedPlayer(void)
{
    if (!PanelUpdateMode || DebugPanel) return;
    // Bounds the walk along the connected players, so a list that runs in a circle still ends. A
    // viewed player who is not in the list gets no panel.
    int32_t guard = 0;
    for (int32_t i = connecthead; i >= 0 && i < MAXMULTIPLAYERS && guard < MAXMULTIPLAYERS;
         i = connectpoint2[i], guard++)
        if (i == screenpeek && dimensionmode != 2 && i < PLAYER_RECORDS) pDisplaySprites(&Player[i]);
}

void UpdatePanel(void) { DisplayViewedPlayer(); }

void PreUpdatePanel(void)
{
    DrawBeforeView = 1;
    DisplayViewedPlayer();
    // Must be cleared again, or UpdatePanel would leave out the unmarked sprites as well.
    DrawBeforeView = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Motion

void pWeaponBob(PanelSpriteRec *psp, int16_t condition)
{
    const PlayerRec *pp = psp->Owner;
    // Speed is scaled down, raised by a quarter and capped: 80 gives 100, while 110 gives 137 and
    // is cut to 128.
    int32_t amount = FindDistance2D(pp->VelX, pp->VelY) >> 15;
    amount += amount >> 2;
    if (amount > 128) amount = 128;

    if (condition) psp->Flags |= PANF_BOBBING;
    else if ((psp->BobPhase & 1023) < 70) {
        psp->Flags &= ~PANF_BOBBING;
        psp->BobPhase = (krand1() & 1023) <= 511 ? 1024 : 0;
    }

    int32_t xoff = 0, yoff = 0;
    if (psp->Flags & PANF_BOBBING) {
        psp->BobPhase = (int16_t)(psp->BobPhase + 24);
        // The phase moves on by 24 to 45 a call, wrapping at the full circle of 2048.
        psp->BobPhase = (int16_t)((psp->BobPhase + (krand1() & 7) * 3) & 2047);
        // The table peaks just under 1 << 14, so BobWidth is the limit of the swing: a width of 12
        // reaches 11 pixels.
        xoff = (sintable[psp->BobPhase & 2047] * psp->BobWidth) >> 14;
        // Kept to 0 to 31, because a shift outside that range is undefined for a 32-bit value.
        const int32_t shift = psp->BobHeightShift < 0 ? 0 : psp->BobHeightShift > 31 ? 31 : psp->BobHeightShift;
        // The mask keeps to the half of the sine that is not negative, so the weapon sinks below
        // its resting height and never rises above it, twice for each full sideways swing.
        yoff = ((amount >> shift) * sintable[(psp->BobPhase + 512) & 1023]) >> 14;
    }
    // The place is built from the resting point each time, so offsets do not add up. Code that
    // moves a bobbing weapon must change RestX and RestY, since ScreenX and ScreenY are
    // overwritten here.
    psp->ScreenX = (int32_t)((uint32_t)(psp->RestX + xoff) << 16);
    psp->ScreenY = (int32_t)((uint32_t)(psp->RestY + yoff + UziRecoilYadj) << 16);
}

void DoBeginPanelJump(PanelSpriteRec *psp)
{
    // The caller sets VertSpeed beforehand, negative for upward. The first step is taken at once.
    psp->VertAccel = 8000;
    psp->Flags |= PANF_JUMPING;
    psp->Flags &= ~PANF_FALLING;
    DoPanelJump(psp);
}

void DoPanelJump(PanelSpriteRec *psp)
{
    psp->VertSpeed += psp->VertAccel;
    // Once the speed turns positive the sprite is falling and gains a second 8000 each step. From
    // -20000 the speeds are -12000, -4000, then 4000 + 8000 = 12000, then 28000.
    if (psp->VertSpeed > 0) {
        psp->VertAccel = 8000;
        psp->Flags |= PANF_FALLING;
        psp->Flags &= ~PANF_JUMPING;
        psp->VertSpeed += 8000;
    }
    // The speed counts for each of the 3 time units in a step. The sum is made unsigned so that it
    // wraps without undefined behaviour.
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)psp->VertSpeed * 3u);
}

// ---------------------------------------------------------------------------------------------------------------
// Small routines

void DoPlayerChooseYell(PlayerRec *pp)
{
    // Both numbers are drawn before the test for the local player, so each machine draws the same
    // count whoever is yelling.
    const int32_t v = RandomRange(1000);
    // The chance is 10 in 1000 with any of the low four input bits set, else 100 in 1000.
    const int32_t above = (pp->Input.bits & 0xF) ? 989 : 899;
    if (v <= above) return;
    const int32_t which = StdRandomRange(3);
    if (pp == &Player[myconnectindex]) PlayerYell(pp, which);
}

void pToggleCrosshair(void) { gs.Crosshair = !gs.Crosshair; }

void pNullAnimator(PanelSpriteRec *psp) { (void)psp; }

// ---------------------------------------------------------------------------------------------------------------
// Built by later modules

// InitChops and ChopsSetRetract live with the other hand animations (panelwpn).

// ---------------------------------------------------------------------------------------------------------------
// Status bar
//
// Values change in the tick on every machine; the pieces are made only for the viewed player with the full bar
// shown. They are full-screen sprites drawn once into every page, so an unchanged value costs nothing.

const int16_t StatusKeyPics[8] = {2392, 2394, 2393, 2395, 2448, 2449, 2458, 2459};
// The weapon summary has three columns of three rows; these arrays give each column's offset,
// background and text formats. The first column is wider, for counts of three digits.
const int16_t wsum_xoff[3] = {0, 36, 66};
const int16_t wsum_back_pic[3] = {2405, 2406, 2406};
const char *const wsum_fmt1[3] = {"%d:", "%d:", "%d:"};
const char *const wsum_fmt2[3] = {"%3d/%-3d", "%2d/%-2d", "%2d/%-2d"};

#define PRI_BAR_BOX    128
#define PIC_HEALTH_BOX 2401
#define PIC_KEY_BOX    2402
#define PIC_AMMO_BOX   2404

// Size 1 is the mini bar, which UpdateMiniBar draws directly, so the full bar's pieces start at 2.
static bool barshown(const PlayerRec *pp) { return gs.BorderNum > 1 && pp == &Player[screenpeek]; }

static void showhealth(PlayerRec *pp, int16_t health)
{
    if (!barshown(pp)) return;
    // The box goes first, because it covers the old digits before the new ones are placed.
    pSpawnFullScreenSprite(pp, PIC_HEALTH_BOX, PRI_BAR_BOX, 20, 168);
    DisplayPanelNumber(pp, 22, 172, health);
}

void PlayerUpdateHealth(PlayerRec *pp, int16_t value)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    // A prediction run leaves the real values alone, and this early return also keeps it from
    // drawing random numbers or making sounds here.
    if (!u || Prediction) return;
    if (GodMode && value < 0) return;
    if (value < 0 && PlayerShielded(pp)) return;  // just back on a start
    // A dead player's health no longer changes, but a redrawn bar still needs its box: it reads 000 until the
    // player comes back (the bar's window would otherwise show whatever lies behind it).
    if (pp->Flags & P_DEAD) {
        showhealth(pp, 0);
        return;
    }

    int32_t health = u->Health;
    if (value < 0) {
        int32_t v = value;
        bool skiparmor = false, strong = false;
        // The size of a hit also carries its kind. -2010 is 10 points that pass the armour by,
        // -1015 is 15 points with the strong flash, and -15 is an ordinary hit.
        if (v <= -2000) {
            v += 2000;
            skiparmor = true;
        } else if (v <= -1000) {
            v += 1000;
            strong = true;
        }
        u->LastDamage = (int16_t)-v;
        int32_t remainder = v;
        if (!skiparmor && pp->Armor) {
            const int32_t d = -v;
            int32_t absorbed, lost;
            if (d == 1) {
                // A single point: the armour takes it, and a coin decides whether the body loses one too.
                absorbed = 1;
                lost = (krand1() & 511) >> 8;
            } else {
                // The armour takes six tenths, rounded: (6d + 5) / 10 in integers.
                absorbed = (6 * d + 5) / 10;
                lost = d - absorbed;
            }
            // Armour above zero takes its full share even when less is left: a hit of 10 on 2
            // points of armour still costs the body 4, and PlayerUpdateArmor stops at 0.
            PlayerUpdateArmor(pp, (int16_t)-absorbed);
            remainder = -lost;
        }
        health += remainder;
        if (remainder < 0) {
            // Drawn for any player who is hurt, not just for the one heard or viewed here.
            const int32_t r = RandomRange(5);
            PlayerSound(health > 50 ? PlayerPainVocs[r] : PlayerLowHealthPainVocs[r], &pp->PosX, &pp->PosY, &pp->PosZ,
                        13, pp);
        }
        if (pp == &Player[screenpeek]) {
            // The strong flash wins over the size of the loss. Otherwise a loss of 10 or more sets
            // the fade by its size, and a smaller one uses 20 so that it still shows.
            if (strong) SetFadeAmt(pp, -40, 144);
            else if (remainder <= -10) SetFadeAmt(pp, (int16_t)remainder, 112);
            else if (remainder < 0) SetFadeAmt(pp, -20, 112);
        }
    }
    // A raised maximum lasts until health is down to 100. The test stands before the healing, so a
    // weak player heals to 100 and no further.
    if (health <= 100) pp->MaxHealth = 100;
    if (value >= 0) {
        // Above 1000 the amount is what exceeds 1000, so 1050 stands for 50. A value of 0 changes
        // nothing and serves to redraw the box.
        if (value > 1000) health += value - 1000;
        else if (health < pp->MaxHealth) health += value;
    }
    if (health < 0) health = 0;
    if (health > pp->MaxHealth) health = pp->MaxHealth;
    u->Health = (int16_t)health;
    showhealth(pp, u->Health);
}

void PlayerUpdateArmor(PlayerRec *pp, int16_t value)
{
    if (Prediction) return;
    // Below 1000 the value is added, from 1000 on it sets the armour: 1050 makes it 50. The result
    // is held to 0 to 100.
    int32_t armor = value < 1000 ? pp->Armor + value : value - 1000;
    pp->Armor = (int16_t)(armor < 0 ? 0 : armor > 100 ? 100 : armor);
    if (!barshown(pp)) return;
    pSpawnFullScreenSprite(pp, PIC_HEALTH_BOX, PRI_BAR_BOX, 56, 168);
    DisplayPanelNumber(pp, 58, 172, pp->Armor);
}

// The weapon whose ammunition a weapon uses: its parent row, or itself.
static int32_t ammoslot(int32_t weapon)
{
    // A number outside the table gives slot 0, so the result can index the ammunition arrays.
    if (weapon < 0 || weapon >= MAX_WEAPONS) return 0;
    const int32_t parent = DamageData[weapon].parent_weapon;
    return parent >= 0 && parent < MAX_WEAPONS ? parent : weapon;
}

static int32_t currentweapon(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    // -1 matches no valid weapon, so a player without a body gets no ammunition box.
    return u ? u->WeaponNum : -1;
}

void PlayerUpdateAmmo(PlayerRec *pp, int16_t weapon, int16_t value)
{
    if (Prediction || weapon < 0 || weapon >= MAX_WEAPONS) return;
    const int32_t slot = ammoslot(weapon);
    const int32_t max = DamageData[slot].max_ammo;
    // -1 marks a weapon that uses no ammunition: just the empty box is drawn, to cover the number
    // of the weapon before it.
    if (max == -1) {
        if (barshown(pp) && weapon == currentweapon(pp))
            pSpawnFullScreenSprite(pp, PIC_AMMO_BOX, PRI_BAR_BOX, 197, 168);
        return;
    }
    int32_t ammo = pp->WpnAmmo[slot] + value;
    if (ammo < 1) {
        ammo = 0;
        // For weapons that are their own ammunition, using up the last one also takes the weapon
        // away.
        if (WeaponIsAmmo & (1u << slot)) pp->WpnFlags &= ~(1u << slot);
    }
    if (ammo > max) ammo = max;
    pp->WpnAmmo[slot] = (int16_t)ammo;

    PlayerUpdateWeaponSummary(pp, (int16_t)slot);
    if (barshown(pp) && weapon == currentweapon(pp)) {
        pSpawnFullScreenSprite(pp, PIC_AMMO_BOX, PRI_BAR_BOX, 197, 168);
        DisplayPanelNumber(pp, 198, 172, pp->WpnAmmo[slot]);
    }
}

void PlayerUpdateWeaponSummary(PlayerRec *pp, int16_t weapon)
{
    if (Prediction || !barshown(pp)) return;
    const int32_t s = ammoslot(weapon);
    if (s < 1 || s > 9) return;  // rows are weapons 1..9
    // Slots fill the columns downward. Slot 5 has column 1 and row 1, which gives x 36 + 93 = 129
    // and y 6 + 169 = 175.
    const int32_t c = std::min((s - 1) / 3, 2);
    const int32_t row = (s - 1) - 3 * ((s - 1) / 3);
    const int16_t x = (int16_t)(wsum_xoff[c] + 93), y = (int16_t)(row * 6 + 169);
    pSpawnFullScreenSprite(pp, wsum_back_pic[c], PRI_BAR_BOX, x, y);

    // The weapon in hand has the bright shade. A weapon not owned uses the other palette and is 6
    // darker still.
    const int16_t shade = currentweapon(pp) == weapon ? 0 : 11;
    char text[16];
    // The label is one above the slot, with 0 standing for ten: slot 5 reads "6:" and slot 9 reads
    // "0:".
    std::snprintf(text, sizeof(text), wsum_fmt1[c], s + 1 > 9 ? 0 : s + 1);
    if (pp->WpnFlags & (1u << s)) DisplaySummaryString(pp, x, y, 1, shade, text);
    else DisplaySummaryString(pp, x, y, 2, (int16_t)(shade + 6), text);
    std::snprintf(text, sizeof(text), wsum_fmt2[c], (int)pp->WpnAmmo[s], (int)DamageData[s].max_ammo);
    DisplaySummaryString(pp, (int16_t)(wsum_xoff[c] + 99), y, 0, 0, text);
}

void PlayerUpdateKeys(PlayerRec *pp)
{
    // Combat games are left out because PlayerUpdateTimeLimit uses the same box for the clock.
    if (Prediction || !barshown(pp) || gNet.GameType == MULTI_GAME_COMMBAT) return;
    pSpawnFullScreenSprite(pp, PIC_KEY_BOX, PRI_BAR_BOX, 276, 168);
    // The grid is spaced by the size of the first key picture, so the others are expected to fit
    // that size.
    const int32_t w = tilesizx[StatusKeyPics[0]], h = tilesizy[StatusKeyPics[0]];
    // Both groups of four use the same places. A key of the second group takes over the sprite of
    // the first, since SpawnBoxSprite finds it at that place, and so its picture is the one shown.
    for (int32_t set = 0; set < 8; set += 4)
        for (int32_t i = 0; i < 2; i++)
            for (int32_t j = 0; j < 2; j++) {
                const int32_t k = set + 2 * i + j;
                if (pp->HasKey[k])
                    pSpawnFullScreenSprite(pp, StatusKeyPics[k], PRI_TEXT, (int16_t)(276 + (w + 1) * i),
                                           (int16_t)(170 + (h + 2) * j));
            }
}

void PlayerUpdateTimeLimit(PlayerRec *pp)
{
    if (Prediction || !barshown(pp) || gNet.GameType != MULTI_GAME_COMMBAT || !gNet.TimeLimit) return;
    pSpawnFullScreenSprite(pp, PIC_KEY_BOX, PRI_BAR_BOX, 276, 168);
    // Time is counted in 120ths of a second: 15000 is 125 seconds and reads 002:05.
    const long seconds = gNet.TimeLeft / 120;
    char text[32];
    std::snprintf(text, sizeof(text), "%03ld:%02ld", seconds / 60, seconds % 60);
    DisplaySummaryString(pp, 277, 174, 0, 0, text);
}

void PlayerUpdateWeapon(PlayerRec *pp, int16_t weapon)
{
    if (Prediction) return;
    UserRec *u = LiveUser(pp->PlayerSprite);
    // Set before the calls below, because they compare their weapon with the one in hand to decide
    // what to show and highlight.
    if (u) u->WeaponNum = (int8_t)weapon;
    if (!barshown(pp)) return;
    PlayerUpdateAmmo(pp, weapon, 0);
    for (int16_t w = 1; w <= 9; w++) PlayerUpdateWeaponSummary(pp, w);
}

// Draws the whole bar again by calling each update with a change of 0. The weapon in hand is set
// to itself, so nothing is switched.
void PlayerUpdatePanelInfo(PlayerRec *pp)
{
    if (Prediction) return;
    const UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    PlayerUpdateHealth(pp, 0);
    PlayerUpdateInventory(pp, pp->InventoryNum);
    PlayerUpdateAmmo(pp, u->WeaponNum, 0);
    PlayerUpdateWeapon(pp, u->WeaponNum);
    PlayerUpdateKeys(pp);
    PlayerUpdateArmor(pp, 0);
    for (int16_t w = 1; w <= 9; w++) PlayerUpdateWeaponSummary(pp, w);
    PlayerUpdateTimeLimit(pp);
}

void PlayerUpdateKills(PlayerRec *pp, int16_t value)
{
    if (Prediction || gNet.GameType == MULTI_GAME_COOPERATIVE) return;
    auto change = [value](PlayerRec *p) {
        int32_t kills = p->Kills + value;
        // The two ends differ: 1000 or more starts again at 0, while the count stops at -99 on the
        // way down.
        if (kills >= 1000) kills = 0;
        if (kills < -99) kills = -99;
        p->Kills = (int16_t)kills;
        if (numplayers > 1) DisplayFragNumbers(p);
    };
    if (gNet.GameType == MULTI_GAME_COMMBAT && gNet.TeamPlay) {
        const UserRec *u = LiveUser(pp->PlayerSprite);
        int32_t guard = 0;
        for (int32_t i = connecthead; i >= 0 && i < PLAYER_RECORDS && guard < MAXMULTIPLAYERS;
             i = connectpoint2[i], guard++) {
            PlayerRec *op = &Player[i];
            if (op == pp) continue;
            const UserRec *ou = LiveUser(op->PlayerSprite);
            // Teammates are told by the palette of their bodies, and their counts move by the same
            // value as the scorer's.
            if (u && ou && ou->spal == u->spal) change(op);
        }
    }
    // Made outside the loop, which skips pp, so the scorer changes exactly once.
    change(pp);
}

void UpdateMiniBar(PlayerRec *pp)
{
    // Draws straight to the screen without the ring, so it has to be called for each frame that
    // should show the mini bar.
    if (gs.BorderNum != 1 || !PanelUpdateMode) return;
    const UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    const int32_t orient = ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_TOPLEFT;
    rotatesprite(4 << 16, 174 << 16, 65536, 0, 2437, 0, 0, (uint8_t)orient, 0, 0, xdim - 1, ydim - 1);
    DisplayMiniBarNumber(pp, 7, 179, u->Health);
    // The fists and the sword show no ammunition box; the range test guards the array read below.
    if (u->WeaponNum != WPN_FIST && u->WeaponNum != WPN_SWORD && u->WeaponNum >= 0 && u->WeaponNum < MAX_WEAPONS) {
        rotatesprite(32 << 16, 174 << 16, 65536, 0, 2437, 0, 0, (uint8_t)orient, 0, 0, xdim - 1, ydim - 1);
        DisplayMiniBarNumber(pp, 35, 179, pp->WpnAmmo[u->WeaponNum]);
    }
    const int32_t n = pp->InventoryNum;
    if (n >= 0 && n < MAX_INVENTORY && pp->InventoryAmount[n] > 0) {
        rotatesprite(64 << 16, 174 << 16, 65536, 0, 2438, 0, 0, (uint8_t)orient, 0, 0, xdim - 1, ydim - 1);
        const InventoryDataRec &item = InventoryData[n];
        if (item.IconState)
            rotatesprite(66 << 16, 176 << 16, item.IconScale, 0, item.IconState->Pic, 0, 0, (uint8_t)orient, 0, 0,
                         xdim - 1, ydim - 1);
        // Comes last so that the state and count text lands on top of the background and icon just
        // drawn.
        PlayerUpdateInventory(pp, pp->InventoryNum);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

// The panel state tables by their save index; each entry covers its whole table.
#define PANEL_TABLE_OF(name) SAVE_ENTRY_OF(name, SAVE_PANEL_STATES)
// A table's position is its save index, so moving or removing a row changes what a saved game
// refers to. ps_HeartBlood fills two rows, and both count towards the positions after them.
static const saveable_data saveable_panel_data[] = {
    PANEL_TABLE_OF(ps_PresentSword),     PANEL_TABLE_OF(ps_SwordRest),
    PANEL_TABLE_OF(ps_SwordHide),        PANEL_TABLE_OF(ps_SwordSwing),
    PANEL_TABLE_OF(ps_RetractSword),     PANEL_TABLE_OF(ps_PresentStar),
    PANEL_TABLE_OF(ps_StarHide),         PANEL_TABLE_OF(ps_StarRest),
    PANEL_TABLE_OF(ps_ThrowStar),        PANEL_TABLE_OF(ps_RetractStar),
    PANEL_TABLE_OF(ps_FireUzi),          PANEL_TABLE_OF(ps_UziNull),
    PANEL_TABLE_OF(ps_UziHide),          PANEL_TABLE_OF(ps_PresentUzi),
    PANEL_TABLE_OF(ps_PresentUziReload), PANEL_TABLE_OF(ps_RetractUzi),
    PANEL_TABLE_OF(ps_FireUzi2),         PANEL_TABLE_OF(ps_PresentUzi2),
    PANEL_TABLE_OF(ps_Uzi2Hide),         PANEL_TABLE_OF(ps_RetractUzi2),
    PANEL_TABLE_OF(ps_Uzi2Suicide),      PANEL_TABLE_OF(ps_Uzi2Null),
    PANEL_TABLE_OF(ps_UziEject),         PANEL_TABLE_OF(ps_UziClip),
    PANEL_TABLE_OF(ps_UziReload),        PANEL_TABLE_OF(ps_UziDoneReload),
    PANEL_TABLE_OF(ps_UziShell),         PANEL_TABLE_OF(ps_Uzi2Shell),
    PANEL_TABLE_OF(ps_ShotgunShell),     PANEL_TABLE_OF(ps_PresentShotgun),
    PANEL_TABLE_OF(ps_ShotgunRest),      PANEL_TABLE_OF(ps_ShotgunHide),
    PANEL_TABLE_OF(ps_ShotgunRecoil),    PANEL_TABLE_OF(ps_ShotgunRecoilAuto),
    PANEL_TABLE_OF(ps_ShotgunFire),      PANEL_TABLE_OF(ps_ShotgunAutoFire),
    PANEL_TABLE_OF(ps_ShotgunReload),    PANEL_TABLE_OF(ps_RetractShotgun),
    PANEL_TABLE_OF(ps_ShotgunFlash),     PANEL_TABLE_OF(ps_PresentRail),
    PANEL_TABLE_OF(ps_RailRest),         PANEL_TABLE_OF(ps_RailHide),
    PANEL_TABLE_OF(ps_RailRecoil),       PANEL_TABLE_OF(ps_RailFire),
    PANEL_TABLE_OF(ps_RailFireEMP),      PANEL_TABLE_OF(ps_RetractRail),
    PANEL_TABLE_OF(ps_PresentHothead),   PANEL_TABLE_OF(ps_HotheadHide),
    PANEL_TABLE_OF(ps_RetractHothead),   PANEL_TABLE_OF(ps_HotheadRest),
    PANEL_TABLE_OF(ps_HotheadRestRing),  PANEL_TABLE_OF(ps_HotheadRestNapalm),
    PANEL_TABLE_OF(ps_HotheadAttack),    PANEL_TABLE_OF(ps_HotheadRing),
    PANEL_TABLE_OF(ps_HotheadNapalm),    PANEL_TABLE_OF(ps_HotheadTurn),
    PANEL_TABLE_OF(ps_HotheadTurnRing),  PANEL_TABLE_OF(ps_HotheadTurnNapalm),
    PANEL_TABLE_OF(ps_OnFire),           PANEL_TABLE_OF(ps_PresentMicro),
    PANEL_TABLE_OF(ps_MicroRest),        PANEL_TABLE_OF(ps_MicroHide),
    PANEL_TABLE_OF(ps_InitNuke),         PANEL_TABLE_OF(ps_MicroRecoil),
    PANEL_TABLE_OF(ps_MicroFire),        PANEL_TABLE_OF(ps_MicroSingleFire),
    PANEL_TABLE_OF(ps_RetractMicro),     PANEL_TABLE_OF(ps_MicroHeatFlash),
    PANEL_TABLE_OF(ps_MicroNukeFlash),   PANEL_TABLE_OF(ps_PresentHeart),
    PANEL_TABLE_OF(ps_HeartRest),        PANEL_TABLE_OF(ps_HeartHide),
    PANEL_TABLE_OF(ps_HeartAttack),      PANEL_TABLE_OF(ps_RetractHeart),
    PANEL_TABLE_OF(ps_HeartBlood),       PANEL_TABLE_OF(ps_HeartBloodSmall),
    PANEL_TABLE_OF(ps_HeartBlood),       PANEL_TABLE_OF(ps_PresentGrenade),
    PANEL_TABLE_OF(ps_GrenadeRest),      PANEL_TABLE_OF(ps_GrenadeHide),
    PANEL_TABLE_OF(ps_GrenadeFire),      PANEL_TABLE_OF(ps_GrenadeRecoil),
    PANEL_TABLE_OF(ps_RetractGrenade),   PANEL_TABLE_OF(ps_PresentMine),
    PANEL_TABLE_OF(ps_MineRest),         PANEL_TABLE_OF(ps_MineHide),
    PANEL_TABLE_OF(ps_MineThrow),        PANEL_TABLE_OF(ps_RetractMine),
    PANEL_TABLE_OF(ps_ChopsAttack1),     PANEL_TABLE_OF(ps_ChopsAttack2),
    PANEL_TABLE_OF(ps_ChopsAttack3),     PANEL_TABLE_OF(ps_ChopsAttack4),
    PANEL_TABLE_OF(ps_ChopsWait),        PANEL_TABLE_OF(ps_ChopsRetract),
    PANEL_TABLE_OF(ps_PresentFist),      PANEL_TABLE_OF(ps_FistRest),
    PANEL_TABLE_OF(ps_FistHide),         PANEL_TABLE_OF(ps_PresentFist2),
    PANEL_TABLE_OF(ps_Fist2Rest),        PANEL_TABLE_OF(ps_Fist2Hide),
    PANEL_TABLE_OF(ps_FistSwing),        PANEL_TABLE_OF(ps_Fist2Swing),
    PANEL_TABLE_OF(ps_Fist3Swing),       PANEL_TABLE_OF(ps_Kick),
    PANEL_TABLE_OF(ps_RetractFist),      PANEL_TABLE_OF(ps_PanelEnvironSuit),
    PANEL_TABLE_OF(ps_PanelCloak),       PANEL_TABLE_OF(ps_PanelRepairKit),
    PANEL_TABLE_OF(ps_PanelMedkit),      PANEL_TABLE_OF(ps_PanelNightVision),
    PANEL_TABLE_OF(ps_PanelChemBomb),    PANEL_TABLE_OF(ps_PanelFlashBomb),
    PANEL_TABLE_OF(ps_PanelCaltrops),    PANEL_TABLE_OF(ps_PanelSelectionBox),
    PANEL_TABLE_OF(ps_PanelKeyRed),      PANEL_TABLE_OF(ps_PanelKeyGreen),
    PANEL_TABLE_OF(ps_PanelKeyBlue),     PANEL_TABLE_OF(ps_PanelKeyYellow),
};
#undef PANEL_TABLE_OF
// Catches a row added or lost, but not two rows that have changed places.
static_assert(sizeof(saveable_panel_data) / sizeof(saveable_panel_data[0]) == 118,
              "the panel's data list has 118 entries");

// The per-tick functions a panel sprite can hold while it has no state (its TickFunc).
static const saveable_code saveable_panel_code[] = {
    SAVE_CODE(pSuicide),    SAVE_CODE(FistBlur),    SAVE_CODE(SwordBlur),        SAVE_CODE(SpecialUziRetractFunc),
    SAVE_CODE(StringTimer), SAVE_CODE(DoPanelJump), SAVE_CODE(DoBeginPanelJump), SAVE_CODE(pNullAnimator),
};

// The counts are taken from the arrays, so a new row needs no change here. A function that sprites
// keep in TickFunc needs a row in the code list to be found by index.
const saveable_module saveable_panel = {
    saveable_panel_code,
    sizeof(saveable_panel_code) / sizeof(saveable_panel_code[0]),
    saveable_panel_data,
    sizeof(saveable_panel_data) / sizeof(saveable_panel_data[0]),
};
