// SPDX-License-Identifier: GPL-3.0-or-later
// The look's history as plain values: undo and redo walk the steps and give
// back whole looks, a new step drops what was undone, and steps merge only
// when they share a key, follow on each other and come in quick succession.
#include "LookHistory.h"

#include <gtest/gtest.h>

namespace {

// Builds a look that differs from the default only in its strength and kind. The tests use the
// strength as a label that tells which look came back.
EffectLook Strength(float strength, EffectKind kind = EffectKind::Tintaglow) {
    EffectLook look;
    look.kind = kind;
    look.settings.strength = strength;
    return look;
}

// With the default empty key a step stands alone and never merges, so tests about anything but
// merging can leave out the key and the time.
LookStep Step(const char* name, float from, float to, const char* key = "", double time = 0) {
    return LookStep{name, Strength(from), Strength(to), key, time};
}

TEST(LookHistory, UndoAndRedoGiveBackWholeLooksAndNames) {
    LookHistory history;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());
    history.push(Step("Tint strength", 0.5f, 0.7f));
    // Strength and kind change in one step. Undo and redo therefore have to bring back the whole
    // look, not just the value that moved.
    history.push(LookStep{"Effect Change", Strength(0.7f), Strength(0.5f, EffectKind::Antique), "", 0});
    EXPECT_EQ(history.undoName(), "Effect Change");
    EXPECT_EQ(history.redoName(), "");

    // Undo hands back the look from before the step, and redo the look from after it. With nothing
    // to walk to, both give an empty result.
    EXPECT_EQ(history.undo(), Strength(0.7f));
    EXPECT_EQ(history.undoName(), "Tint strength");
    EXPECT_EQ(history.redoName(), "Effect Change");
    EXPECT_EQ(history.undo(), Strength(0.5f));
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.redo(), Strength(0.7f));
    EXPECT_EQ(history.redo(), Strength(0.5f, EffectKind::Antique));
    EXPECT_FALSE(history.redo());

    history.undo();
    // "Effect Change" has just been undone, so the new step takes its place and the count stays at
    // 2.
    history.push(Step("Tint colour", 0.7f, 0.9f));
    EXPECT_FALSE(history.canRedo()) << "a new step drops what was undone";
    ASSERT_EQ(history.steps().size(), 2u);
    EXPECT_EQ(history.undoName(), "Tint colour");

    history.push(Step("Reset", 0.9f, 0.9f));
    EXPECT_EQ(history.steps().size(), 2u) << "a step that changes nothing is no step";

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

// The last field is the look expected after one undo. It has no meaning when no step is left.
struct MergeCase {
    const char* name;
    LookStep first;
    bool undoRedoBetween;
    LookStep second;
    size_t steps; // after both
    float undoneTo;
};

// gtest finds this overload by the argument's type and prints the case's name. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.name;
}

class LookHistoryMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(LookHistoryMerge, MergesOnlyFollowingStepsOfOneKeyInQuickSuccession) {
    const MergeCase& c = GetParam();
    LookHistory history;
    history.push(c.first);
    // Undoing and redoing brings back the same look and the same steps, yet it closes the last
    // step, so that what follows is recorded as a change of its own.
    if (c.undoRedoBetween) {
        history.undo();
        history.redo();
    }
    history.push(c.second);
    EXPECT_EQ(history.steps().size(), c.steps);
    if (c.steps > 0) {
        EXPECT_EQ(history.undo(), Strength(c.undoneTo));
    }
}

// Steps 0.9 seconds apart merge: 0.5 to 0.51 and 0.51 to 0.52 become 0.5 to 0.52, and one undo
// returns to 0.5. At 1.5 seconds apart they stay two, and undo stops at 0.51. A second step that
// begins at 0.6 does not follow on from 0.51, even with the same key. If the merged step ends
// where it began, it is removed altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookHistoryMerge,
    testing::Values(
        MergeCase{"SameKeyWithinTheWindow", Step("Tint strength", 0.5f, 0.51f, "s", 10),
                  false, Step("Tint strength", 0.51f, 0.52f, "s", 10.9), 1, 0.5f},
        MergeCase{"SameKeyTooLate", Step("Tint strength", 0.5f, 0.51f, "s", 10), false,
                  Step("Tint strength", 0.51f, 0.52f, "s", 11.5), 2, 0.51f},
        MergeCase{"OtherKey", Step("Tint strength", 0.5f, 0.51f, "s", 10), false,
                  Step("Vignette size", 0.51f, 0.52f, "v", 10.1), 2, 0.51f},
        MergeCase{"NoKeyNeverMerges", Step("Tint strength", 0.5f, 0.51f, "", 10), false,
                  Step("Tint strength", 0.51f, 0.52f, "", 10.1), 2, 0.51f},
        MergeCase{"NotFollowingOn", Step("Tint strength", 0.5f, 0.51f, "s", 10), false,
                  Step("Tint strength", 0.6f, 0.61f, "s", 10.1), 2, 0.6f},
        MergeCase{"ClosedByUndoAndRedo", Step("Tint strength", 0.5f, 0.51f, "s", 10), true,
                  Step("Tint strength", 0.51f, 0.52f, "s", 10.1), 2, 0.51f},
        MergeCase{"BackToTheStartLeavesNoStep", Step("Tint strength", 0.5f, 0.51f, "s", 10), false,
                  Step("Tint strength", 0.51f, 0.5f, "s", 10.1), 0, 0}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(LookHistory, KeepsOnlyTheNewestSteps) {
    LookHistory history;
    // Pushing three steps too many drops those that begin at 0, 1 and 2, so the oldest one left
    // begins at 3. The steps carry no key, so none of them merge.
    const size_t pushed = LookHistory::kMaxSteps + 3;
    for (size_t i = 0; i < pushed; ++i)
        history.push(Step("Tint strength", float(i), float(i + 1)));
    EXPECT_EQ(history.steps().size(), LookHistory::kMaxSteps);
    // The index must shrink along with the list. Here it equals the number of steps, which means
    // that nothing is undone.
    EXPECT_EQ(history.index(), LookHistory::kMaxSteps);
    EXPECT_EQ(history.steps().front().before, Strength(3.0f)) << "the oldest went first";
    EXPECT_EQ(history.undo(), Strength(float(pushed - 1)));
}

} // namespace
