// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserImages.h"

#include "BundleImages.h"
#include "MakeFolders.h"
#include "PresetThumbnail.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "Trash.h"

#include <cstdint>
#include <memory>
#include <unistd.h>

namespace {

// A paper or a border far larger than any export would only cost memory.
constexpr uint64_t kMaxUserImagePixels = 120'000'000;
// 512 MiB, that is 536,870,912 bytes: it bounds the encoded file, while the pixel limit bounds the
// decoded picture.
constexpr uint64_t kMaxUserImageBytes = uint64_t(512) << 20;

void setReason(std::string* reason, const std::string& text) {
    if (reason)
        *reason = text;
}

// name, else name-2, name-3... : the first no list has yet.
std::string freeName(const std::string& folder, const std::string& name) {
    // Asks the lookup instead of listing the user's folder, so a shipped image of that name counts
    // as taken too.
    if (TgBundleImagePath(folder, name).empty())
        return name;
    // The number goes before the extension, so the copy is still named as a picture: a taken
    // paper.jpg is tried as paper-2.jpg, then paper-3.jpg.
    const std::string stem = sx::PathDeletingExtension(name);
    const std::string extension = sx::PathExtension(name);
    for (int n = 2;; ++n) {
        const std::string candidate = stem + "-" + std::to_string(n) + "." + extension;
        if (TgBundleImagePath(folder, candidate).empty())
            return candidate;
    }
}

} // namespace

std::string TgUserImageThumbnailPath(const std::string& folder, const std::string& name) {
    const std::string user = TgUserImageFolder(folder);
    // The name becomes part of a path that is written and unlinked, so one that is not bare gives
    // no path.
    if (user.empty() || !TgIsBareImageName(name))
        return "";
    // The image's own extension is kept: paper.jpg gives paper.jpg.png, so paper.jpg and paper.png
    // do not share a thumbnail.
    return sx::PathJoin(sx::PathJoin(user, ".thumbnails"), name + ".png");
}

bool TgAddUserImage(const std::string& folder, const std::string& source, std::string* addedName,
                    std::string* reason) {
    const std::string user = TgUserImageFolder(folder);
    if (user.empty()) {
        setReason(reason, "This list takes no pictures of your own.");
        return false;
    }
    const std::string original = sx::PathLastComponent(source);
    if (!TgIsBareImageName(original) || original[0] == '.' || !TgIsImageFileName(original)) {
        setReason(reason, "\"" + original + "\" is not named as a picture (for example .png or .jpg).");
        return false;
    }
    // Decoded for two uses: to prove that the file is a picture, and as the source of the
    // thumbnail below.
    std::unique_ptr<sx::ImageRgbaBytes> picture(sx::DecodeImageFileWithin(source, kMaxUserImagePixels));
    if (!picture || picture->width <= 0 || picture->height <= 0) {
        setReason(reason, "\"" + original + "\" is not a picture Tintaglow can read.");
        return false;
    }
    std::string why;
    // The file's own bytes are copied, not the decoded pixels encoded again, so nothing of the
    // picture is lost. Up to here nothing has been created on disk, so a refused picture leaves no
    // trace.
    const std::optional<std::string> bytes = sx::ReadFile(source, &why, kMaxUserImageBytes);
    if (!bytes) {
        setReason(reason, "\"" + original + "\" could not be read: " + why);
        return false;
    }
    // Making the inner folder makes the user's folder as well, since missing parents are made too.
    if (!TgMakeFolders(sx::PathJoin(user, ".thumbnails"))) {
        setReason(reason, "The folder " + user + " could not be made.");
        return false;
    }
    const std::string name = freeName(folder, original);
    if (!sx::WriteFileAtomically(sx::PathJoin(user, name), *bytes, &why)) {
        setReason(reason, "\"" + original + "\" could not be copied: " + why);
        return false;
    }
    // Without its thumbnail the list shows the name instead: not worth failing for.
    const std::unique_ptr<sx::ImageRgbaBytes> thumbnail = TgFitOnBlack(picture.get(), kUserImageThumbnailSize);
    sx::WritePNG(thumbnail.get(), TgUserImageThumbnailPath(folder, name));
    if (addedName)
        *addedName = name;
    setReason(reason, {});
    return true;
}

bool TgRemoveUserImage(const std::string& folder, const std::string& name, std::string* reason) {
    // The lookup used below finds shipped images too, so without this test their path could go to
    // the trash.
    if (!TgIsUserImage(folder, name)) {
        setReason(reason, "\"" + name + "\" is not one of your own pictures.");
        return false;
    }
    std::string why;
    // The thumbnail goes only after this succeeds, so a picture that could not be moved keeps its
    // thumbnail.
    if (!TgMoveToTrash(TgBundleImagePath(folder, name), &why)) {
        setReason(reason, "\"" + name + "\" could not be moved to the trash: " + why);
        return false;
    }
    ::unlink(TgUserImageThumbnailPath(folder, name).c_str());
    // The result of unlink is not looked at: a picture whose thumbnail was never written is still
    // removed successfully.
    setReason(reason, {});
    return true;
}
