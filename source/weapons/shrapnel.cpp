// Shrapnel: the piece tables of bursting sprites and SpawnShrap, which throws them.
#include "shrapnel.h"

#include "build.h"
#include "enginemath.h"

#include "actor.h"
#include "gamebase.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "break.h"
#include "track.h"
#include "jweapon.h"
#include "weaponint.h"

#include <algorithm>
#include <initializer_list>

// ---------------------------------------------------------------------------------------------------------------
// Shrapnel tables

// clang-format off
#define MAT(s, id, n) {s, id, n, 1, 200, 600, 100, 500, 1, 2048}
// The zero ID is what stops both the row count in Custom and the row loop in SpawnShrap, so a
// table that lacks this row would be read past its end.
#define SHRAP_END {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0}
// MAT rows start at the parent's middle height (Height 1) and take a random heading over the full
// 2048-unit circle. The three rows share one ID and differ in their state, so code that switches
// on the ID treats A, B and C pieces alike.
static const ShrapRec GlassShrap[] = {MAT(s_GlassShrapA, 3864, 1), MAT(s_GlassShrapB, 3864, 1), MAT(s_GlassShrapC, 3864, 1), SHRAP_END};
static const ShrapRec WoodShrap[] = {MAT(s_WoodShrapA, 3924, 1), MAT(s_WoodShrapB, 3924, 1), MAT(s_WoodShrapC, 3924, 1), SHRAP_END};
static const ShrapRec StoneShrap[] = {MAT(s_StoneShrapA, 3840, 1), MAT(s_StoneShrapB, 3840, 1), MAT(s_StoneShrapC, 3840, 1), SHRAP_END};
static const ShrapRec MetalShrap[] = {MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1), MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec PaperShrap[] = {MAT(s_PaperShrapA, 3924, 1), MAT(s_PaperShrapB, 3924, 1), MAT(s_PaperShrapC, 3924, 1), SHRAP_END};
// The coins must stay in the first row, because Custom sets the count of that row alone: an amount
// of 3 gives three coins and still one of each metal piece, six pieces in all.
static const ShrapRec CoinShrap[] = {MAT(s_CoinShrap, 2530, 5), MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1),
                                     MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec MetalMix[] = {MAT(s_GlassShrapA, 3864, 1), MAT(s_GlassShrapB, 3864, 1), MAT(s_GlassShrapC, 3864, 1),
                                    MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1), MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec WoodMix[] = {MAT(s_WoodShrapA, 3924, 1), MAT(s_WoodShrapB, 3924, 1), MAT(s_WoodShrapC, 3924, 1),
                                   MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1), MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec PaperMix[] = {MAT(s_WoodShrapA, 3924, 1), MAT(s_WoodShrapB, 3924, 1), MAT(s_WoodShrapC, 3924, 1),
                                    MAT(s_PaperShrapA, 3924, 2), MAT(s_PaperShrapB, 3924, 2), MAT(s_PaperShrapC, 3924, 2), SHRAP_END};
static const ShrapRec Marbels[] = {MAT(s_Marbel, 5096, 5), MAT(s_GlassShrapA, 3864, 1), MAT(s_GlassShrapB, 3864, 1),
                                   MAT(s_GlassShrapC, 3864, 1), SHRAP_END};
#undef MAT
// With RandomAngle 0 the heading is worked out, not drawn: one piece over a spread of 128 starts
// at the parent's angle minus 64 and goes there.
static const ShrapRec EMPShrap[] = {{s_EMPShrap, 2058, 1, 1, 500, 1100, 300, 600, 0, 128}, SHRAP_END};
// Row order matters in the gore tables. SpawnShrap sets size and bounce by ID and carries them to
// later rows that set none, so the drips at the end take the 24 by 24 size of the skull cap before
// them.
static const ShrapRec StdShrap[] = {
    {s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048}, {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048}, {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048},
    {s_GoreSkullCap, 933, 1, 0, 300, 500, 250, 500, 1, 2048}, {s_FastGoreDrip, 1562, 8, 2, 600, 800, 50, 70, 0, 2048},
    SHRAP_END};
