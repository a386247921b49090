// The parameters of the two effects as the command line sees them, declared
// once: each row names the effect field, its option, its kind and range, and
// the preset record line it lives on in each effect. Options, their help
// text and the check of a record file are all driven from this table.
//
// An option is applied by rewriting its record line(s) and handing the
// record to the effect's own reader, so a value given as an option and the
// same value in a record file set the effect identically; the effects' record
// reader stays the only code that stores a parameter.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Index into the controller's effect list.
enum class TgEffectKind { Tintaglow = 0, Antique = 1 };

enum class TgParamKind {
    Fraction,  // a float, 0 to 1: one line
    Integer,   // one line
    Colour,    // #RRGGBB or #RRGGBBAA: four lines red, green, blue, alpha
    ImageName, // a bundle image name (background or border): one line
};

struct TgParameter {
    const char* field;  // the effect's field, e.g. "imageFadeOut"
    const char* option; // the option without its dashes, e.g. "fade-out"; null: records only
    TgParamKind kind;
    double min, max;   // Fraction and Integer values
    int line[2];       // first record line in Tintaglow's and Antique's record; -1 where absent
    const char* help;  // one line for --help
    const char* value; // the value's name in --help, e.g. "0..1"
};

std::span<const TgParameter> TgParameterTable();

// The row whose option is name (without dashes); null when none.
const TgParameter* TgFindParameterOption(std::string_view name);

// The record line of p in effect's record; -1 when the effect has no such field.
int TgParameterLine(const TgParameter& p, TgEffectKind effect);

// How many lines a record must have for effect to read every field from it:
// 15 for Tintaglow (its oldest record form), 25 for Antique.
size_t TgMinimumRecordLines(TgEffectKind effect);

// The record lines a value given on the command line becomes (one line, or
// four for a colour), or nothing with *reason when the value is not of p's
// kind or outside its range. ImageName values are not handled here.
std::optional<std::vector<std::string>> TgParameterLines(const TgParameter& p, std::string_view value,
                                                         std::string* reason);

// Why lines cannot be read as effect's record: too few lines, or a line that
// should hold a number and does not begin with one. Empty when they can.
std::string TgRecordProblem(TgEffectKind effect, const std::vector<std::string>& lines);

// Parses "#RRGGBB", "#RRGGBBAA" (the "#" may be left out, as a shell takes
// "#" at the start of a word for a comment) into red, green, blue, alpha.
bool TgParseColour(std::string_view text, int rgba[4]);
