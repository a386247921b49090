// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgedPhotoParameters.h"

#include "EffectColors.h"
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

using S = AgedPhotoSettings;
using T = ParameterType;

// Fills only the member that a Fraction or Choice row reads. Being constexpr, it lets the table
// below be a compile-time constant.
constexpr ParameterDefault number(float value) {
    return ParameterDefault{value, {}, nullptr};
}
constexpr ParameterDefault colour(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    return ParameterDefault{0, sx::RgbaBytes{alpha, red, green, blue}, nullptr};
}
// Keeps the pointer, not a copy, so the text must live as long as the table, as a string literal
// does. Null stands for no image.
constexpr ParameterDefault imageName(const char* name) {
    return ParameterDefault{0, {}, name};
}

// Most controls are on the main pane in both effects.
constexpr int kMainPane = 1;
constexpr int kTexturePane = 2;
constexpr int kBorderPane = 3;

// Builds a row with the range 0 to 1, on the same record line and pane in both effects; withLines
// and onPanes change a finished row where the effects differ. A null option also leaves the row
// without a value name.
constexpr EffectParameter fraction(const char* key, const char* label, float S::*field, int line,
                                   ParameterDefault tintaglow, ParameterDefault antique, const char* control,
                                   const char* option, const char* help) {
    // A row without a control gets pane 0, which hasControl takes as not shown.
    const int pane = control ? kMainPane : 0;
    return EffectParameter{key,     label,  T::Fraction, 0, 1,      field, nullptr, nullptr, nullptr,
                           {line, line}, {tintaglow, antique}, {false, false}, control, {pane, pane},
                           option, help, option ? "0..1" : nullptr};
}

// The given line is the first of four, so the tint colour at 7 fills 7 to 10 and the next row must
// start at 11. The range stays 0 to 0 because SetFromText tests no range for colours.
constexpr EffectParameter colourRow(const char* key, const char* label, sx::RgbaBytes S::*field, int line,
                                    ParameterDefault tintaglow, ParameterDefault antique, const char* control,
                                    const char* option, const char* help) {
    const int pane = control ? kMainPane : 0;
    return EffectParameter{key,     label,  T::Colour, 0, 0,      nullptr, nullptr, field, nullptr,
                           {line, line}, {tintaglow, antique}, {false, false}, control, {pane, pane},
                           option, help, option ? "#RRGGBB[AA]" : nullptr};
}

// Works on its own copy of the row and returns it, so calls can be nested in the table.
constexpr EffectParameter onPanes(EffectParameter p, int tintaglowPane, int antiquePane) {
    p.controlPane[0] = tintaglowPane;
    p.controlPane[1] = antiquePane;
    return p;
}

// A line of -1 takes the parameter out of that effect: appliesTo turns false, the record writer
// skips the row, and the lookups by key and by control no longer find it.
constexpr EffectParameter withLines(EffectParameter p, int tintaglowLine, int antiqueLine) {
    p.recordLine[0] = tintaglowLine;
    p.recordLine[1] = antiqueLine;
    return p;
}

// The kind is used as an array index, here and for the other per-effect arrays, so EffectKind's
// values must stay 0 and 1.
constexpr EffectParameter keptWhenMissingIn(EffectParameter p, EffectKind kind) {
    p.keptWhenMissing[int(kind)] = true;
    return p;
}

