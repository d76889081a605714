/*
 * Checks the UTF-8 decoder against a table of good and bad byte strings, then encodes code points
 * one at a time and decodes them back. A byte that cannot belong to a valid sequence becomes one
 * U+FFFD of its own, so the surrogate ED A0 80 yields three of them rather than one.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"

using namespace engine;

namespace {

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii and CJK", "a开局", U"a开局"},
        {"two and four bytes", "\xC3\xA9\xF0\x9F\x98\x80", U"\u00E9\U0001F600"},
        {"cut-off sequence at the end", "ok\xE5\xBC", U"ok\uFFFD\uFFFD"},
        {"lone continuation byte", "\x80x", U"\uFFFDx"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate half", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bad byte inside a sequence", "\xE5" "a", U"\uFFFDa"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::Decode(c.bytes), c.expected) << c.name;

    std::string round;
    for (char32_t cp : std::u32string(U"x\u00E9开\U0001F600")) utf8::Append(round, cp);
    EXPECT_EQ(utf8::Decode(round), U"x\u00E9开\U0001F600");
}

}  // namespace
