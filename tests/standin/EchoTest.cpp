// Text as a message shows it: control bytes, bytes that are no UTF-8 and
// characters that reorder the text escaped, long names and runs of bytes cut,
// and never inside a UTF-8 character.
#include "standin/Echo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Echo, EscapesControlBytesAndCutsANameAtACharacter) {
    EXPECT_EQ(standin::Echo("a\x1b[2J\tb\x7f"), "a\\x1b[2J\\x09b\\x7f");
    std::string e;  // 40 two-byte characters: 60 bytes end a character, 61 would not
    for (int i = 0; i < 40; ++i) e += "\xC3\xA9";
    EXPECT_EQ(standin::Echo(e, 61), e.substr(0, 60) + "...");
    EXPECT_EQ(standin::Echo(e, 80), e);
}

// A name that would turn the rest of its line around (U+202E), start a
// terminal sequence (the C1 control U+009B) or break the line (U+2028) shows
// what it holds; so does every byte that starts no UTF-8 character, while
// whole characters of any length stay as they are.
TEST(Echo, EscapesBidirectionalControlsAndBytesThatAreNoUtf8) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Ki\xE2\x80\xAEte", "Ki\\u{202e}te"},                        // right-to-left override
        {"\xE2\x81\xA6" "a\xE2\x81\xA9", "\\u{2066}a\\u{2069}"},         // an isolate and its end
        {"\xE2\x80\x8F\xD8\x9C", "\\u{200f}\\u{61c}"},              // right-to-left and Arabic letter marks
        {"a\xE2\x80\xA8" "b", "a\\u{2028}b"},                            // line separator
        {"\xC2\x9B" "2J", "\\u{9b}2J"},                                // a C1 control
        {"Pip\xFF", "Pip\\xff"},                                      // no UTF-8 byte at all
        {"\x80x", "\\x80x"},                                          // a continuation alone
        {"\xC0\x80", "\\xc0\\x80"},                                   // an overlong NUL
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                          // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},                 // beyond U+10FFFF
        {"\xE2\x80", "\\xe2\\x80"},                                   // cut short
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80 \xE2\x80\x8D", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80 \xE2\x80\x8D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(standin::Echo(c.text), c.shown) << c.text;
        EXPECT_EQ(standin::EchoMessage(c.text), c.shown) << c.text;
    }
}

TEST(Echo, AMessageKeepsItsShortWordsAndCutsLongRunsInTheirMiddle) {
    EXPECT_EQ(standin::EchoMessage("f.scn:3: no vessel named 'K\nite'"), "f.scn:3: no vessel named 'K\\x0aite'");
    std::string path;  // 301 bytes: "é" x 150 and the file's own name after them
    for (int i = 0; i < 150; ++i) path += "\xC3\xA9";
    const std::string message = "cannot write " + path + "x.csv: it is a folder";
    const std::string shown = standin::EchoMessage(message);
    // 60 bytes of the start (30 characters), 40 of the end, whole characters only.
    EXPECT_EQ(shown, "cannot write " + path.substr(0, 60) + "..." + path.substr(path.size() - 34) +
                         "x.csv: it is a folder");
}

}  // namespace