static const ShrapRec HeartAttackShrap[] = {
    {s_GoreLung, 903, 2, 0, 500, 1100, 300, 600, 1, 2048}, {s_GoreLiver, 918, 1, 1, 500, 1100, 300, 500, 1, 2048},
    {s_GoreArm, 1550, 2, 1, 500, 1100, 350, 600, 1, 2048}, SHRAP_END};
static const ShrapRec SkelGore[] = {
    {s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048}, {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048}, {s_GoreSkullCap, 933, 1, 0, 300, 500, 100, 150, 1, 2048},
    {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048}, {s_GoreLeg, 1689, 2, 2, 200, 400, 250, 500, 1, 2048},
    {s_GoreChunkS, 2430, 4, 2, 200, 400, 250, 400, 1, 2048}, SHRAP_END};
// These are the first five rows of SkelGore, value for value; the leg and chunk rows are what it
// leaves out.
static const ShrapRec UpperGore[] = {
    {s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048}, {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048}, {s_GoreSkullCap, 933, 1, 0, 300, 500, 100, 150, 1, 2048},
    {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048}, SHRAP_END};
static const ShrapRec SmallGore[] = {
    {s_GoreDrip, 1562, 3, 0, 600, 800, 50, 70, 0, 2048}, {s_FastGoreDrip, 1562, 3, 2, 600, 800, 70, 100, 0, 2048}, SHRAP_END};
// The flames are thrown under ID 1562, the ID of the drips, so SpawnShrap handles them as drips:
// they keep the size chosen for the parent and have bounce cleared.
static const ShrapRec FlamingGore[] = {
    {s_GoreFlame, 1562, 2, 0, 600, 800, 100, 200, 0, 2048}, {s_GoreFlameChunkB, 1562, 4, 1, 300, 500, 100, 200, 0, 2048},
    {s_GoreFlame, 1562, 2, 2, 100, 200, 100, 200, 0, 2048}, SHRAP_END};
static const ShrapRec ElectroShrap[] = {{s_ElectroShrap, 2027, 12, 0, 200, 600, 100, 500, 1, 2048}, SHRAP_END};
static const ShrapRec LavaShrap1[] = {{s_GoreFlame, 1562, 1, 0, 400, 1400, 100, 400, 1, 2048}, SHRAP_END};
static const ShrapRec LavaShrap2[] = {{s_GoreFlameChunkB, 1562, 1, 0, 400, 1400, 100, 400, 1, 2048}, SHRAP_END};
// Indexed by a random 0 or 1 in SpawnShrap; a third table would need the mask and shift there
// changed as well.
static const ShrapRec *const LavaShrapTable[2] = {LavaShrap1, LavaShrap2};
static const ShrapRec LavaBoulderShrap[] = {{s_LavaShard, 2197, 16, 1, 400, 900, 200, 600, 1, 2048}, SHRAP_END};
static const ShrapRec PlayerGoreFall[] = {
    {s_GoreSkullCap, 933, 1, 0, 200, 300, 100, 200, 1, 2048}, {s_GoreLiver, 918, 1, 1, 200, 300, 100, 200, 1, 2048},
    {s_GoreLung, 903, 1, 1, 200, 300, 100, 200, 1, 2048}, {s_GoreDrip, 1562, 10, 1, 200, 300, 100, 200, 0, 2048},
    {s_GoreArm, 1550, 1, 1, 200, 300, 100, 200, 1, 2048}, {s_FastGoreDrip, 1562, 10, 2, 200, 300, 100, 200, 0, 2048},
    SHRAP_END};
static const ShrapRec PlayerGoreFly[] = {
    {s_GoreSkullCap, 933, 1, 0, 500, 1100, 300, 600, 1, 2048}, {s_GoreTorso, 1696, 1, 1, 500, 1100, 300, 500, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 200, 300, 100, 200, 1, 2048}, {s_GoreArm, 1550, 1, 1, 500, 1100, 350, 600, 1, 2048},
    {s_FastGoreDrip, 1562, 16, 1, 500, 1100, 350, 600, 0, 2048}, {s_FastGoreDrip, 1562, 16, 2, 500, 1100, 350, 600, 0, 2048},
    SHRAP_END};
