// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditHistory.h"

#include "AgedPhotoEffect.h"

EditHistory::EditHistory(ControllerState& state) : state_(state) {}

// The cast also fails on a null pointer, so an index outside the list and an effect of another
// type both give no look, which record() then ignores.
std::optional<EffectLook> EditHistory::currentLook() const {
    const auto* effect = dynamic_cast<const AgedPhotoEffect*>(state_.currentEffect());
    if (!effect)
        return std::nullopt;
    return EffectLook{effect->kind(), effect->settings};
}

AgedPhotoEffect* EditHistory::effectOfKind(EffectKind kind) const {
    for (const auto& effect : state_.doc.effects)
        if (auto* aged = dynamic_cast<AgedPhotoEffect*>(effect.get()); aged && aged->kind() == kind)
            return aged;
    return nullptr;
}

void EditHistory::edited(const std::string& what, const std::string& mergeKey) {
    // Restoring a look can make the effect report its own change; letting that through would push
    // a new step and drop the ones left to redo.
    if (applying_)
        return;
    if (holding_) {
        if (heldName_.empty() || heldName_ == what) {
            heldName_ = what;
            // Each report overwrites the last, so a drag from 10 through 12 to 14 ends as one step
            // from recorded_ (10) to 14.
            heldLook_ = currentLook();
            return;
        }
        // Something else changed while the control was held (a key of the
        // menu): the held part before it is a step of its own.
        recordHeld();
    }
    // During a hold the key is dropped, so this step cannot merge with a neighbour.
    record(what, holding_ ? std::string() : mergeKey, currentLook());
}

void EditHistory::record(const std::string& what, const std::string& mergeKey,
                         const std::optional<EffectLook>& look) {
    if (!look || look == recorded_)
        return;
    // With no look recorded yet there is no "before" for a step, so this look only becomes the
    // starting point.
    if (recorded_)
        steps_.push(LookStep{what, *recorded_, *look, mergeKey, state_.platform.now()});
    recorded_ = look;
    changed();
}

void EditHistory::hold() {
    recordHeld();
    holding_ = true;
}

void EditHistory::release() {
    endHold();
}

void EditHistory::endHold() {
    recordHeld();
    holding_ = false;
}

void EditHistory::recordHeld() {
    if (heldName_.empty())
        return;
    // An empty heldName_ means nothing is held, and a moved-from string has no guaranteed content,
    // hence the explicit clear.
    const std::string name = std::move(heldName_);
    heldName_.clear();
    record(name, {}, heldLook_);
}

void EditHistory::undo() {
    if (state_.exporting)
        return;
    // The held edit becomes a step first, so undo takes back that very edit.
    endHold();
    if (const std::optional<EffectLook> look = steps_.undo())
        apply(*look);
}

void EditHistory::redo() {
    if (state_.exporting)
        return;
    // If the held edit changed the look, recording it drops the undone steps and redo finds
    // nothing.
    endHold();
    if (const std::optional<EffectLook> look = steps_.redo())
        apply(*look);
}

void EditHistory::apply(const EffectLook& look) {
    AgedPhotoEffect* effect = effectOfKind(look.kind);
    if (effect) {
        applying_ = true;
        effect->restoreSettings(look.settings);
        if (state_.currentEffect() != effect)
            effect->setActiveEffect();
        effect->render();
        applying_ = false;
    }
    // Read back instead of copied from look: when no effect of that kind exists, the next step
    // must still start from what is current.
    recorded_ = currentLook();
    changed();
}

void EditHistory::startOver() {
    steps_.clear();
    holding_ = false;
    heldName_.clear();
    heldLook_.reset();
    recorded_ = currentLook();
    changed();
}

void EditHistory::changed() {
    state_.host.historyChanged();
}