// In record order. Labels are the panels' and the user guide's.
constexpr EffectParameter kParameters[] = {
    fraction("strength", "Tint strength", &S::strength, 0, number(0.5f), number(0.5f), "strengthSlider",
             "strength", "how far the photograph is recoloured"),
    fraction("paperStrength", "Paper strength", &S::paperStrength, 1, number(1.0f), number(1.0f), nullptr,
             nullptr, "kept in presets only"),
    fraction("textureStrength", "Texture strength", &S::textureStrength, 2, number(0.5f), number(0.5f),
             "textureStrengthSlider", "texture-strength", "how strongly the paper texture shows"),
    fraction("imageFadeOut", "Vignette size", &S::imageFadeOut, 3, number(0.5f), number(0.5f),
             "imageFadeOutSlider", "fade-out", "size of the vignette fading the photograph out"),
    fraction("outlineStrength", "Outline strength", &S::outlineStrength, 4, number(0.25f), number(0.25f),
             nullptr, nullptr, "kept in presets only"),
    fraction("imageFade", "Photo opacity", &S::imageFade, 5, number(0.9f), number(0.75f), "imageFadeSlider",
             "image-fade", "how opaque the photograph is over the paper"),
    EffectParameter{"backGroundFileName", "Paper texture", T::ImageName, 0, 0, nullptr, nullptr, nullptr,
                    &S::backGroundFileName, {6, 6},
                    {imageName(kDefaultBackgroundName), imageName(kDefaultBackgroundName)}, {false, false},
                    "backgroundList", {kTexturePane, kTexturePane}, "background",
                    "a name from `textures` (.png may be left out), an image file (a path with a /), or "
                    "none",
                    "NAME|PATH|none"},
    colourRow("ageColor", "Tint colour", &S::ageColor, 7, colour(255, 170, 130, 0), colour(255, 125, 125, 125),
              "colorChip", "age-color", "tint of the photograph (and of plain paper)"),
    colourRow("paperColorUnused", "Unused paper colour", &S::paperColorUnused, 11, colour(255, 170, 130, 0),
              colour(255, 170, 130, 0), nullptr, nullptr, "kept in presets only"),
    keptWhenMissingIn(onPanes(colourRow("paperColor", "Paper colour", &S::paperColor, 15, colour(255, 0, 0, 0),
                                        colour(255, 0, 0, 0), "paperColorChip", "paper-color",
                                        "the paper colour chip (kept in presets only)"),
                              kBorderPane, kBorderPane),
                      EffectKind::Tintaglow),
    EffectParameter{"mergeStyle", "Photo on paper", T::Choice, 0, 1, nullptr, &S::mergeStyle, nullptr, nullptr,
                    {19, 19}, {number(0), number(1)}, {false, false}, "mergeStyleSegment", {0, kMainPane}, "merge-style",
                    "0: photograph over the paper; 1: half opacity, multiplied in", "0|1"},
    withLines(colourRow("paperAgeColor", "Paper-age colour", &S::paperAgeColor, -1, colour(255, 170, 130, 0),
                        colour(255, 170, 130, 0), "paperAgeColorChip", "paper-age-color",
                        "tint of the aged paper (antique only)"),
              -1, 20),
    withLines(fraction("paperAge", "Paper ageing", &S::paperAge, -1, number(0.5f), number(0.5f),
                       "paperAgeStrengthSlider", "paper-age", "how far the paper is aged (antique only)"),
              -1, 24),
    EffectParameter{"borderFileName", "Border", T::ImageName, 0, 0, nullptr, nullptr, nullptr,
                    &S::borderFileName, {20, 25}, {imageName(nullptr), imageName(nullptr)}, {false, false},
                    "borderList", {kBorderPane, kBorderPane}, "border",
                    "a name from `borders` (.png may be left out), an image file (a path with a /), or "
                    "none",
                    "NAME|PATH|none"},
};

// Turns the table's null into an empty optional; building a std::string from a null pointer would
// be undefined.
std::optional<std::string> nameOf(const char* name) {
    return name ? std::optional<std::string>(name) : std::nullopt;
}

// The switch on the type is what makes the access valid: a row sets one member pointer and leaves
// the other three null, and going through a null one is undefined.
void setDefault(const EffectParameter& p, EffectKind kind, AgedPhotoSettings& settings) {
    const ParameterDefault& d = p.initial[int(kind)];
    switch (p.type) {
    case T::Fraction:
        settings.*p.fraction = d.number;
        break;
    case T::Choice:
        // Choice defaults share the float member with fractions; small integers are exact in a
        // float, so Antique's 1 comes back as 1.
        settings.*p.choice = int(d.number);
        break;
    case T::Colour:
        settings.*p.colour = d.colour;
        break;
    case T::ImageName:
        settings.*p.name = nameOf(d.name);
        break;
    }
}

