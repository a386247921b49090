// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of both effects, declared once. Each row names a field of
// AgedPhotoSettings with its type, range, per-effect default and record
// line, the panel control bound to it, and its command-line option with
// help. Everything that touches a parameter by kind rather than by meaning
// is driven from here: defaults and reset, the preset record's reader and
// writer, the panels' bindings (both ways), the command line's options,
// help and validation, and the user guide's option table.
//
// Adding a parameter is one row here plus its use in the render
// (AgedPhotoEffect::renderLook).
//
// Record lines: 0-19 are the same in both effects; Antique adds its paper
// age at 20-24; the border name is the last line (20 or 25). A number line
// reads its longest leading decimal part (0 when none), a colour is four
// lines red, green, blue, alpha (each the low 8 bits of an integer), a name
// line is taken whole; a line the record lacks gives the field its default.
#pragma once

#include "AgedPhotoSettings.h"
#include "PlatformServices.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The default background texture of both effects.
inline constexpr const char* kDefaultBackgroundName = "grunge-02.jpg";

enum class ParameterType {
    Fraction,  // a float, 0 to 1 by design: one record line, a slider
    Choice,    // a small integer: one line, a segmented switch
    Colour,    // four lines, a colour chip; #RRGGBB[AA] on the command line
    ImageName, // a bundle image name or none: one line, a thumbnail list
};

// A field's default, whichever its type.
struct ParameterDefault {
    float number = 0;
    sx::RgbaBytes colour{};
    const char* name = nullptr; // ImageName: null is none
};

struct EffectParameter {
    const char* key;   // the settings field, e.g. "imageFadeOut"
    const char* label; // what the user knows it by, e.g. "Vignette size"
    ParameterType type;
    float min, max; // Fraction and Choice

    // The field it lives in: the one member pointer of its type.
    float AgedPhotoSettings::*fraction;
    int AgedPhotoSettings::*choice;
    sx::RgbaBytes AgedPhotoSettings::*colour;
    std::optional<std::string> AgedPhotoSettings::*name;

    int recordLine[2];           // first record line, by EffectKind; -1: not a parameter of that effect
    ParameterDefault initial[2]; // by EffectKind
    // Tintaglow's oldest records (15 lines) end before the paper colour: a
    // field flagged here keeps its current value when its line is missing.
    bool keptWhenMissing[2];

    const char* control;   // the panel control it binds to; null: none (records only)
    int controlPane[2];    // by EffectKind: the pane showing the control, 1 (main) to 3; 0: none
    const char* option;    // the command-line option without dashes; null: records only
    const char* help;      // one line for --help
    const char* valueName; // the value in --help, e.g. "0..1"

    bool appliesTo(EffectKind kind) const { return recordLine[int(kind)] >= 0; }
    bool hasControl(EffectKind kind) const { return appliesTo(kind) && control && controlPane[int(kind)] > 0; }
    int lineCount() const { return type == ParameterType::Colour ? 4 : 1; }
};

// Every row, in record order.
std::span<const EffectParameter> EffectParameters();

// The row of a field (by key), a panel control or a command-line option
// (without dashes) that kind has; null when none.
const EffectParameter* FindParameter(EffectKind kind, std::string_view key);
const EffectParameter* FindParameterForControl(EffectKind kind, std::string_view control);
const EffectParameter* FindParameterForOption(std::string_view option);

// Every field at kind's default. The default background is named; no border.
AgedPhotoSettings DefaultSettings(EffectKind kind);

// The record of kind for these settings: one value per line joined by line
// feeds, none after the last. Floats as "%.7g".
std::string WritePresetRecord(const AgedPhotoSettings& settings, EffectKind kind);

// The settings a record's lines give, starting from `current` only for the
// fields the table keeps when missing. Never fails: what a line lacks reads
// as described above. An empty record gives the defaults.
AgedPhotoSettings ReadPresetRecord(const std::vector<std::string>& lines, EffectKind kind,
                                   const AgedPhotoSettings& current);

// A record's lines as it was written: split at every line feed, so a final
// line feed gives an empty last line and carriage returns stay in their lines.
std::vector<std::string> SplitRecordLines(std::string_view text);

// A control's value stored in its field (Fraction: the slider's value,
// Choice: the switch's index truncated, Colour: the chip's colour).
void SetFromControl(const EffectParameter& p, AgedPhotoSettings& settings, const PlatformControlValue& value);
// The control value that shows the field.
PlatformControlValue ControlValueOf(const EffectParameter& p, const AgedPhotoSettings& settings);

// A value typed on the command line stored in its field: a number of the
// row's type within its range, or a colour #RRGGBB / #RRGGBBAA (the "#" may
// be left out). False with the reason (e.g. "is outside 0 to 1") when it is
// not one; ImageName rows are resolved by the caller.
bool SetFromText(const EffectParameter& p, AgedPhotoSettings& settings, std::string_view text,
                 std::string* reason);

// "#RRGGBB" or "#RRGGBBAA", "#" optional, into a colour (alpha 255 when absent).
std::optional<sx::RgbaBytes> ParseColourText(std::string_view text);
