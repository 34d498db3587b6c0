// The svg as the plotting library's driver writes it, made small and plain:
// strokes of one style joined, text as the characters themselves.
#include "kelvane/outputs/SvgCompact.h"

#include <gtest/gtest.h>

namespace {

// Decoding must not change how the markup parses: &#x26; comes out as &amp;, since a bare
// ampersand would be malformed, while &#x27; can become a plain apostrophe in text. A reference
// without its semicolon, such as &#x41, is left alone.
TEST(SvgCompact, TextReferencesBecomeTheCharactersButForXmlsOwnEscapes) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a word", "<text><tspan a=\"b\">&#x69;&#x67;&#x6e;&#x69;&#x74;&#x69;&#x6f;&#x6e;</tspan></text>",
         "<text><tspan a=\"b\">ignition</tspan></text>"},
        {"decimal and upper-case references", "<text>&#75;&#X4B;&#x4b;</text>", "<text>KKK</text>"},
        {"the four XML escapes", "<text>&#x26;&#x3c;&#x3e;&#x22;&#x27;</text>", "<text>&amp;&lt;&gt;&quot;'</text>"},
        {"beyond ASCII, in UTF-8", "<text>&#xe9;&#x2013;&#x1f680;</text>", "<text>\xc3\xa9\xe2\x80\x93\xf0\x9f\x9a\x80</text>"},
        {"characters XML does not allow stay references", "<text>&#x1;&#xd800;&#xfffe;&#x110000;</text>",
         "<text>&#x1;&#xd800;&#xfffe;&#x110000;</text>"},
        {"what is no reference stays", "<text>&amp; &#; &#x; &#xZ; &#123456789; &#x41</text>",
         "<text>&amp; &#; &#x; &#xZ; &#123456789; &#x41</text>"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing case by its
    // label.
    for (const Case& c : cases) EXPECT_EQ(kelvane::CompactSvg(c.in), c.out) << c.what;
}

TEST(SvgCompact, RunsOfStrokesOfOneStyleBecomeOnePath) {
    // The newline and spaces between the first two strokes must not break their run; the third
    // differs only in its stroke colour.
    const std::string in =
        "<g><polyline stroke=\"#000\" points=\"0,0 1,1\"/>\n  <polyline stroke=\"#000\" points=\"2,2 3,3\"/>"
        "<polyline stroke=\"#F00\" points=\"4,4 5,5\"/></g>";
    // Each polyline opens its own subpath with M, so no line is drawn from 1,1 to 2,2. The red
    // stroke, alone in its style, still becomes a path.
    EXPECT_EQ(kelvane::CompactSvg(in),
              "<g><path stroke=\"#000\" d=\"M0,0 1,1 M2,2 3,3\"/><path stroke=\"#F00\" d=\"M4,4 5,5\"/></g>");
}

}  // namespace
