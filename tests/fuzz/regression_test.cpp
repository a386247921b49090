// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every committed fuzz seed and every input a fuzzer once crashed on
// (tests/fuzz/corpus/<entry>, tests/fuzz/regressions/<entry>) through the
// entries the fuzzers drive. Under the sanitizer build this also repeats
// their memory and undefined-behaviour checks.
#include "FuzzEntries.h"

#include "SxFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Test lists show the entry's name, not its bytes (found beside the type).
void PrintTo(const TgFuzzEntry& entry, std::ostream* os) {
    *os << entry.name;
}

namespace {

std::string fuzzFolder() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/'));
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec))
        if (item.is_regular_file())
            files.push_back(item.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzInputs : public testing::TestWithParam<TgFuzzEntry> {
  protected:
    void replay(const std::string& kind, bool mustExist) {
        const std::string folder = fuzzFolder() + "/" + kind + "/" + GetParam().name;
        const std::vector<std::string> files = filesIn(folder);
        if (mustExist) {
            ASSERT_FALSE(files.empty()) << "no inputs in " << folder;
        }
        for (const std::string& file : files) {
            const std::optional<std::string> bytes = sx::ReadFile(file);
            ASSERT_TRUE(bytes) << file;
            EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), "")
                << file;
        }
    }
};

TEST_P(FuzzInputs, SeedsPass) {
    replay("corpus", true);
}

TEST_P(FuzzInputs, FormerCrashesPass) {
    replay("regressions", false);
}

INSTANTIATE_TEST_SUITE_P(Entries, FuzzInputs, testing::ValuesIn(TgFuzzEntries()),
                         [](const testing::TestParamInfo<TgFuzzEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
