// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the look's history, as plain values: each step keeps the
// whole look before and after it (the current effect and its settings), never
// a difference, so applying either side needs nothing else. Undo and redo
// move a cursor through the steps and hand back the look to show; recording
// a step drops the ones undone.
//
// A step may stay open for the next one of the same kind: two steps with the
// same merge key, the second starting where the first ended and coming
// within kMergeSeconds of it, become one (arrow keys or the wheel on one
// slider). A merge that comes back to where the step started removes it.
// Anything else - another step, undo, redo - closes the step.
#pragma once

#include "AgedPhotoSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the preview shows: which effect, with which settings.
struct EffectLook {
    EffectKind kind = EffectKind::Tintaglow;
    AgedPhotoSettings settings;

    bool operator==(const EffectLook&) const = default;
};

struct LookStep {
    std::string name; // what the user knows it by: "Tint strength", "Preset"
    EffectLook before;
    EffectLook after;
    std::string mergeKey; // empty: never merged
    double time = 0;      // seconds, when it last changed
};

class LookHistory {
  public:
    // Steps in quick succession closer than this may merge.
    static constexpr double kMergeSeconds = 1.0;
    // The oldest steps beyond this many are forgotten.
    static constexpr size_t kMaxSteps = 500;

    // Records a step (nothing when it changes nothing), merging it into the
    // last one when the rules above allow.
    void push(LookStep step);

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < steps_.size(); }
    // The name of the step undo or redo would apply; empty when none.
    std::string undoName() const;
    std::string redoName() const;

    // Moves one step back (forward) and answers the look to show then;
    // nothing when there is no step to move over.
    std::optional<EffectLook> undo();
    std::optional<EffectLook> redo();

    void clear();

    // The steps recorded, oldest first; those at index() and after are undone.
    const std::vector<LookStep>& steps() const { return steps_; }
    size_t index() const { return index_; }

  private:
    std::vector<LookStep> steps_;
    size_t index_ = 0;
    bool lastOpen_ = false; // the last step may take a merge
};
