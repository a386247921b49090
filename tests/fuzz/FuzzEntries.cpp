// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzEntries.h"

#include "Antique.h"
#include "HeadlessPlatform.h"
#include "SxEllipse.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "SxImageResource.h"
#include "SxMetadata.h"
#include "SxRaster.h"
#include "SxResourceScramble.h"
#include "Tintaglow.h"
#include "UserDefaultsStore.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

namespace {

// ---- Scratch folder: the surfaces that read files get their input there.

class Scratch {
  public:
    Scratch() {
        std::string templ = "/tmp/tg-fuzz-XXXXXX";
        if (::mkdtemp(templ.data()))
            root_ = templ;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    const std::string& root() const { return root_; }

    // Plain write (no atomic replacement needed, and it is much faster).
    bool write(const std::string& name, const uint8_t* data, size_t size) const {
        std::FILE* f = std::fopen((root_ + "/" + name).c_str(), "wb");
        if (!f)
            return false;
        const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
        return std::fclose(f) == 0 && ok;
    }

  private:
    std::string root_;
};

const Scratch& scratch() {
    static Scratch s;
    return s;
}

// ---- Decoding

// What every decode must give: a buffer; 0 x 0 with a reason, or a whole
// picture within the pixel limit without one; colours premultiplied, so
// none exceeds its alpha.
std::string checkDecoded(const sx::ImageRgbaBytes* img, const sx::DecodeInfo& info) {
    if (!img)
        return "decoder returned null";
    if (img->width == 0 || img->height == 0) {
        if (img->width != 0 || img->height != 0)
            return "refusal with a half-empty buffer";
        if (info.reason.empty())
            return "refused without a reason";
        return {};
    }
    if (img->width < 0 || img->height < 0)
        return "negative size";
    if (!info.reason.empty())
        return "decoded, yet a reason is given: " + info.reason;
    if (info.width != img->width || info.height != img->height)
        return "reported size differs from the buffer";
    if (img->pixelCount() > kTgFuzzPixelLimit)
        return "decoded over the pixel limit";
    if (!img->pixels)
        return "decoded without pixels";
    const sx::RgbaBytes* p = img->pixels;
    for (size_t i = 0, n = img->pixelCount(); i < n; ++i)
        if (p[i].red > p[i].alpha || p[i].green > p[i].alpha || p[i].blue > p[i].alpha)
            return "colour above its alpha at pixel " + std::to_string(i);
    return {};
}

std::string decodeSniffed(const uint8_t* data, size_t size) {
    sx::SetDecodePixelLimit(kTgFuzzPixelLimit);
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> img(sx::DecodeImageBytes(data, size, &info));
    return checkDecoded(img.get(), info);
}

// One format's decoder without the sniffing, so that no input is spent on
// the magic bytes; then the same finishing sx::DecodeImageBytes does.
template <bool (*Decode)(const uint8_t*, size_t, sx::Raster&)>
std::string decodeAs(const uint8_t* data, size_t size) {
    sx::SetDecodePixelLimit(kTgFuzzPixelLimit);
    sx::Raster raster;
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> img;
    try {
        if (!Decode(data, size, raster))
            return raster.reason.empty() ? "refused without a reason" : std::string();
        img.reset(sx::RasterFinish(raster, &info));
    } catch (const std::bad_alloc&) {
        return {}; // sx::DecodeImageBytes turns this into a refusal
    }
    if (img) {
        info.width = img->width;
        info.height = img->height;
        if (img->pixelCount() == 0)
            return "decoded to an empty buffer";
    }
    return checkDecoded(img.get(), info);
}

std::string exifOrientation(const uint8_t* data, size_t size) {
    const int o = sx::ExifOrientation(data, size);
    return o >= 1 && o <= 8 ? std::string() : "orientation " + std::to_string(o) + " out of 1..8";
}

// ---- Photo information: read from any file (exiv2 on hostile input), then,
// when something is carried, written into a small JPEG, PNG and TIFF; each
// must take it and still hold the same picture.

std::string readAndEmbedMetadata(const uint8_t* data, size_t size) {
    const sx::PhotoMetadata metadata = sx::ReadPhotoMetadata(data, size);
    if (metadata.empty())
        return {};
    sx::ImageRgbaBytes picture(6, 4);
    sx::ImageFill(&picture, sx::Rgba(255, 90, 140, 200));
    for (const char* extension : {"jpg", "png", "tif"}) {
        const std::string plain = scratch().root() + "/plain." + extension;
        if (scratch().root().empty() || !sx::ImageSaveToFile(&picture, plain))
            return "cannot write the scratch file";
        std::string file = sx::ReadFile(plain).value_or("");
        std::string written, reason;
        if (!sx::EmbedPhotoMetadata(
                file.data(), file.size(), metadata, picture.width, picture.height,
                [&](const void* bytes, size_t n, std::string*) {
                    written.assign(static_cast<const char*>(bytes), n);
                    return true;
                },
                &reason))
            return std::string("carried information not written into ") + extension + ": " + reason;
        std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageBytes(written.data(), written.size()));
        std::unique_ptr<sx::ImageRgbaBytes> before(sx::DecodeImageFile(plain));
        if (!back || !before || back->width != before->width || back->height != before->height ||
            std::memcmp(back->pixels, before->pixels, before->pixelCount() * sizeof(sx::RgbaBytes)) != 0)
            return std::string("the ") + extension + " holds another picture with the information in it";
    }
    return {};
}

// ---- Resource loader: the file is read from disk; plain bytes first, then
// shifted back by the scramble amount. The result must be exactly what
// decoding the two forms directly gives.

bool samePixels(const sx::ImageRgbaBytes& a, const sx::ImageRgbaBytes& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, a.pixelCount() * sizeof(sx::RgbaBytes)) == 0;
}