static const ShrapRec PlayerDeadHead[] = {
    {s_GoreDrip, 1562, 2, 0, 150, 400, 40, 80, 1, 2048}, {s_GoreDrip, 1562, 2, 1, 150, 400, 40, 80, 1, 2048}, SHRAP_END};
// A spread of 256 with a random angle keeps the throw within 128 units to either side of the
// parent's heading.
static const ShrapRec PlayerHeadHurl1[] = {{s_Vomit1, 1719, 1, 2, 250, 400, 100, 200, 1, 256}, SHRAP_END};
#undef SHRAP_END
// clang-format on

// A material table copied here when a break asks for a number of pieces: its first row takes that count.
static ShrapRec CustomShrap[20];

// Points the pieces at the custom copy of the table with its first row's count set.
static const ShrapRec *Custom(const ShrapRec *table, int amount)
{
    // Zero means that no amount was asked for, so the constant table is used with its own counts.
    if (amount == 0) return table;
    // Stopping at 19 leaves the last of the 20 slots for the end row, whatever the length of the
    // source table.
    int n = 0;
    while (n < 19 && table[n].ID) n++;
    for (int i = 0; i <= n; i++) CustomShrap[i] = table[i];
    // Row n is cleared even though it was just copied: if the count stopped at 19 it would hold a
    // real row, and the loop in SpawnShrap would run off the array.
    CustomShrap[n] = ShrapRec{};
    CustomShrap[0].Count = (int16_t)amount;
    // The buffer is shared by all calls, so the result holds good until the next call with a
    // nonzero amount. SpawnShrap uses it up before it returns.
    return CustomShrap;
}

// ---------------------------------------------------------------------------------------------------------------
// SpawnShrap

