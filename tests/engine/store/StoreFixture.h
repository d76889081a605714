/*
 * Points the process-wide data directory and log captor at the running test, so that SaveFile
 * works in a directory of its own and log lines gather in a vector. Tests can close and reopen the
 * store freely in between, and TearDown undoes the setup even if they leave it open.
 */
#pragma once
// A fresh data directory per test and the log lines of the save store.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/SaveFile.h"

namespace testing_support {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, the counter the tests
        // within one program.
        dir = std::filesystem::temp_directory_path() /
              ("bp-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::DataDir::Set(dir.string());
        engine::LogSink::SetCaptor([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The captor goes first because it holds this object. The store is closed before its
        // directory is deleted.
        engine::LogSink::SetCaptor({});
        engine::SaveFile::Close();
        engine::DataDir::Set({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path db() const { return dir / "save.db"; }
    // Files kept aside as save.db.corrupt-* (not their -wal companions).
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> out;
        for (auto& e : std::filesystem::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (n.rfind("save.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos) out.push_back(e.path());
        }
        return out;
    }
    int CountLines(std::string_view part) const {
        int n = 0;
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    std::vector<std::string> lines;
};

}  // namespace testing_support
