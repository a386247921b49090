/*
 * Describes the effects' parameters in one constant table and uses it to turn option text into
 * preset record lines and to check whole records. An option's name leads to its row,
 * TgParameterLines validates the text and returns the line or lines to store, and TgParameterLine
 * says where they start in the chosen effect's record. TgRecordProblem walks the same rows, so a
 * changed line number affects both uses. Rows are handed out as pointers or a span into the table,
 * which lives as long as the program.
 */
#include "ParameterTable.h"

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using K = TgParamKind;

// Record lines: 0-19 are the same in both effects; Antique adds its paper
// age at 20-24, and the border name is always the last line (20 or 25).
// Slider values are 0..1 by design; the merge style is a two-way switch.
constexpr TgParameter kTable[] = {
    {"strength", "strength", K::Fraction, 0, 1, {0, 0}, "how far the photograph is recoloured", "0..1"},
    {"paperStrength", nullptr, K::Fraction, 0, 1, {1, 1}, "", ""},
    {"textureStrength",
     "texture-strength",
     K::Fraction,
     0,
     1,
     {2, 2},
     "how strongly the paper texture shows",
     "0..1"},
    {"imageFadeOut",
     "fade-out",
     K::Fraction,
     0,
     1,
     {3, 3},
     "size of the vignette fading the photograph out",
     "0..1"},
    {"outlineStrength", nullptr, K::Fraction, 0, 1, {4, 4}, "", ""},
    {"imageFade",
     "image-fade",
     K::Fraction,
     0,
     1,
     {5, 5},
     "how opaque the photograph is over the paper",
     "0..1"},
    {"backGroundFileName",
     "background",
     K::ImageName,
     0,
     0,
     {6, 6},
     "paper texture: a name from `textures` (.png may be left out), an image file (a path with a /), or none",
     "NAME|PATH|none"},
    {"ageColor",
     "age-color",
     K::Colour,
     0,
     0,
     {7, 7},
     "tint of the photograph (and of plain paper)",
     "#RRGGBB[AA]"},
    {"paperColorUnused", nullptr, K::Colour, 0, 0, {11, 11}, "", ""},
    {"paperColor",
     "paper-color",
     K::Colour,
     0,
     0,
     {15, 15},
     "the paper colour chip (kept in presets only)",
     "#RRGGBB[AA]"},
    {"mergeStyle",
     "merge-style",
     K::Integer,
     0,
     1,
     {19, 19},
     "0: photograph over the paper; 1: half opacity, multiplied in",
     "0|1"},
    {"paperAgeColor",
     "paper-age-color",
     K::Colour,
     0,
     0,
     {-1, 20},
     "tint of the aged paper (antique only)",
     "#RRGGBB[AA]"},
    {"paperAge",
     "paper-age",
     K::Fraction,
     0,
     1,
     {-1, 24},
     "how far the paper is aged (antique only)",
     "0..1"},
    {"borderFileName",
     "border",
     K::ImageName,
     0,
     0,
     {20, 25},
     "border: a name from `borders` (.png may be left out), an image file (a path with a /), or none",
     "NAME|PATH|none"},
};