// Lets ReadPresetRecord carry a single field over from the current settings, picking the member
// pointer by type as setDefault does.
void copyField(const EffectParameter& p, const AgedPhotoSettings& from, AgedPhotoSettings& to) {
    switch (p.type) {
    case T::Fraction:
        to.*p.fraction = from.*p.fraction;
        break;
    case T::Choice:
        to.*p.choice = from.*p.choice;
        break;
    case T::Colour:
        to.*p.colour = from.*p.colour;
        break;
    case T::ImageName:
        to.*p.name = from.*p.name;
        break;
    }
}

// Strips spaces and tabs only, so a carriage return stays and makes a number fail isWholeNumber.
// The result points into the caller's text and copies nothing.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole text is one decimal number (what a record line holds).
bool isWholeNumber(std::string_view text, bool integer) {
    // Must come before the look at the first character, which an empty text does not have.
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') // from_chars takes no plus sign; the record reader does
        ++first;
    if (integer) {
        long long v = 0;
        const auto [ptr, ec] = std::from_chars(first, last, v);
        // Requiring the parse to end at the last character rejects "1.5" and "1x", which would
        // otherwise pass as 1. A lone "+" fails too, as nothing is left to parse.
        return ec == std::errc() && ptr == last;
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // A number too large for a double, such as 1e999, is still well formed, so it passes here and
    // is left to the range test in SetFromText. The words "inf" and "nan" do parse, which is why
    // they are ruled out separately.
    return (ec == std::errc() || ec == std::errc::result_out_of_range) && ptr == last &&
           !std::isnan(v) && !std::isinf(v);
}

// Returns -1 for a character that is no hex digit, so callers must test the sign before using the
// value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Low 8 bits: 256 stores 0, -1 stores 255.
uint8_t channelFromLine(const std::string& line) {
    // The conversion to unsigned wraps negative numbers in a defined way before the mask, so -2
    // gives 254. Values are wrapped, not clamped.
    return uint8_t(unsigned(TgReadLeadingInt(line)) & 0xFFu);
}

} // namespace

// The rows are static constants, so the span, and the pointers the Find functions return, stay
// valid for the whole run.
std::span<const EffectParameter> EffectParameters() {
    return kParameters;
}

// A key of the other effect gives null: "paperAge" is found for Antique but not for Tintaglow,
// where its record line is -1.
const EffectParameter* FindParameter(EffectKind kind, std::string_view key) {
    for (const EffectParameter& p : kParameters)
        if (p.appliesTo(kind) && key == p.key)
            return &p;
    return nullptr;
}

// hasControl must be tested first, since it also guards against comparing with a null control
// name. The merge switch has pane 0 in Tintaglow, so it is found for Antique only.
const EffectParameter* FindParameterForControl(EffectKind kind, std::string_view control) {
    for (const EffectParameter& p : kParameters)
        if (p.hasControl(kind) && control == p.control)
            return &p;
    return nullptr;
}

// Takes no kind, so "paper-age" is found even when the effect at hand is Tintaglow; appliesTo
// tells whether the row counts there. The null test comes first because preset-only rows have no
// option.
const EffectParameter* FindParameterForOption(std::string_view option) {
    for (const EffectParameter& p : kParameters)
        if (p.option && option == p.option)
            return &p;
    return nullptr;
}

// Runs over all rows, including those the effect lacks, so no field is left at the struct's zero.
AgedPhotoSettings DefaultSettings(EffectKind kind) {
    AgedPhotoSettings settings;
    for (const EffectParameter& p : kParameters)
        setDefault(p, kind, settings);
    // Tintaglow has no paper age; its fields keep the table's neutral values.
    return settings;
}

