// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide as the build lays it out: its option table is filled in
// from the parameter table, so it names every option the command line takes.
#include "AgedPhotoParameters.h"
#include "SxFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(UserGuide, ListsEveryParameterOptionWithItsLabel) {
    const char* resources = std::getenv("TINTAGLOW_RESOURCES");
    ASSERT_NE(resources, nullptr);
    const std::optional<std::string> page = sx::ReadFile(std::string(resources) + "/guide/index.html");
    ASSERT_TRUE(page);
    for (const EffectParameter& p : EffectParameters()) {
        if (!p.option)
            continue;
        const size_t row = page->find("<tr><td>--" + std::string(p.option) + " ");
        ASSERT_NE(row, std::string::npos) << p.option;
        EXPECT_EQ(page->find(p.label, row), page->find("</td><td>", row) + 9) << p.option;
    }
}

} // namespace
