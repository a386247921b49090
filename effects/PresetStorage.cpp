// Preset storage: filled in by the presets work.
#include "GenericEffectController.h"

void GenericEffectController::deleteEffectPreset(const std::string&) {}
void GenericEffectController::saveEffectPreset(const std::string&) {}
void GenericEffectController::loadEffectPreset(const std::string&) {}
std::string GenericEffectController::loadThumbImage(const std::string&) {
    return {};
}
std::vector<std::string> GenericEffectController::listEffectPresets() {
    return {};
}
std::string GenericEffectController::getBaseFolder() {
    return {};
}
void GenericEffectController::duplicatePresets() {}
