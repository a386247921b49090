// SPDX-License-Identifier: GPL-3.0-or-later
#include "LookHistory.h"

void LookHistory::push(LookStep step) {
    // Returning before the resize keeps the undone steps redoable when nothing changed.
    if (step.before == step.after)
        return;
    steps_.resize(index_); // the undone steps cannot be redone after a new one
    if (lastOpen_ && !steps_.empty() && !step.mergeKey.empty()) {
        LookStep& last = steps_.back();
        // The time limit runs from the last merge, not the first edit: changes at 0, 0.8 and 1.6
        // seconds all become one step.
        if (last.mergeKey == step.mergeKey && last.after == step.before &&
            step.time - last.time <= kMergeSeconds) {
            last.after = std::move(step.after);
            last.time = step.time;
            if (last.before == last.after) {
                steps_.pop_back();
                index_ = steps_.size();
                // The step now at the end is an older one, and the next edit must not merge into
                // it.
                lastOpen_ = false;
            }
            return;
        }
    }
    steps_.push_back(std::move(step));
    // A push adds one step at most, so dropping one is enough to keep the limit.
    if (steps_.size() > kMaxSteps)
        steps_.erase(steps_.begin());
    index_ = steps_.size();
    lastOpen_ = true;
}

std::string LookHistory::undoName() const {
    return canUndo() ? steps_[index_ - 1].name : std::string();
}

std::string LookHistory::redoName() const {
    return canRedo() ? steps_[index_].name : std::string();
}

std::optional<EffectLook> LookHistory::undo() {
    if (!canUndo())
        return std::nullopt;
    lastOpen_ = false;
    // The cursor moves first: from index 3 this answers steps_[2].before and leaves index 2, where
    // redo() finds the same step's after.
    return steps_[--index_].before;
}

std::optional<EffectLook> LookHistory::redo() {
    if (!canRedo())
        return std::nullopt;
    lastOpen_ = false;
    return steps_[index_++].after;
}

void LookHistory::clear() {
    steps_.clear();
    index_ = 0;
    lastOpen_ = false;
}
