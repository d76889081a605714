// Every seed of the fuzz corpora goes through its reader in the normal build, so the fuzz entry points
// keep compiling and the inputs that once broke a reader stay mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SourcePaths.h"
#include "tests/fuzz/FuzzInputs.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EverySeedReadsWithoutEscapingItsReader) {
    for (const auto& target : fuzz::kTargets) {
        SCOPED_TRACE(target.name);
        int seeds = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(BP_FUZZ_CORPUS) / target.name)) {
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_NO_THROW(target.read(text.str()));
            ++seeds;
        }
        EXPECT_GT(seeds, 0);
    }
}

}  // namespace