// Places each value by its line number instead of appending, so the table's line numbers alone fix
// the layout: 21 lines for Tintaglow, with the border at 20, and 26 for Antique, with the border
// at 25.
std::string WritePresetRecord(const AgedPhotoSettings& settings, EffectKind kind) {
    std::vector<std::string> lines;
    for (const EffectParameter& p : kParameters) {
        const int first = p.recordLine[int(kind)];
        // Must precede the conversions to size_t, where -1 would become a huge index.
        if (first < 0)
            continue;
        // Only ever grows, keeping the lines already filled. The paper colour, four lines from 15,
        // makes room for 19.
        if (lines.size() < size_t(first + p.lineCount()))
            lines.resize(size_t(first + p.lineCount()));
        switch (p.type) {
        case T::Fraction:
            lines[size_t(first)] = TgFormatFloat(settings.*p.fraction);
            break;
        case T::Choice:
            lines[size_t(first)] = std::to_string(settings.*p.choice);
            break;
        case T::Colour: {
            const sx::RgbaBytes c = settings.*p.colour;
            // Puts the channels in record order, alpha last. They are held as int so that they
            // print as numbers.
            const int channels[4] = {c.red, c.green, c.blue, c.alpha};
            for (int i = 0; i < 4; ++i)
                lines[size_t(first + i)] = std::to_string(channels[i]);
            break;
        }
        case T::ImageName:
            lines[size_t(first)] = (settings.*p.name).value_or("");
            break;
        }
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The separator goes before each line but the first, because SplitRecordLines would turn a
        // trailing line feed into an extra empty line.
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

// Starts from the defaults and overwrites only what the record holds, so a short record needs no
// special handling. Numbers are stored unclamped, unlike in SetFromText.
AgedPhotoSettings ReadPresetRecord(const std::vector<std::string>& lines, EffectKind kind,
                                   const AgedPhotoSettings& current) {
    AgedPhotoSettings settings = DefaultSettings(kind);
    // Here nothing is taken from the current settings, not even the other effect's fields or those
    // flagged as kept when missing.
    if (lines.empty())
        return settings;
    const auto has = [&lines](int line) { return size_t(line) < lines.size(); };
    for (const EffectParameter& p : kParameters) {
        const int first = p.recordLine[int(kind)];
        if (first < 0) {
            // Reading a Tintaglow record thus leaves the paper-age fields as the user last had
            // them in Antique's settings, if current holds them.
            copyField(p, current, settings); // another effect's field
            continue;
        }
        if (!has(first)) {
            if (p.keptWhenMissing[int(kind)])
                copyField(p, current, settings);
            continue;
        }
        const std::string& line = lines[size_t(first)];
        switch (p.type) {
        case T::Fraction:
            settings.*p.fraction = TgReadLeadingFloat(line);
            break;
        case T::Choice:
            settings.*p.choice = TgReadLeadingInt(line);
            break;
        case T::Colour: {
            // A channel the record lacks keeps its default.
            sx::RgbaBytes c = settings.*p.colour;
            uint8_t* channels[4] = {&c.red, &c.green, &c.blue, &c.alpha};
            for (int i = 0; i < 4; ++i)
                if (has(first + i))
                    *channels[i] = channelFromLine(lines[size_t(first + i)]);
            settings.*p.colour = c;
            break;
        }
        case T::ImageName:
            // Not trimmed, so a carriage return that SplitRecordLines left at the end becomes part
            // of the name.
            settings.*p.name = line;
            break;
        }
    }
    return settings;
}

// Gives one line more than there are line feeds, so the result is never empty, even for an empty
// text.
std::vector<std::string> SplitRecordLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        // May equal the text's length after a final line feed; find and substr both allow that,
        // and the next pass adds the empty last line.
        start = end + 1;
    }
}

// Stores the value without a range test, so the limits are those of the control itself. An image
// row changes nothing.
void SetFromControl(const EffectParameter& p, AgedPhotoSettings& settings, const PlatformControlValue& value) {
    switch (p.type) {
    case T::Fraction:
        settings.*p.fraction = float(value.number);
        break;
    case T::Choice:
        settings.*p.choice = int(value.number);
        break;
    case T::Colour:
        settings.*p.colour = TgBytesFromChipColor(value);
        break;
    case T::ImageName:
        break; // chosen through the image lists
    }
}

