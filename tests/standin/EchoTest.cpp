// Text as a message shows it: control bytes escaped, long names and runs of
// bytes cut, and never inside a UTF-8 character.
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
