// SPDX-License-Identifier: GPL-3.0-or-later
// What a thumbnail list of bundle images reports to its delegate (an effect
// controller): the file name of the chosen image. The list is identified by
// the bundle folder it shows.
#pragma once

#include <string>

// The bundle folders the effects' two lists show.
inline constexpr const char* kBackgroundListName = "Overlays";
inline constexpr const char* kBorderListName = "OldBorders";

class GenericImageListProtocol {
public:
    virtual ~GenericImageListProtocol() = default;

    // listName: the folder the reporting list shows; title: the chosen file
    // name exactly as the folder spells it.
    virtual void imageSelected(const std::string& listName, const std::string& title) = 0;
};
