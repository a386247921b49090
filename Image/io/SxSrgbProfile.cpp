// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxSrgbProfile.h"

#include <lcms2.h>

namespace sx {

namespace {

std::string makeProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfileTHR(nullptr);
    if (!profile)
        return {};
    std::string bytes;
    cmsUInt32Number size = 0;
    // The profile ID lets readers recognise it without comparing every tag.
    if (cmsMD5computeID(profile) && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace

const std::string& SrgbIccProfile() {
    static const std::string profile = makeProfile();
    return profile;
}

} // namespace sx
