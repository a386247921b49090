// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the look: the part of the application controller that
// turns the user's edits into steps of a LookHistory and applies them back.
//
// Every change of the look the user makes is reported here once it has
// happened, with the name the Edit menu shows ("Tint strength", "Preset",
// "Effect Change", "Randomize", "Reset", "Cancel"): the effects report
// their own controls, the other parts the presets and Randomize. A report
// that leaves the look as the last step left it records nothing. Between
// hold() and release() (a slider's handle pressed and let go) the reports of
// that one control become one step; an edit of anything else, undo, redo
// and startOver() close that step too, and the last three end the hold, so
// a release that never comes (a panel hidden mid-drag) holds no longer.
//
// The history belongs to the open photograph: startOver() (a photograph
// loaded) forgets it. Applying a step sets that effect's settings, shows them
// in its panes, makes it current and renders at once; nothing is recorded
// meanwhile. Only AgedPhotoEffect looks are recorded. Main thread only;
// undo and redo do nothing while an export is in progress.
#pragma once

#include "ControllerState.h"
#include "LookHistory.h"

#include <optional>
#include <string>

class AgedPhotoEffect;

class EditHistory {
  public:
    explicit EditHistory(ControllerState& state);
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // The look has just been changed by the user.
    void edited(const std::string& what, const std::string& mergeKey = {});
    void hold();
    void release();

    bool canUndo() const { return steps_.canUndo(); }
    bool canRedo() const { return steps_.canRedo(); }
    std::string undoName() const { return steps_.undoName(); }
    std::string redoName() const { return steps_.redoName(); }
    void undo();
    void redo();

    // A new history from the look as it is now: a photograph was loaded, or
    // the look was set other than by the user (the last session's).
    void startOver();

    const LookHistory& steps() const { return steps_; }

  private:
    std::optional<EffectLook> currentLook() const;
    AgedPhotoEffect* effectOfKind(EffectKind kind) const;
    void record(const std::string& what, const std::string& mergeKey, const std::optional<EffectLook>& look);
    void recordHeld();
    void endHold();
    void apply(const EffectLook& look);
    void changed();

    ControllerState& state_;
    LookHistory steps_;
    std::optional<EffectLook> recorded_; // the look the last step (or startOver) left
    bool applying_ = false;
    bool holding_ = false;
    std::string heldName_;               // the held control's edit, once one came
    std::optional<EffectLook> heldLook_; // the look that edit left
};
