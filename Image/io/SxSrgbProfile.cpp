// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxSrgbProfile.h"

#include <lcms2.h>

namespace sx {

namespace {

std::string saved(cmsHPROFILE profile) {
    std::string bytes;
    cmsUInt32Number size = 0;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    return bytes;
}

// The profile lcms2 makes carries the time it was made, so two runs would
// write different files: the date is fixed, then the profile ID (which lets
// readers recognise it without comparing every tag) is computed over it.
std::string makeProfile() {
    cmsHPROFILE made = cmsCreate_sRGBProfileTHR(nullptr);
    if (!made)
        return {};
    std::string bytes = saved(made);
    cmsCloseProfile(made);
    constexpr size_t kDateOffset = 24, kDateSize = 12;
    if (bytes.size() < 128)
        return {};
    // 2000-01-01 00:00:00, big-endian year, month, day, hours, minutes, seconds.
    const unsigned char date[kDateSize] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    bytes.replace(kDateOffset, kDateSize, reinterpret_cast<const char*>(date), kDateSize);
    cmsHPROFILE dated = cmsOpenProfileFromMemTHR(nullptr, bytes.data(), cmsUInt32Number(bytes.size()));
    if (!dated)
        return {};
    bytes = cmsMD5computeID(dated) ? saved(dated) : std::string();
    cmsCloseProfile(dated);
    return bytes;
}

} // namespace

const std::string& SrgbIccProfile() {
    static const std::string profile = makeProfile();
    return profile;
}

} // namespace sx
