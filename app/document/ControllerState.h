// SPDX-License-Identifier: GPL-3.0-or-later
// What the application controller's parts share: the document, the host
// and platform they reach the world through, whether an export is in
// progress, and the token that deferred steps watch. The controller owns it;
// each part holds a reference.
#pragma once

#include "ApplicationHost.h"
#include "PlatformServices.h"
#include "TgDocument.h"

#include <memory>
#include <utility>

struct ControllerState {
    ControllerState(ApplicationHost& h, PlatformServices& p) : host(h), platform(p) {}
    ControllerState(const ControllerState&) = delete;
    ControllerState& operator=(const ControllerState&) = delete;

    // The current effect, or null when the index is outside the list.
    GenericEffectController* currentEffect() const {
        if (doc.currentEffect < 0 || size_t(doc.currentEffect) >= doc.effects.size())
            return nullptr;
        return doc.effects[size_t(doc.currentEffect)].get();
    }

    // Runs operation after the delay on the main thread, unless the
    // controller is gone by then.
    template <class Operation> void defer(double seconds, Operation operation) {
        platform.performAfterDelay(seconds, watched(std::move(operation)));
    }
    // The same at the main loop's next turn.
    template <class Operation> void onMainThread(Operation operation) {
        platform.performOnMainThread(watched(std::move(operation)));
    }

    ApplicationHost& host;
    PlatformServices& platform;
    TgDocument doc;
    bool exporting = false;
    // A preview render fell due during the export; it runs when the export ends.
    bool redrawAfterExport = false;
    // Watched by deferred steps: gone with the controller.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

  private:
    template <class Operation> auto watched(Operation operation) {
        std::weak_ptr<int> token = alive;
        return [token, operation = std::move(operation)] {
            if (token.lock())
                operation();
        };
    }
};
