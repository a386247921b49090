// SPDX-License-Identifier: GPL-3.0-or-later
// info --json and presets --json: valid JSON whatever bytes the names hold,
// and values a script can use - a preset's parameters render as the preset.
#include "AgedPhotoParameters.h"
#include "CliTestSupport.h"
#include "Json.h"
#include "JsonCheck.h"

#include <cmath>

namespace {

TEST(JsonString, EscapesWhatJsonAndATerminalWouldNotTake) {
    struct Case {
        std::string text;
        std::string json;
        bool utf8; // the text is valid UTF-8, so it reads back whole
    };
    const Case cases[] = {
        {"plain", "\"plain\"", true},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\"", true},
        {"1\n2\t3\r", "\"1\\n2\\t3\\r\"", true},
        {std::string("nul\0\x01\x1b[31m\x7f", 11), "\"nul\\u0000\\u0001\\u001b[31m\\u007f\"", true},
        {"csi\xC2\x9B"
         "2J",
         "\"csi\\u009b2J\"", true}, // C1 control
        {"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80\"", true},
        {"bad\xFF", "\"bad\xEF\xBF\xBD\"", false},                           // not UTF-8 at all
        {"\x80x", "\"\xEF\xBF\xBDx\"", false},                               // a lone continuation byte
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", false},                 // an overlong slash
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", false}, // a surrogate
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\"", false},           // a sequence cut short
    };
    for (const Case& c : cases) {
        const std::string json = TgJsonString(c.text);
        EXPECT_EQ(json, c.json);
        std::string error;
        const std::optional<JsonValue> back = ParseJson(json, &error);
        ASSERT_TRUE(back) << json << ": " << error;
        if (c.utf8) {
            EXPECT_EQ(back->text, c.text);
        }
    }
}

TEST(JsonWriter, IndentsNestedValuesAndKeepsEmptyOnesShort) {
    TgJsonWriter json;
    json.beginObject();
    json.key("empty list");
    json.beginArray();
    json.endArray();
    json.key("empty object");
    json.beginObject();
    json.endObject();
    json.key("values");
    json.beginArray();
    json.integer(-3);
    json.number(0.85f);
    json.number(std::nanf(""));
    json.boolean(true);
    json.null();
    json.string("x");
    json.endArray();
    json.endObject();
    EXPECT_EQ(json.text(), "{\n"
                           "  \"empty list\": [],\n"
                           "  \"empty object\": {},\n"
                           "  \"values\": [\n"
                           "    -3,\n"
                           "    0.85,\n"
                           "    null,\n"
                           "    true,\n"
                           "    null,\n"
                           "    \"x\"\n"
                           "  ]\n"
                           "}\n");
}

JsonValue parsed(const std::string& text) {
    std::string error;
    std::optional<JsonValue> value = ParseJson(text, &error);
    EXPECT_TRUE(value) << error << "\n" << text;
    return value.value_or(JsonValue{});
}

TEST_F(CliTest, InfoJsonHasAnEntryPerFile) {
    writePhoto("photo.jpg", 64, 48);
    // A name that is not text: a control character and a byte that is not UTF-8.
    const std::string odd = "odd\x1b\xFF.png";
    writePhoto(odd, 10, 20);
    ASSERT_TRUE(sx::WriteFileAtomically(path("notes.txt"), std::string("not a picture")));

    const CliResult r = run({"info", "--json", "photo.jpg", odd, "notes.txt"});
    EXPECT_EQ(r.status, 1); // one could not be opened
    EXPECT_NE(r.err.find("notes.txt: cannot be opened"), std::string::npos) << r.err;
    const JsonValue files = parsed(r.out);
    ASSERT_EQ(files.kind, JsonValue::Kind::Array);
    ASSERT_EQ(files.items.size(), 3u);

    const JsonValue& photo = files.items[0];
    EXPECT_EQ(photo.get("file")->text, "photo.jpg");
    EXPECT_EQ(photo.get("format")->text, "JPEG");
    EXPECT_EQ(photo.get("width")->number, 64);
    EXPECT_EQ(photo.get("height")->number, 48);
    EXPECT_EQ(photo.get("orientation")->number, 1);
    ASSERT_EQ(photo.get("colorProfile")->kind, JsonValue::Kind::Object);
    EXPECT_EQ(photo.get("colorProfile")->get("name")->text, "sRGB built-in");
    EXPECT_TRUE(photo.get("colorProfile")->get("convertedToSrgb")->boolean);
    EXPECT_FALSE(photo.get("hasAlpha")->boolean);
    EXPECT_EQ(photo.get("error"), nullptr);

    EXPECT_EQ(files.items[1].get("file")->text, "odd\x1b\xEF\xBF\xBD.png");
    EXPECT_EQ(files.items[1].get("width")->number, 10);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos); // escaped, never raw

    EXPECT_EQ(files.items[2].get("file")->text, "notes.txt");
    EXPECT_EQ(files.items[2].get("error")->text, "not a supported image format");
    EXPECT_EQ(files.items[2].get("format"), nullptr);
}

