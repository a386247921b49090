// SPDX-License-Identifier: GPL-3.0-or-later
#include "BundleImages.h"

#include "PlatformServices.h"
#include "SxFiles.h"
#include "SxImageResource.h"

#include <algorithm>
#include <cctype>
#include <list>
#include <mutex>
#include <sys/stat.h>

namespace {

// What tells one version of a file from another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // Seconds and nanoseconds joined into one count, so 3 s and 5 ns is stored as 3000000005 and
    // two writes within the same second can still differ.
    int64_t modifiedNs = 0;
    int64_t changedNs = 0; // status change: set by every write, and cannot be set back
    bool operator==(const FileIdentity&) const = default;
};

// Follows symbolic links, so the identity is that of the target. Only a regular file has one;
// otherwise the result is false and *id is left as it was.
bool identify(const std::string& path, FileIdentity* id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *id = FileIdentity{st.st_dev, st.st_ino, st.st_size,
                       int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return true;
}

// Most recently used first; a few textures' worth (a shipped one is 17 MB).
class DecodedImages {
  public:
    // Handed out shared and read-only: a caller keeps the decoded pixels
    // without a copy, and the cache keeps the same ones.
    std::shared_ptr<const sx::ImageRgbaBytes> load(const std::string& path) {
        // Taken before decoding: if the file is replaced meanwhile, the entry carries the old
        // identity and the next call decodes again. Taken afterwards, old pixels could be filed
        // under the new identity.
        FileIdentity id;
        const bool known = identify(path, &id);
        // Held through the decode as well, so a second thread asking for the same file waits and
        // then finds the entry instead of decoding it twice.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->path != path)
                continue;
            if (known && it->id == id) {
                // splice relinks the node without copying it, and the iterator stays valid for the
                // return below.
                entries_.splice(entries_.begin(), entries_, it);
                return it->image;
            }
            // Same path but changed, or no longer identifiable: the entry is stale. Each path has
            // at most one entry, so the search ends here, before the erased iterator could be
            // advanced.
            entries_.erase(it);
            break;
        }
        std::shared_ptr<const sx::ImageRgbaBytes> image(sx::LoadImageResource(path));
        // Handed out but not kept: a failed decode, a file without an identity to check later, and
        // an image above the whole limit, which would make the loop below evict every entry,
        // itself included.
        if (!image || !known || image->pixelCount() * sizeof(sx::RgbaBytes) > kMaxBytes)
            return image;
        entries_.push_front(Entry{path, id, image});
        size_t bytes = 0;
        // Adds up sizes from the newest entry on and drops what passes the limit. Dropped sizes
        // stay in the sum, so everything older goes too: with 40, 40 and 10 MiB the sums are 40,
        // 80 and 90, and only the first stays.
        for (auto it = entries_.begin(); it != entries_.end();) {
            bytes += it->image->pixelCount() * sizeof(sx::RgbaBytes);
            it = bytes > kMaxBytes ? entries_.erase(it) : std::next(it);
        }
        return image;
    }

    // Drops only the cache's share: pixels a caller still holds live until that caller lets go.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }

  private:
    // 72 MiB, or 75497472 bytes: room for four textures of 17 MB, not five.
    static constexpr size_t kMaxBytes = size_t(72) << 20;
    struct Entry {
        std::string path;
        FileIdentity id;
        std::shared_ptr<const sx::ImageRgbaBytes> image;
    };
    std::mutex mutex_;
    std::list<Entry> entries_;
};

DecodedImages& decodedImages() {
    static DecodedImages images;
    return images;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter for bytes above 127, as in UTF-8 names: where char is signed they would
        // be negative, which tolower does not accept.
        return std::tolower((unsigned char)x) < std::tolower((unsigned char)y);
    });
}

} // namespace

bool TgIsBareImageName(const std::string& name) {
    // Only a path separator or a whole name of dots leaves the folder;
    // "a..b.png" is an ordinary file inside it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool TgIsImageFileName(const std::string& name) {
    std::string extension = sx::PathExtension(name);
    for (char& c : extension)
        c = char(std::tolower((unsigned char)c));
    for (const char* known : {"jpg", "jpeg", "png", "tif", "tiff", "psd", "heic", "heif", "avif", "webp", "gif", "bmp"})
        if (extension == known)
            return true;
    return false;
}

std::string TgUserImageFolder(const std::string& folder) {
    const char* own = folder == kOverlaysFolder ? "Textures" : folder == kOldBordersFolder ? "Borders" : nullptr;
    if (!own)
        return "";
    PlatformServices& platform = PlatformServices::current();
    return sx::PathJoin(sx::PathJoin(platform.applicationSupportFolder(), platform.bundleName()), own);
}