// Returns a view into the caller's text, so that text must outlive the result. Only spaces and
// tabs go; a line break stays and makes a number or colour fail to parse.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole text is one decimal number (what a record line holds).
bool isWholeNumber(std::string_view text, bool integer) {
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') // from_chars takes no plus sign; the record reader does
        ++first;
    if (integer) {
        long long v = 0;
        const auto [ptr, ec] = std::from_chars(first, last, v);
        // Reaching last refuses trailing text such as "1x", and ec refuses a number too large for
        // the type.
        return ec == std::errc() && ptr == last;
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // from_chars also accepts "inf" and "nan". A NaN must be stopped here, because both
    // comparisons of a later range check would be false for it.
    return ec == std::errc() && ptr == last && std::isfinite(v);
}

// The record reader's notion of "begins with a number".
bool beginsWithNumber(std::string_view line) {
    // Looser than isWholeNumber: "12abc" and "-.5" pass because only the start counts, while an
    // empty line or a lone sign fails.
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
        ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        ++i;
    if (i < line.size() && line[i] == '.')
        ++i;
    return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string formatRange(double min, double max) {
    char text[64];
    std::snprintf(text, sizeof text, "%g to %g", min, max);
    return text;
}

} // namespace

std::span<const TgParameter> TgParameterTable() {
    return kTable;
}

const TgParameter* TgFindParameterOption(std::string_view name) {
    // Rows without an option are passed over before the comparison, since a string_view cannot be
    // compared with a null pointer.
    for (const TgParameter& p : kTable)
        if (p.option && name == p.option)
            return &p;
    return nullptr;
}

int TgParameterLine(const TgParameter& p, TgEffectKind effect) {
    // The enum's value is the index, so its values must stay in step with the two entries of each
    // row's line array.
    return p.line[int(effect)];
}

size_t TgMinimumRecordLines(TgEffectKind effect) {
    // Tintaglow's 15 lines are 0 to 14, so paperColor, mergeStyle and borderFileName may be
    // absent. Antique's 25 are 0 to 24, which leaves only the border name optional.
    return effect == TgEffectKind::Tintaglow ? 15 : 25;
}

bool TgParseColour(std::string_view text, int rgba[4]) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return false;
    // Six digits leave alpha at 255; eight overwrite it in the last round of the loop.
    rgba[3] = 255;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "#FF8000" gives 255, 128, 0 and alpha 255, the 128 being 8 * 16 + 0. A bad digit later
        // in the text leaves earlier channels already written, so rgba counts only when the result
        // is true.
        rgba[i / 2] = high * 16 + low;
    }
    return true;
}

std::optional<std::vector<std::string>> TgParameterLines(const TgParameter& p, std::string_view value,
                                                         std::string* reason) {
    value = trimmed(value);
    switch (p.kind) {
    case K::Fraction:
    case K::Integer: {
        const bool integer = p.kind == K::Integer;
        if (!isWholeNumber(value, integer)) {
            *reason = integer ? "is not a whole number" : "is not a number";
            return std::nullopt;
        }
        // Checked as the effect will read it.
        const double number = integer ? double(TgReadLeadingInt(value)) : double(TgReadLeadingFloat(value));
        // Both ends are allowed, so 0 and 1 pass for a fraction. Failures write through reason
        // without a test, so the caller must supply a string.
        if (number < p.min || number > p.max) {
            *reason = "is outside " + formatRange(p.min, p.max);
            return std::nullopt;
        }
        // The text itself, so the effect reads exactly what a record holding it gives.
        return std::vector<std::string>{std::string(value)};
    }
    case K::Colour: {
        int rgba[4];
        if (!TgParseColour(value, rgba)) {
            *reason = "is not a colour #RRGGBB or #RRGGBBAA";
            return std::nullopt;
        }
        // One line per channel in record order: "#FF800040" becomes "255", "128", "0" and "64".
        std::vector<std::string> lines;
        for (const int channel : rgba)
            lines.push_back(std::to_string(channel));
        return lines;
    }
    // Image names drop to the refusal below, so a caller has to deal with them before coming here.
    case K::ImageName:
        break;
    }
    *reason = "is not a value of this kind";
    return std::nullopt;
}

std::string TgRecordProblem(TgEffectKind effect, const std::vector<std::string>& lines) {
    const size_t minimum = TgMinimumRecordLines(effect);
    if (lines.size() < minimum)
        return "it has " + std::to_string(lines.size()) + " lines; a record of this effect has at least " +
               std::to_string(minimum);
    for (const TgParameter& p : kTable) {
        const int first = TgParameterLine(p, effect);
        // A negative line means this effect lacks the field, and image names are text, so neither
        // has a number to check.
        if (first < 0 || p.kind == K::ImageName)
            continue;
        const int count = p.kind == K::Colour ? 4 : 1;
        for (int line = first; line < first + count && size_t(line) < lines.size(); ++line)
            if (!beginsWithNumber(lines[size_t(line)]))
                return "line " + std::to_string(line + 1) + " (" + p.field + ") is not a number";
    }
    return {};
}