std::string loadResource(const uint8_t* data, size_t size) {
    sx::SetDecodePixelLimit(kTgFuzzPixelLimit);
    if (scratch().root().empty() || !scratch().write("resource.img", data, size))
        return "cannot write the scratch file";
    std::unique_ptr<sx::ImageRgbaBytes> loaded(sx::LoadImageResource(scratch().root() + "/resource.img"));

    std::unique_ptr<sx::ImageRgbaBytes> expected(sx::DecodeImageBytes(data, size));
    if (!expected || expected->pixelCount() == 0) {
        std::string shifted(reinterpret_cast<const char*>(data), size);
        for (char& c : shifted)
            c = char(uint8_t(c) - sx::ResourceScrambleShift);
        expected.reset(sx::DecodeImageBytes(shifted.data(), shifted.size()));
    }
    const bool decodes = expected && expected->pixelCount() > 0;
    if (!loaded)
        return decodes ? "loader gave null for a decodable file" : std::string();
    if (!decodes)
        return "loader gave an image for an undecodable file";
    if (!samePixels(*loaded, *expected))
        return "loader's image differs from the direct decode";
    return {};
}

// ---- Preset records of both effects

// A headless platform whose resource folder holds one tiny image in each
// bundle image folder, so records naming "texture.png", "old.png" or
// "border.png" reach the lookups and the render with real images.
HeadlessPlatform& platform() {
    static HeadlessPlatform* p = [] {
        const std::string root = scratch().root();
        const std::string resources = root + "/resources";
        sx::ImageRgbaBytes tiny(3, 2);
        sx::ImageFill(&tiny, sx::Rgba(200, 180, 120, 60));
        for (const char* folder : {"Overlays", "Backgrounds", "OldBorders"})
            sx::CreateDirectory(resources + "/" + folder);
        sx::WritePNG(&tiny, resources + "/Overlays/texture.png");
        sx::WritePNG(&tiny, resources + "/Backgrounds/old.png");
        sx::ImageFill(&tiny, sx::Rgba(255, 0, 0, 0));
        sx::WritePNG(&tiny, resources + "/OldBorders/border.png");
        ::setenv("TINTAGLOW_RESOURCES", resources.c_str(), 1);
        auto* platform = new HeadlessPlatform(root + "/settings");
        platform->seedRandom(1);
        PlatformServices::setCurrent(platform);
        return platform;
    }();
    return *p;
}

// As preset storage reads a record: split at every line feed, carriage
// returns kept, a final line feed giving an empty last line.
std::vector<std::string> recordLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    return lines;
}

std::string checkParameters(const AgedPhotoEffect& e) {
    for (const float v :
         {e.settings.paperStrength, e.settings.textureStrength, e.settings.strength, e.settings.imageFadeOut,
          e.settings.outlineStrength, e.settings.imageFade})
        if (!std::isfinite(v) || std::fabs(v) > 1e6f)
            return "parameter read as " + std::to_string(v);
    return {};
}