// The option value that sets a parameter as presets --json gives it:
// numbers as written, colours and names as they are, none for null.
std::string optionValue(const JsonValue& value) {
    return value.kind == JsonValue::Kind::Null ? "none" : value.text;
}

TEST_F(CliTest, PresetsJsonGivesValuesThatRenderAsThePreset) {
    // A preset whose name is not text, and one of each effect shipped.
    const std::string odd = "Odd \"one\"\x01\xFF";
    ASSERT_EQ(
        run({"save-preset", "--effect", "antique", odd, "--strength", "0.3", "--border", "none"}).status, 0);
    const CliResult r = run({"presets", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const JsonValue effects = parsed(r.out);
    ASSERT_EQ(effects.items.size(), 2u);
    EXPECT_EQ(effects.items[0].get("effect")->text, "tintaglow");
    EXPECT_EQ(effects.items[1].get("effect")->text, "antique");
    EXPECT_EQ(effects.items[1].get("name")->text, "Antique Photo");

    // Every row of the table the effect has, and no other.
    for (const EffectKind kind : {EffectKind::Tintaglow, EffectKind::Antique}) {
        const JsonValue& presets = *effects.items[size_t(kind)].get("presets");
        ASSERT_FALSE(presets.items.empty());
        for (const JsonValue& preset : presets.items) {
            const JsonValue* parameters = preset.get("parameters");
            ASSERT_NE(parameters, nullptr) << preset.get("name")->text;
            size_t rows = 0;
            for (const EffectParameter& p : EffectParameters())
                if (p.appliesTo(kind)) {
                    ++rows;
                    EXPECT_NE(parameters->get(p.key), nullptr) << p.key;
                }
            EXPECT_EQ(parameters->members.size(), rows);
        }
    }
    const JsonValue& antique = *effects.items[1].get("presets");
    const JsonValue* saved = nullptr;
    for (const JsonValue& preset : antique.items)
        if (preset.get("name")->text == "Odd \"one\"\x01\xEF\xBF\xBD")
            saved = &preset;
    ASSERT_NE(saved, nullptr) << r.out;
    EXPECT_EQ(saved->get("parameters")->get("strength")->text, "0.3");
    EXPECT_EQ(saved->get("border")->kind, JsonValue::Kind::Null);

    // A shipped preset's values as options render what the preset renders.
    writePhoto("p.png", 64, 48);
    const JsonValue& shipped = antique.items.front();
    ASSERT_EQ(shipped.get("error"), nullptr);
    std::vector<std::string> args = {"render", "--effect", "antique", "p.png", "-o", "options.png"};
    for (const auto& [key, value] : shipped.get("parameters")->members) {
        const EffectParameter* p = FindParameter(EffectKind::Antique, key);
        ASSERT_NE(p, nullptr) << key;
        if (p->option)
            args.insert(args.end(), {std::string("--") + p->option, optionValue(value)});
    }
    ASSERT_EQ(run(args).status, 0);
    const std::string name = shipped.get("name")->text;
    ASSERT_EQ(run({"render", "--effect", "antique", "--preset", name, "p.png", "-o", "preset.png"}).status,
              0);
    EXPECT_FALSE(bytes("preset.png").empty());
    EXPECT_EQ(bytes("options.png"), bytes("preset.png")) << name;
}

} // namespace
