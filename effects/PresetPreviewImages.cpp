#include "PresetPreviewImages.h"

#include "PlatformServices.h"
#include "SxFiles.h"

std::string TgBundlePicturePath(const std::string& name) {
    const std::string path = SxPathJoin(PlatformServices::current().resourceFolder(), name);
    return SxFileExists(path) ? path : std::string();
}