// Loads the record, renders a small picture with it, saves it, loads the
// saved record into a fresh effect and saves again: the two saved records
// must be the same.
template <class Effect> std::string loadPreset(const uint8_t* data, size_t size) {
    sx::SetDecodePixelLimit(kTgFuzzPixelLimit);
    platform();
    Effect first;
    first.loadEffectPresetData(recordLines(data, size));
    if (std::string broken = checkParameters(first); !broken.empty())
        return broken;

    // Hostile values reach the render: it must stay defined. No grain map
    // is made (the grain reads no parameter, and its table would dominate).
    sx::ImageRgbaBytes picture(7, 5);
    sx::ImageFill(&picture, sx::Rgba(255, 90, 140, 200));
    first.RenderEffect(&picture, nullptr, 1.0f, sx::Ellipse{}, 1, 1, false, sx::Size{7, 5});

    const std::string saved = first.getEffectPresetForSave();
    Effect second;
    second.loadEffectPresetData(recordLines(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()));
    const std::string again = second.getEffectPresetForSave();
    if (again != saved)
        return "record changes when saved and read again:\n" + saved + "\n--- became ---\n" + again;
    return {};
}

// ---- The user-defaults settings file: read, written back, read and
// written again; the two written files must be the same.

std::string readSettings(const uint8_t* data, size_t size) {
    if (scratch().root().empty() || !scratch().write("settings", data, size))
        return "cannot write the scratch file";
    const std::string path = scratch().root() + "/settings";
    UserDefaultsStore first(path);
    for (const char* key : {"LastDirectory", "LastDirectoryForSave", "PresetVersion"})
        if (!std::isfinite(first.floatForKey(key)))
            return std::string(key) + " reads as a non-finite float";
    std::string reason;
    if (!first.synchronize(&reason))
        return "cannot write the settings back: " + reason;
    const std::optional<std::string> written = sx::ReadFile(path);
    UserDefaultsStore second(path);
    for (const char* key : {"LastDirectory", "LastDirectoryForSave", "PresetVersion"})
        if (first.stringForKey(key) != second.stringForKey(key))
            return std::string(key) + " changes when written and read back";
    if (!second.synchronize(&reason))
        return "cannot write the settings back: " + reason;
    if (sx::ReadFile(path) != written)
        return "settings file changes when read and written again";
    return {};
}

template <class F> std::string guarded(F f, const uint8_t* data, size_t size) {
    try {
        return f(data, size);
    } catch (const std::exception& e) {
        return std::string("exception escaped: ") + e.what();
    }
}

#define TG_ENTRY(name, fn)                                                                                   \
    TgFuzzEntry {                                                                                            \
        name, [](const uint8_t* d, size_t n) { return guarded(fn, d, n); }                                   \
    }

} // namespace

const std::vector<TgFuzzEntry>& TgFuzzEntries() {
    static const std::vector<TgFuzzEntry> entries = {
        TG_ENTRY("decode", decodeSniffed),
        TG_ENTRY("decode_jpeg", decodeAs<sx::DecodeJpeg>),
        TG_ENTRY("decode_png", decodeAs<sx::DecodePng>),
        TG_ENTRY("decode_tiff", decodeAs<sx::DecodeTiff>),
        TG_ENTRY("decode_webp", decodeAs<sx::DecodeWebp>),
        TG_ENTRY("decode_heif", decodeAs<sx::DecodeHeif>),
        TG_ENTRY("decode_stb", decodeAs<sx::DecodeStb>),
        TG_ENTRY("exif", exifOrientation),
        TG_ENTRY("metadata", readAndEmbedMetadata),
        TG_ENTRY("resource", loadResource),
        TG_ENTRY("preset_tintaglow", loadPreset<Tintaglow>),
        TG_ENTRY("preset_antique", loadPreset<Antique>),
        TG_ENTRY("user_defaults", readSettings),
    };
    return entries;
}

const TgFuzzEntry* TgFindFuzzEntry(std::string_view name) {
    for (const TgFuzzEntry& e : TgFuzzEntries())
        if (name == e.name)
            return &e;
    return nullptr;
}