// The reverse of SetFromControl. An image row returns a default value that carries no name, since
// the lists are marked through showImageMarks.
PlatformControlValue ControlValueOf(const EffectParameter& p, const AgedPhotoSettings& settings) {
    PlatformControlValue value;
    switch (p.type) {
    case T::Fraction:
        value.number = settings.*p.fraction;
        break;
    case T::Choice:
        value.number = settings.*p.choice;
        break;
    case T::Colour:
        value = TgChipColorFromBytes(settings.*p.colour);
        break;
    case T::ImageName:
        break;
    }
    return value;
}

std::optional<sx::RgbaBytes> ParseColourText(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // Checked after the "#" is gone. An even length also guarantees that each digit read in the
    // loop has a partner.
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    // Red, green, blue, alpha. Six digits fill only the first three, so alpha stays 255: "#AA8200"
    // gives 170, 130, 0, 255.
    int rgba[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        rgba[i / 2] = high * 16 + low;
    }
    // The constructor function takes alpha first, hence the reordering.
    return sx::Rgba(uint8_t(rgba[3]), uint8_t(rgba[0]), uint8_t(rgba[1]), uint8_t(rgba[2]));
}

// On failure the settings are untouched and the reason is written, so it must not be null; on
// success the reason is left alone. The reason has no subject, so that it can follow the name of
// an option or value.
bool SetFromText(const EffectParameter& p, AgedPhotoSettings& settings, std::string_view text,
                 std::string* reason) {
    text = trimmed(text);
    switch (p.type) {
    case T::Fraction:
    case T::Choice: {
        const bool integer = p.type == T::Choice;
        if (!isWholeNumber(text, integer)) {
            *reason = integer ? "is not a whole number" : "is not a number";
            return false;
        }
        // Read exactly as a record line holding the same text.
        const float fraction = integer ? 0.0f : TgReadLeadingFloat(text);
        const int choice = integer ? TgReadLeadingInt(text) : 0;
        // One double serves both types, so a single range test does; int and float both convert to
        // it exactly. The limits themselves are accepted.
        const double value = integer ? double(choice) : double(fraction);
        if (value < p.min || value > p.max) {
            char range[64];
            std::snprintf(range, sizeof range, "is outside %g to %g", double(p.min), double(p.max));
            *reason = range;
            return false;
        }
        if (integer)
            settings.*p.choice = choice;
        else
            settings.*p.fraction = fraction;
        return true;
    }
    case T::Colour:
        if (const auto c = ParseColourText(text)) {
            settings.*p.colour = *c;
            return true;
        }
        *reason = "is not a colour #RRGGBB or #RRGGBBAA";
        return false;
    case T::ImageName:
        break;
    }
    *reason = "is not a value of this kind";
    return false;
}

// Prints all rows whatever the effect, so Tintaglow's settings show the paper-age fields too.
std::ostream& operator<<(std::ostream& out, const AgedPhotoSettings& settings) {
    bool first = true;
    for (const EffectParameter& p : kParameters) {
        out << (first ? "" : " ") << p.key << '=';
        first = false;
        switch (p.type) {
        case T::Fraction:
            out << TgFormatFloat(settings.*p.fraction);
            break;
        case T::Choice:
            out << settings.*p.choice;
            break;
        case T::Colour: {
            const sx::RgbaBytes c = settings.*p.colour;
            char hex[16];
            // Alpha comes last, the order ParseColourText reads, so a printed colour such as
            // #AA8200FF can be given back as an option's value.
            std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", c.red, c.green, c.blue, c.alpha);
            out << hex;
            break;
        }
        case T::ImageName:
            // The quotes tell a file actually called none from the absence of an image.
            out << (settings.*p.name ? '"' + *(settings.*p.name) + '"' : std::string("none"));
            break;
        }
    }
    return out;
}
