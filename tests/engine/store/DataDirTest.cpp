/*
 * Checks that the data directory follows XDG_DATA_HOME when that is an absolute path and falls
 * back to HOME otherwise.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/store/DataDir.h"

namespace {

// Sets an environment variable for one scope (nullptr: unset), restoring it after.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into old_ before the variable is changed, since setenv and unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, XdgDataHomeCountsOnlyWhenAbsolute) {
    engine::DataDir::Set("");
    EnvVar home("HOME", "/home/player");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    for (Case c : {Case{"/data", "/data/blockpuzzle"}, Case{"relative/share", "/home/player/.local/share/blockpuzzle"},
                   Case{"", "/home/player/.local/share/blockpuzzle"},
                   Case{nullptr, "/home/player/.local/share/blockpuzzle"}}) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(engine::DataDir::Get(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