int SpawnShrap(int16_t ParentNum, int16_t Secondary)
{
    // A predicted move must not create real sprites, nor draw from krand1 on the way.
    if (Prediction) return 0;
    spriterec *parent = &sprite[ParentNum];
    // The unsigned cast folds two tests into one: a sector of -1 becomes 65535 and fails the limit
    // just as a too large number does.
    if ((uint16_t)parent->sectnum >= MAXSECTORS) return 0;
    UserRec *pu = LiveUser(ParentNum);

    const ShrapRec *table = nullptr;
    int xsize = 0, ysize = 0, pal = 0, owner = -1, zspread = 0;
    bool bounce = false;
    int type = -1, amount = 0, adjust = 0;
    enum { BY_TYPE, BY_TAGS, DONE } next = DONE;

    // Three sources are tried in order: a pending break record, then the tags of a breakable
    // sprite without user data, then the parent's ID. The first two lead to the material switch
    // further down.
    if (GlobBreakInfo) {
        type = GlobBreakInfo->shrap_type;
        amount = GlobBreakInfo->shrap_amt;
        // Cleared as soon as it is read, or the next burst of an unrelated sprite would take this
        // record for its own.
        GlobBreakInfo = nullptr;
        next = BY_TYPE;
    } else if ((parent->extra & 0x2000) && !pu) {
        type = parent->zvel & 0xFF;
        next = BY_TAGS;
    } else {
        // Dropping the breakable bit makes this a one-time step. Clearing cstat bits 1 and 256
        // also stops the sprite from blocking movement and hitscans, and this happens even for IDs
        // that then throw nothing.
        if (parent->extra & 0x2000) {
            change_sprite_stat(ParentNum, STAT_FAST_STEP);
            parent->extra &= ~0x2000;
            parent->cstat &= ~0x101;
        }
        if (!pu) return 0;
        int size = 48;
        // The decorations keep their parent sprite and switch it to a break animation, except 666,
        // which is set to remove itself. Cases that leave size alone start from 48.
        switch (pu->ID) {
        case 443:
            SoundAtSprite(227, ParentNum, 12);
            ChangeState(ParentNum, s_BreakLight);
            bounce = true;
            table = GlassShrap;
            size = 24;
            break;
        case 453:
            SoundAtSprite(436, ParentNum, 12);
            ChangeState(ParentNum, s_BreakBarrel);
            bounce = true;
            table = WoodShrap;
            size = 24;
            break;
        case 463:
            SoundAtSprite(221, ParentNum, 12);
            ChangeState(ParentNum, s_BreakPedistal);
            bounce = true;
            table = StoneShrap;
            size = 24;
            break;
        case 468:
        case 475:
            SoundAtSprite(227, ParentNum, 12);
            ChangeState(ParentNum, pu->ID == 468 ? s_BreakBottle1 : s_BreakBottle2);
            bounce = true;
            table = GlassShrap;
            size = 8;
            break;
        case 666:
            SoundAtSprite(436, ParentNum, 12);
            SetSuicide(ParentNum);
            bounce = true;
            table = StoneShrap;
            size = 4;
            break;
        case 623:
        case 817:
        case 2540:
        case 4768:
        case 4792:
        case 4816:
        case 4840:
            SoundAtSprite(227, ParentNum, 12);
            table = MetalShrap;
            size = 10;
            break;
        case 2017:
        case 5426:
            table = MetalShrap;
            size = 10;
            break;
        case 800:
            pal = 10;
            table = SmallGore;
            break;
        case 1367:
            pal = 10;
            table = SkelGore;
            break;
        case 820:
        case 821: table = FlamingGore; break;
        case 1142:
            // A head in its hurling rotation throws vomit. The comma operators keep the size and
            // bounce settings inside the else; as separate statements without braces they would
            // apply to both cases.
            if (pu->Rot == &sg_PlayerHeadHurl) table = PlayerHeadHurl1;
            else table = PlayerDeadHead, size = 24, bounce = true;
            break;
        case 1210:
        case 1300:
        case 5162: table = StdShrap; break;
        case 1469:
            table = StdShrap;
            size = 64;
            break;
        case 1580:
        case 4320:
            table = StdShrap;
            size = pu->spal ? 64 : 32;
            break;
        case 4096:
            if (pu->PlayerP) table = pu->PlayerP->DeathType == 1 ? PlayerGoreFall : PlayerGoreFly;
            else table = StdShrap;
            break;
        case 4277: table = UpperGore; break;
        case 2025:
        case 2026:
            // The owner is handed on to the pieces because their state, s_ElectroShrap, runs a
            // damaging animator; the lava boulder below does the same for its shards.
            owner = parent->owner;
            table = ElectroShrap;
            size = 20;
            break;
        case 2196:
            SoundAtSprite(221, ParentNum, 12);
            owner = parent->owner;
            bounce = true;
            table = LavaBoulderShrap;
            size = 24;
            break;
        case 2058:
            table = EMPShrap;
            size = 8;
            break;
        case 2307:
            if (parent->hitag == 69) {
                type = pu->LastDamage ? parent->clipdist : (uint16_t)parent->yvel;
                next = BY_TAGS;
            } else {
                // The mask leaves 0 to 511 and the shift turns that into an even choice: 0 to 255
                // picks the first table, 256 to 511 the second.
                table = LavaShrapTable[(krand1() & 511) >> 8];
            }
            break;
        case 822:
        case 3100:
        case 3101:
        case 3103:
        case 3106:
        case 3107:
        case 3121:
        case 4227: return 0;
        default: table = SmallGore; break;
        }
        xsize = ysize = size;
    }

    if (next == BY_TAGS) {
        // The low byte of the owner field is read as signed, so 0xF8 shrinks the pieces by 8
        // rather than growing them by 248. The high byte is an unsigned height spread.
        adjust = (int8_t)(parent->owner & 0xFF);
        zspread = (parent->owner >> 8) & 0xFF;
        amount = parent->zvel & 0xFF;
        // Tag amounts above 5 are cut to 5; amounts from a break record do not pass through here.
        if (amount >= 6) amount = 5;
        next = BY_TYPE;
    }
    if (next == BY_TYPE) {
        int base = 16;
        int sound = 0;
        switch (type) {
        case 1:
            sound = 227;
            table = Custom(GlassShrap, amount);
            bounce = true;
            break;
        case 2:
        case 12:
            sound = 220;
            table = Custom(WoodShrap, amount);
            bounce = true;
            break;
        case 4: table = Custom(PaperShrap, amount); break;
        case 5: table = SmallGore; break;
        case 6:
        case 7: {
            // These two types make an explosion in place of pieces, so they return 0 even when it
            // was spawned. The index is checked because the spawn can yield a negative number.
            const int16_t e = SpawnLargeExp(ParentNum);
            if (e >= 0) {
                sprite[e].xrepeat = sprite[e].yrepeat = (uint8_t)(sprite[e].xrepeat + adjust);
                if (type == 7) InitPhosphorus(e);
            }
            return 0;
        }
        case 8:
            sound = 435;
            table = Custom(MetalShrap, amount);
            bounce = true;
            break;
        case 9:
        case 13:
            sound = 221;
            table = Custom(StoneShrap, amount);
            base = 8;
            bounce = true;
            break;
        case 11:
            sound = 395;
            table = SmallGore;
            // The adjustment is taken off here and added back below, so this gore comes out at
            // size 34 whatever the tag says.
            base = 34 - adjust;
            break;
        case 15:
            sound = 311;
            table = Custom(CoinShrap, amount);
            bounce = true;
            break;
        case 16:
            sound = 435;
            table = Custom(MetalMix, amount);
            bounce = true;
            break;
        case 17:
            sound = 220;
            table = Custom(WoodMix, amount);
            bounce = true;
            break;
        case 18:
            table = Custom(Marbels, amount);
            base = 10;
            bounce = true;
            break;
        case 19:
            sound = 220;
            table = Custom(PaperMix, amount);
            break;
        default: return 0;
        }
        if (sound) SoundAtSprite(sound, ParentNum, 12);
        // The sum ends up in a byte-sized repeat, so base plus adjustment has to stay within 0 to
        // 255.
        xsize = ysize = base + adjust;
    }
    if (!table) return 0;

    // The killer's word: a player at a vehicle's guns or the heart's fountain tears the body apart its own way.
    if (Secondary >= 0) {
        // This comes after the parent's sound, state change and size have been settled, so a
        // killer changes just the table that is thrown.
        const UserRec *su = LiveUser(Secondary);
        if (su && su->PlayerP && su->PlayerP->SectObjControl) table = StdShrap;
        else if (su && su->ID == 2059) table = HeartAttackShrap;
    }

    const int32_t top = SpriteTop(parent), bottom = SpriteBottom(parent);
    // Build's z grows downward, so top is the smallest value. A row's Height picks from these
    // three: 0 top, 1 middle, 2 bottom.
    const int32_t heights[3] = {top, (top + bottom) >> 1, bottom};
    bool flew = false;
    for (const ShrapRec *row = table; row->ID; row++) {
        int32_t start = 0, step = 0;
        // Rows without a random angle fan out evenly, starting half the spread to one side: eight
        // drips over 2048 leave 256 units apart, ten leave 204 apart. A zero count is kept from
        // dividing.
        if (!row->RandomAngle) {
            start = (parent->ang - row->AngleSpread / 2) & 2047;
            step = row->Count ? row->AngleSpread / row->Count : 0;
        }
        for (int i = 0; i < row->Count; i++) {
            const int16_t s = SpawnSprite(STAT_SHRAP, row->ID, row->State, parent->sectnum, parent->x, parent->y,
                                          heights[std::clamp<int>(row->Height, 0, 2)], parent->ang, 512);
            // A failed spawn skips this piece and goes on with the next; flew then tells the
            // caller whether at least one got out.
            if (s < 0) continue;
            flew = true;
            spriterec *sp = &sprite[s];
            UserRec *u = User[s];
            // The mask works as a range limit because spread times 32 is a power of two: 2048
            // gives the mask 65535, shifted down to 0 to 2047, then centred to -1024 to 1023. A
            // spread that is not a power of two would leave gaps.
            if (row->RandomAngle)
                sp->ang =
                    NORM_ANGLE(parent->ang + ((krand1() & (row->AngleSpread * 32 - 1)) >> 5) - row->AngleSpread / 2);
            else sp->ang = NORM_ANGLE(start + step * i);
            u->zchange = 0;
            // The fast pieces lose 6 of this per call, so the least value, 64, lasts them 11
            // calls.
            u->WaitTics = (int16_t)(64 + RandomRange(32));
            // Sizes and bounce set here live outside the loop and stay in force for later pieces.
            // An ID without a case, such as the leg after the arm in SkelGore, inherits 21 by 21.
            switch (u->ID) {
            case 1670: xsize = 26, ysize = 30, bounce = true; break;
            case 933: xsize = ysize = 24, bounce = true; break;
            case 1550: xsize = ysize = 21, bounce = false; break;
            case 903:
            case 918: xsize = ysize = 20, bounce = false; break;
            case 1562: bounce = false; break;
            case 1719: {
                sp->z -= 1024;
                // The draw gives 0 to 31, so width and height come out separately between 12 and
                // 43.
                u->SaveX = ((krand1() & 8191) >> 8) + 12;
                u->SaveY = ((krand1() & 8191) >> 8) + 12;
                xsize = u->SaveX, ysize = u->SaveY;
                bounce = false;
                break;
            }
            case 2058:
                sp->z -= 1024;
                // Here the draw gives 0 to 3, for a size between 5 and 8.
                u->SaveX = ((krand1() & 1023) >> 8) + 5;
                u->SaveY = ((krand1() & 1023) >> 8) + 5;
                xsize = u->SaveX, ysize = u->SaveY;
                bounce = false;
                break;
            default: break;
            }
            sp->shade = -15;
            sp->xrepeat = (uint8_t)xsize, sp->yrepeat = (uint8_t)ysize;
            sp->clipdist = 4;
            if (u->ID == 1719) {
                u->Counter = (int16_t)(krand1() >> 5);
                // The cosine and sine of the heading, at most 16384, are shifted down to 256,
                // which moves the piece clear of its parent before its own speed is set.
                move_missile(s, sintable[(sp->ang + 512) & 2047] >> 6, sintable[sp->ang & 2047] >> 6, 0, 2048, 2048,
                             0x41000040u, 6);
                // About 68 percent (700 of 1024) lose their ID. This has to follow the size switch
                // and the test above, which both need 1719.
                if ((krand1() & 1023) <= 699) u->ID = 0;
            }
            if (owner >= 0) SetOwner((int16_t)owner, s);
            // The offset is centred on the start height: a spread of 40 begins at -20, times 256
            // for z units.
            if (zspread) sp->z += (RandomRange(zspread) - zspread / 2) * 256;
            sp->pal = u->spal = (uint8_t)pal;
            // The low speed counts twice, so 100 and 500 give speeds from 200 up to about 600, not
            // from 100 to 500.
            sp->xvel = (int16_t)(2 * row->SpeedLo + RandomRange(row->SpeedHi - row->SpeedLo));
            u->CeilingDist = u->FloorDist = 512;
            // Negative is upward, so the table can hold positive jump values.
            u->jump_speed = (int16_t) - (row->JumpLo + RandomRange(row->JumpHi - row->JumpLo));
            DoBeginJump(s);
            // Set after DoBeginJump, so that nothing the call does to the gravity can replace this
            // value.
            u->jump_grav = 8;
            u->xchange = MoveX(sp->xvel, sp->ang);
            u->ychange = MoveY(sp->xvel, sp->ang);
            // Mind the sense: pieces with bounce false are the ones that get U_BOUNCING.
            if (!bounce) u->Flags |= U_BOUNCING;
        }
    }
    // Every piece lacking a free sprite: nothing flew, and the caller falls back on its own handling.
    return flew ? 1 : 0;
}

// Moves the piece by twice its stored step with no clipping and no gravity of its own, so time is
// what ends it, not a wall or floor.
int DoFastShrapJumpFall(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    sp->x += 2 * u->xchange, sp->y += 2 * u->ychange, sp->z += 2 * u->zchange;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    // Nothing may touch the sprite or its user data after this. The return value stays 0 even when
    // the piece is gone.
    if (u->WaitTics <= 0) KillSprite(SpriteNum);
    return 0;
}

// The same timed flight as DoFastShrapJumpFall, at the plain step instead of the doubled one.
int DoTracerShrap(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    sp->x += u->xchange, sp->y += u->ychange, sp->z += u->zchange;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) KillSprite(SpriteNum);
    return 0;
}
