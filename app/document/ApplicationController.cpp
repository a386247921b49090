// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, start-up and the wiring of the controller's parts.
#include "ApplicationController.h"

#include "Antique.h"
#include "Tintaglow.h"

namespace {
// Builds the parts around one shared state, hands them the effects and starts the first pane. The
// effects live in state_.doc but report to renderer_, so the constructor links the two and the
// destructor unlinks them.
constexpr double kDeferredDelay = 0.125;

ApplicationController::EffectList MakeDefaultEffects() {
    ApplicationController::EffectList effects;
    effects.push_back(std::make_unique<Tintaglow>());
    effects.push_back(std::make_unique<Antique>());
    return effects;
}
} // namespace

ApplicationController::ApplicationController(ApplicationHost& host, PlatformServices& platform)
    : ApplicationController(host, platform, MakeDefaultEffects()) {}

ApplicationController::ApplicationController(ApplicationHost& host, PlatformServices& platform,
                                             EffectList effects)
    : state_(host, platform), history_(state_), panes_(state_, history_), renderer_(state_, panes_, history_),
      intake_(state_, renderer_, panes_, history_), exporter_(state_, renderer_, panes_) {
    state_.doc.effects = std::move(effects);
    for (auto& effect : state_.doc.effects)
        effect->setDelegate(&renderer_);
    // A loop of its own, so all effects have their delegate before the first one installs presets.
    for (auto& effect : state_.doc.effects)
        effect->duplicatePresets();
    // Comes last, so the history begins with the effects in place and their setup is not a step to
    // undo.
    history_.startOver();
}

// Members go in reverse order, so renderer_ is destroyed before the effects in state_; clearing
// the delegate keeps them from holding a dangling pointer in between.
ApplicationController::~ApplicationController() {
    for (auto& effect : state_.doc.effects)
        effect->setDelegate(nullptr);
}

void ApplicationController::applicationDidFinishLaunching() {
    renderer_.setActiveEffect(renderer_.currentEffectController());
    state_.defer(kDeferredDelay, [this] { panes_.effectPresetsButton(); });
    state_.platform.setColorPanelContinuous(false);
}
