// The turn and the horizon of the on-foot move as tables of single ticks, and the bounded shift of the slope slip.
#include <gtest/gtest.h>

#include "player.h"
#include "playermove.h"

namespace {

// One tick per row: the player's angle, turn target, flags and input before DoPlayerTurn, and the
// want fields after it. A full circle is 2048 units, so angles wrap there.
struct TurnCase {
    const char *what;
    int16_t ang, target;
    uint32_t flags, bits, latch;
    int8_t angvel;
    int16_t wantang, wanttarget;
    uint32_t wantflags;
};

TEST(PlayerTurn, OneTickCases)
{
    // The latch column is ~0u where a key press may act; clearing one bit makes that key count as
    // already used. An angvel of 32 turns by 45, so 10 - 45 wraps to 2013. Starting a 180 gives
    // 1024 / 4 = 256 at once, then (1024 - 256) / 4 = 192, together 448.
    const TurnCase cases[] = {
        {"turn right", 0, 0, 0, 0, ~0u, 32, 45, 0, 0},
        {"turn left across 0", 10, 0, 0, 0, ~0u, -32, 2013, 0, 0},
        {"180 starts: a quarter at once, then a quarter of the rest", 0, 0, 0, SK_TURN_180, ~0u, 0, 448, 1024,
         P_TURNING},
        {"180 held without its latch does nothing", 0, 0, 0, SK_TURN_180, ~SK_TURN_180, 0, 0, 0, 0},
        {"180 ends within 11 and turning input acts", 1015, 1024, P_TURNING, 0, ~0u, 32, 1069, 1024, 0},
        {"180 across 0 goes on, turning input ignored", 1900, 100, P_TURNING, 0, ~0u, 32, 1962, 100, P_TURNING},
        {"180 pressed again during a turn is not restarted", 600, 1024, P_TURNING, SK_TURN_180, ~0u, 0, 706, 1024,
         P_TURNING},
    };
    for (const TurnCase &c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRec *pp = &Player[0];
        *pp = PlayerRec{};
        // Zero would name sprite 0, so the cleared record needs -1 here to stand for no sprite.
        pp->PlayerSprite = pp->UnderSprite = -1;
        pp->Ang = c.ang;
        pp->TurnTarget = c.target;
        pp->Flags = c.flags;
        pp->Input.bits = c.bits;
        pp->Input.angvel = c.angvel;
        pp->KeyLatch = c.latch;
        DoPlayerTurn(pp);
        EXPECT_EQ(pp->Ang, c.wantang);
        EXPECT_EQ(pp->TurnTarget, c.wanttarget);
        // The whole flag word is compared, so a stray flag fails the row as surely as a missing
        // one.
        EXPECT_EQ(pp->Flags, c.wantflags);
    }
}

// One tick of the view height: base and offset go in apart, and Horiz must come out as their sum.
struct HorizonCase {
    const char *what;
    int32_t base, off;
    uint32_t flags, bits;
    int8_t aimvel;
    int32_t wantbase, wantoff, wanthoriz;
    uint32_t wantflags;
};

TEST(PlayerHorizon, OneTickCases)
{
    const uint32_t LR = P_LOOKING | P_RECENTERING;
    // Level is 100 and the sum stays within -99 to 299. Looking moves the base by 8, aiming by 16.
    // With base 290 the offset 20 first relaxes by a quarter to 15, then is cut to 9 so that the
    // sum stops at 299.
    const HorizonCase cases[] = {
        {"level stays level", 100, 0, P_RECENTERING, 0, 0, 100, 0, 100, 0},
        {"look up holds the view", 100, 0, 0, SK_SNAP_UP, 0, 108, 0, 108, LR},
        {"look down", 100, 0, 0, SK_SNAP_DOWN, 0, 92, 0, 92, LR},
        {"released after looking: held", 140, 0, LR, 0, 0, 140, 0, 140, LR},
        {"recentring: a quarter back", 140, 0, P_RECENTERING, 0, 0, 130, 0, 130, P_RECENTERING},
        {"aim up: faster, no recentring while held", 100, 0, P_LOOKING, SK_LOOK_UP, 0, 116, 0, 116, P_RECENTERING},
        {"aim down", 100, 0, 0, SK_LOOK_DOWN, 0, 84, 0, 84, P_RECENTERING},
        {"aim speed", 100, 0, 0, 0, 10, 110, 0, 110, LR},
        {"base clamped at the top", 295, 0, 0, SK_LOOK_UP, 0, 299, 0, 299, P_RECENTERING},
        {"base clamped at the bottom", -95, 0, 0, SK_LOOK_DOWN, 0, -99, 0, -99, P_RECENTERING},
        {"offset relaxes, then is cut to the range", 290, 20, LR, 0, 0, 290, 9, 299, LR},
        {"negative offset relaxes", 100, -8, LR, 0, 0, 100, -6, 94, LR},
        {"centre view", 150, 5, 0, SK_CENTER_VIEW, 0, 100, 0, 100, 0},
    };
    for (const HorizonCase &c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRec *pp = &Player[0];
        *pp = PlayerRec{};
        pp->PlayerSprite = pp->UnderSprite = -1;
        // Like the sprites, the sector must be -1, because a zeroed record would name sector 0.
        pp->Sector = -1;
        pp->HorizBase = c.base;
        pp->HorizOff = c.off;
        pp->Flags = c.flags;
        pp->Input.bits = c.bits;
        pp->Input.aimvel = c.aimvel;
        DoPlayerHorizon(pp);
        EXPECT_EQ(pp->HorizBase, c.wantbase);
        EXPECT_EQ(pp->HorizOff, c.wantoff);
        EXPECT_EQ(pp->Horiz, c.wanthoriz);
        EXPECT_EQ(pp->Flags, c.wantflags);
    }
}

// The slip's shift comes from a map byte: 64 and more must not be undefined.
TEST(PlayerSlip, ShiftOfAProductByAnyByte)
{
    // 16384 * 4096 is 2 to the 26th, so a shift by 16 leaves 2 to the 10th, 1024.
    EXPECT_EQ(ShiftProduct(16384LL * 4096, 16), 1024);
    EXPECT_EQ(ShiftProduct(-16384LL * 4096, 16), -1024);
    // The shift rounds down, not towards zero: halving -1 by division would give 0.
    EXPECT_EQ(ShiftProduct(-1, 1), -1);
    EXPECT_EQ(ShiftProduct(16384LL * 4096, 63), 0);
    EXPECT_EQ(ShiftProduct(16384LL * 4096, 64), 0);
    // Past the width of the type just the sign is left: -1 for a negative product, 0 otherwise.
    EXPECT_EQ(ShiftProduct(-16384LL * 4096, 200), -1);
    EXPECT_EQ(ShiftProduct(0, 255), 0);
}

}  // namespace
