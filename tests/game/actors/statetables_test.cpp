// The check over the state tables every module lists: faulty test tables are caught, the game's own pass.
#include "gamesim.h"

#include "sampledata.h"
#include "ai.h"
#include "coolg.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Does nothing: only its address matters, as the one animator the fault test passes as a way out
// of a no-time cycle.
int aLeave(int16_t) { return 0; }

// Two states of 10 tics that point at each other, the smallest sound loop. The fields are picture,
// tics, animator, next state and, for a jump, the next group.
const StateRec s_Good[] = {{100, 10, nullptr, &s_Good[1]}, {101, 10, nullptr, &s_Good[0]}};
const StateRec s_Good2[] = {{102, 10, nullptr, &s_Good2[1]}, {103, 10, nullptr, &s_Good2[0]}};
const StateGroup sg_Good = {{s_Good, s_Good2}};
// A single state looping on itself: as rotation 1 of sg_Unequal it is 1 state long against the 2
// of s_Good.
const StateRec s_Short[] = {{104, 10, nullptr, &s_Short[0]}};
const StateGroup sg_Unequal = {{s_Good, s_Short}};
// Same length as s_Good, but state 0 lasts 12 tics instead of 10, so the parallel check trips at
// state 0.
const StateRec s_Other[] = {{104, 12, nullptr, &s_Other[1]}, {105, 10, nullptr, &s_Other[0]}};
const StateGroup sg_NotParallel = {{s_Good, s_Other}};
// 9216 is the lowest number refused. present() accepts it, so only the range check can report it.
const StateRec s_BigPic[] = {{9216, 10, nullptr, &s_BigPic[0]}};
const StateRec s_Missing[] = {{4000, 10, nullptr, &s_Missing[0]}};
const StateRec s_Unlisted[] = {{100, 10, nullptr, &s_Unlisted[0]}};
// Its next state lies in s_Unlisted, which no case may list, or this fault would vanish.
const StateRec s_ToUnlisted[] = {{100, 10, nullptr, s_Unlisted}};
// State 0 is a quick call and state 1 has zero tics, so the walk comes back to state 0 without any
// time passing.
const StateRec s_NoTime[] = {{100, SF_QUICK_CALL, nullptr, &s_NoTime[1]}, {101, 0, nullptr, &s_NoTime[0]}};
const StateRec s_NoTimeLeft[] = {{100, SF_QUICK_CALL, aLeave, &s_NoTimeLeft[1]}, {101, 0, nullptr, &s_NoTimeLeft[0]}};
// State 1 has picture 0, which marks a jump. Its case leaves sg_Unequal out of the list, and that
// is the fault expected.
const StateRec s_JumpUnlisted[] = {{100, 10, nullptr, &s_JumpUnlisted[1]}, {0, 0, nullptr, nullptr, &sg_Unequal}};

bool present(int pic) { return pic != 4000; }

TEST(StateTables, FaultsAreFound)
{
    struct Case {
        const char *what;
        std::vector<saveable_data> data;
        bool fault;
    };
    const Case cases[] = {
        {"good tables and group",
         {SAVE_STATES_ENTRY(s_Good), SAVE_STATES_ENTRY(s_Good2), SAVE_GROUP_ENTRY(sg_Good)},
         false},
        {"rotations of unequal length",
         {SAVE_STATES_ENTRY(s_Good), SAVE_STATES_ENTRY(s_Short), SAVE_GROUP_ENTRY(sg_Unequal)},
         true},
        {"rotations not parallel",
         {SAVE_STATES_ENTRY(s_Good), SAVE_STATES_ENTRY(s_Other), SAVE_GROUP_ENTRY(sg_NotParallel)},
         true},
        {"rotation in no list", {SAVE_STATES_ENTRY(s_Good), SAVE_GROUP_ENTRY(sg_Good)}, true},
        {"picture 9216", {SAVE_STATES_ENTRY(s_BigPic)}, true},
        {"picture missing from the sample data", {SAVE_STATES_ENTRY(s_Missing)}, true},
        {"next state in no list", {SAVE_STATES_ENTRY(s_ToUnlisted)}, true},
        {"cycle that takes no time", {SAVE_STATES_ENTRY(s_NoTime)}, true},
        {"cycle left by a listed animator", {SAVE_STATES_ENTRY(s_NoTimeLeft)}, false},
        {"jump to a group in no list", {SAVE_STATES_ENTRY(s_JumpUnlisted), SAVE_STATES_ENTRY(s_Good)}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The module record holds a bare pointer into this vector, so the vector must be filled
        // before keep.data() is taken.
        static std::vector<saveable_data> keep;
        keep = c.data;
        static saveable_module mod;
        mod = {nullptr, 0, keep.data(), keep.size()};
        // The closing null ends the walk over the modules.
        const saveable_module *const mods[] = {&mod, nullptr};
        const std::vector<std::string> faults =
            gamesim::checkstatetables(mods, present, {reinterpret_cast<const void *>(&aLeave)});
        // Only whether a fault turned up is compared, not which one; each faulty case therefore
        // carries a single kind of mistake.
        EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? "" : faults[0]);
    }
}

// Animators that leave a quick-call cycle by design: the ninja's uzi ends thinking on its last frame until the
// decision moves it on (the state step waits a pass when a quick call loops on itself); a newborn coolg's birth
// ends by entering its running table.
const std::vector<const void *> leavingAnimators = {reinterpret_cast<const void *>(&InitActorDecide),
                                                    reinterpret_cast<const void *>(&DoCoolgBirth)};

TEST(StateTables, EveryListedTableOfTheGamePasses)
{
    std::set<int> tiles;
    for (const auto &t : fixtures::sampletiles()) tiles.insert(t.first);
    const std::vector<std::string> faults = gamesim::checkstatetables(
        saveable_modules, [&](int pic) { return tiles.count(pic) > 0; }, leavingAnimators);
    for (const std::string &f : faults) ADD_FAILURE() << f;
    // The registry itself: every module registered once, its code list without repeats.
    std::set<const void *> seen;
    for (const saveable_module *const *m = saveable_modules; *m; m++) {
        // insert() gives false for an address already in the set, which is how a repeat shows.
        EXPECT_TRUE(seen.insert(*m).second);
        std::set<const void *> code;
        for (size_t i = 0; i < (*m)->numcode; i++)
            if ((*m)->code[i]) { EXPECT_TRUE(code.insert((*m)->code[i]).second) << "code entry " << i; }
    }
    // Pins the length of the sprite module's code list; adding or removing an entry there means
    // changing this number too.
    EXPECT_EQ(saveable_sprite.numcode, 18u);
}

}  // namespace