std::string TgBundleImagePath(const std::string& folder, const std::string& name) {
    // Must come before the joins below, which would otherwise put a name such as "../x" into a
    // path.
    if (!TgIsBareImageName(name))
        return "";
    const std::string shipped =
        sx::PathJoin(sx::PathJoin(PlatformServices::current().resourceFolder(), folder), name);
    if (isRegularFile(shipped))
        return shipped;
    const std::string user = TgUserImageFolder(folder);
    if (!user.empty() && isRegularFile(sx::PathJoin(user, name)))
        return sx::PathJoin(user, name);
    return "";
}

bool TgIsUserImage(const std::string& folder, const std::string& name) {
    const std::string path = TgBundleImagePath(folder, name);
    const std::string user = TgUserImageFolder(folder);
    // Compares the resolved path rather than looking in the user's folder, so a user's file hidden
    // by a shipped one of the same name gives false.
    return !path.empty() && !user.empty() && path == sx::PathJoin(user, name);
}

std::vector<std::string> TgListBundleImages(const std::string& folder, bool (*listed)(const std::string& name)) {
    const auto imagesIn = [](const std::string& dir, bool (*listed)(const std::string&)) {
        std::vector<std::string> names;
        if (dir.empty())
            return names;
        // The bare-name test comes first because it rejects the empty name, which makes name[0]
        // valid; the file system is asked last, only about names that passed the rest.
        for (std::string& name : sx::ListDirectory(dir))
            if (TgIsBareImageName(name) && name[0] != '.' && listed(name) && !TgIsPortraitFormName(name) &&
                isRegularFile(sx::PathJoin(dir, name)))
                names.push_back(std::move(name));
        std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return lessIgnoringCase(a, b);
        });
        return names;
    };
    std::vector<std::string> names =
        imagesIn(sx::PathJoin(PlatformServices::current().resourceFolder(), folder), listed);
    // Fixed before the user's names are appended, so each is compared with the shipped ones alone.
    // The comparison is exact: "Frame.png" and "frame.png" are both listed.
    const size_t shipped = names.size();
    for (std::string& own : imagesIn(TgUserImageFolder(folder), TgIsImageFileName))
        if (std::find(names.begin(), names.begin() + std::ptrdiff_t(shipped), own) ==
            names.begin() + std::ptrdiff_t(shipped))
            names.push_back(std::move(own));
    return names;
}

std::shared_ptr<const sx::ImageRgbaBytes> TgLoadBundleImage(const std::string& folder, const std::string& name) {
    const std::string path = TgBundleImagePath(folder, name);
    if (path.empty())
        return nullptr;
    std::shared_ptr<const sx::ImageRgbaBytes> image = decodedImages().load(path);
    if (image && image->pixelCount() == 0)
        image.reset(); // nothing to stretch over a picture
    return image;
}

std::string TgFindBundleName(const std::string& folder, const std::string& name) {
    if (!TgIsBareImageName(name))
        return "";
    // Goes through TgBundleImagePath, so a file in the user's folder counts as present too.
    const auto present = [&](const std::string& candidate) { return !TgBundleImagePath(folder, candidate).empty(); };
    if (present(name))
        return name;
    const std::string extension = sx::PathExtension(name);
    if (extension.empty()) {
        for (const char* added : {".png", ".jpg"})
            if (present(name + added))
                return name + added;
        return "";
    }
    // One way only: "Paper.PNG" may become "Paper.jpg", but a missing "Paper.jpg" is not looked
    // for as PNG.
    if (TgSameNameIgnoringCase(extension, "png")) {
        const std::string renamed = sx::PathDeletingExtension(name) + ".jpg";
        if (present(renamed))
            return renamed;
    }
    return "";
}

std::string TgPortraitFormName(const std::string& name) {
    const std::string extension = sx::PathExtension(name);
    if (extension.empty())
        return name + ".portrait";
    return sx::PathDeletingExtension(name) + ".portrait." + extension;
}

bool TgIsPortraitFormName(const std::string& name) {
    const std::string stem = sx::PathDeletingExtension(name);
    const std::string mark = ".portrait";
    // The size test keeps the unsigned subtraction from wrapping and refuses a stem that is the
    // mark alone. For "frame.portrait.png" the stem has 14 characters and the mark 9, so the
    // comparison starts at 5.
    return stem.size() > mark.size() && stem.compare(stem.size() - mark.size(), mark.size(), mark) == 0;
}

void TgForgetBundleImages() {
    decodedImages().clear();
}

bool TgSameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    // Folds only A to Z, so the result does not depend on the locale as tolower's would, and bytes
    // of non-ASCII letters must match exactly.
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return false;
    }
    return true;
}
