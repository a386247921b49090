#include "BundleImages.h"

#include "PlatformServices.h"
#include "SxFiles.h"
#include "SxImageResource.h"

bool TgIsBareImageName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::unique_ptr<SxImageRgbaBytes> TgLoadBundleImage(const std::string& folder, const std::string& name) {
    if (!TgIsBareImageName(name))
        return nullptr;
    const std::string path =
        SxPathJoin(SxPathJoin(PlatformServices::current().resourceFolder(), folder), name);
    std::unique_ptr<SxImageRgbaBytes> image(SxLoadImageResource(path));
    if (image && image->pixelCount() == 0)
        image.reset(); // nothing to stretch over a picture
    return image;
}

bool TgSameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return false;
    }
    return true;
}
