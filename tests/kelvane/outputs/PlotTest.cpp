// The plot is a real image file, written whole, of the kind its name asks for.
#include "ScratchDir.h"
#include "SyntheticLaunch.h"
#include "kelvane/outputs/Outputs.h"

#include <algorithm>
#include <regex>
#include <cstring>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using Plot = ScratchDir;
using Strings = std::vector<std::string>;

TEST_F(Plot, WritesAPngAndThenAnSvgInTheSameProcessSilently) {
    const SyntheticLaunch launch = MakeSyntheticLaunch();
    std::string error;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool png = kelvane::WritePlot(PathOf("launch.png"), launch.samples, launch.marks, error);
    const bool svg = kelvane::WritePlot(PathOf("launch.SVG"), launch.samples, launch.marks, error);
    const bool again = kelvane::WritePlot(PathOf("again.png"), launch.samples, launch.marks, error);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(png && svg && again) << error;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");

    const std::string pngBytes = ReadFile(PathOf("launch.png"));
    EXPECT_GT(pngBytes.size(), 10000u);
    EXPECT_EQ(pngBytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(ReadFile(PathOf("again.png")), pngBytes);

    const std::string svgBytes = ReadFile(PathOf("launch.SVG"));
    EXPECT_TRUE(svgBytes.starts_with("<?xml") || svgBytes.starts_with("<svg")) << svgBytes.substr(0, 80);
    EXPECT_NE(svgBytes.find("</svg>"), std::string::npos);
    EXPECT_EQ(Entries(), (Strings{"again.png", "launch.SVG", "launch.png"}));
}

TEST_F(Plot, AnEmptyRunStillGivesAPicture) {
    std::string error;
    ASSERT_TRUE(kelvane::WritePlot(PathOf("empty.png"), {}, {}, error)) << error;
    EXPECT_EQ(ReadFile(PathOf("empty.png")).substr(0, 4), "\x89PNG");
}

TEST_F(Plot, FailsNamingTheFileAndLeavesNothing) {
    const SyntheticLaunch launch = MakeSyntheticLaunch();
    for (const std::string& target : {PathOf("launch.jpg"), PathOf("png"), PathOf("absent/launch.png")}) {
        std::string error;
        EXPECT_FALSE(kelvane::WritePlot(target, launch.samples, launch.marks, error)) << target;
        EXPECT_NE(error.find(target), std::string::npos) << error;
    }
    EXPECT_EQ(Entries(), Strings{});
}

// The svg's text elements: what each says, where it starts and how big it is.
struct SvgText {
    std::string text;
    double x, size;
    std::string anchor;
    bool level;  // not turned
};

std::string Attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    size_t at = element.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return element.substr(at, element.find('"', at) - at);
}

// An element's content as it reads: its tags left out, XML's escapes undone.
std::string PlainTextOf(const std::string& content) {
    std::string text;
    for (size_t at = 0; at < content.size();) {
        if (content[at] == '<') {
            at = content.find('>', at) + 1;
            continue;
        }
        bool escape = false;
        for (const auto& [name, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}})
            if (content.compare(at, std::strlen(name), name) == 0) {
                text += c;
                at += std::strlen(name);
                escape = true;
                break;
            }
        if (!escape) text += content[at++];
    }
    return text;
}

std::vector<SvgText> TextsOf(const std::string& svg) {
    std::vector<SvgText> texts;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t end = svg.find("</text>", at);
        const std::string element = svg.substr(at, end - at);
        SvgText t;
        t.text = PlainTextOf(element.substr(element.find('>') + 1));
        std::istringstream m(Attribute(element, "transform").substr(7));  // matrix(a b c d e f)
        double a = 0, b = 0, c = 0, d = 0, e = 0;
        m >> a >> b >> c >> d >> e;
        t.x = e;
        t.level = b == 0 && c == 0;
        t.size = std::stod(Attribute(element, "font-size"));
        t.anchor = Attribute(element, "text-anchor");
        texts.push_back(t);
    }
    return texts;
}

// Three shuttles of long names, eighteen bodies: every name shows whole in
// the legend, every event is named with its shuttle or counted, each
// shuttle's mechanism panels carry its name and keys of what moved, and no
// level text runs off the page (a character taken as 0.6 of the font size,
// wider than the sans font's average).
TEST_F(Plot, ThreeShuttlesOfLongNamesShowEveryNameWholeAsText) {
    const Strings shuttles = {"Halvardine-of-the-Northern-Long-Range-Fleet", "Merrowind-Second-of-Its-Name-on-Pad-12",
                              "Tessaline#3-with-a-hash-in-its-name"};
    const SyntheticLaunch fleet = MakeSyntheticFleet(shuttles);
    std::string error;
    ASSERT_TRUE(kelvane::WritePlot(PathOf("fleet.svg"), fleet.samples, fleet.marks, error)) << error;
    const std::string svg = ReadFile(PathOf("fleet.svg"));
    const double width = std::stod(svg.substr(svg.find("viewBox=\"0 0 ") + 13));
    const std::vector<SvgText> texts = TextsOf(svg);
    const auto shows = [&](const std::string& s) {
        return std::count_if(texts.begin(), texts.end(), [&](const SvgText& t) { return t.text == s; });
    };
    for (const std::string& name : shuttles) {
        for (const char* body : {"", "-SRB1", "-SRB2", "-Tank", "-Sat", "-MMU"}) EXPECT_EQ(shows(name + body), 1) << name + body;
        // Its two mechanism panels (a title too long beside a long name comes short).
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const SvgText& t) { return t.text.starts_with(name + ": "); }), 2)
            << name;
    }
    // Above the run's panels its eighteen events, three to a line, are named
    // with their shuttle or, where the long names leave no room, counted.
    size_t events = 0;
    for (const SvgText& t : texts) {
        std::smatch count;
        if (std::regex_search(t.text, count, std::regex("^(\\d+) events "))) events += std::stoul(count[1]);
        for (const std::string& name : shuttles)
            for (size_t at = t.text.find(" (" + name + ")"); at != std::string::npos; at = t.text.find(" (" + name + ")", at + 1))
                ++events;
    }
    EXPECT_EQ(events, 18u);
    // Each shuttle's mechanisms moved within 600 to 710 s of a 900 s run: its
    // panels get that part alone, a time axis of their own and a strip of its
    // own marks, unnamed there (the release and the EVA, 12 s apart, share a label).
    EXPECT_EQ(shows("Simulation time (s)"), 4);
    for (const char* mark : {"Doors open", "Payload release, EVA"}) EXPECT_EQ(shows(mark), 3) << mark;
    EXPECT_EQ(shows("Ignition"), 0);
    // The keys name what moved, once a shuttle; what stayed put is left out.
    for (const char* moved : {"doors", "released", "SH_P"}) EXPECT_EQ(shows(moved), 3) << moved;
    for (const char* still : {"gear", "held", "SH_Y", "WR_R"}) EXPECT_EQ(shows(still), 0) << still;
    for (const SvgText& t : texts) {
        if (!t.level) continue;
        const double length = 0.6 * t.size * static_cast<double>(t.text.size());
        const double from = t.anchor == "end" ? t.x - length : t.anchor == "middle" ? t.x - length / 2 : t.x;
        EXPECT_GE(from, 0) << t.text;
        EXPECT_LE(from + length, width) << t.text;
    }
    // Text as plain text, strokes joined: a small file.
    EXPECT_LT(svg.size(), 300000u);
    EXPECT_EQ(svg.find("<polyline"), std::string::npos);
    EXPECT_EQ(svg.find("&#"), std::string::npos);
    ASSERT_TRUE(kelvane::WritePlot(PathOf("fleet.png"), fleet.samples, fleet.marks, error)) << error;
}

// The svg's words are its text as written, in UTF-8, so that a search of the
// file finds them; only XML's own escapes stand for characters.
TEST_F(Plot, TheSvgsWordsAreFoundByASearchOfTheFile) {
    SyntheticLaunch launch = MakeSyntheticLaunch();
    launch.marks.front().label = "Ignition & <go> \"now\"";
    for (kelvane::TelemetrySample& s : launch.samples)
        if (s.body == "Kite-Tank") s.body = "Kite-Tank-\xc3\x98";
    std::string error;
    ASSERT_TRUE(kelvane::WritePlot(PathOf("launch.svg"), launch.samples, launch.marks, error)) << error;
    const std::string svg = ReadFile(PathOf("launch.svg"));
    for (const char* words : {"Flight telemetry over simulation time", "Altitude (km)", "Booster separation",
                              "Ignition &amp; &lt;go&gt; &quot;now&quot;", "Kite-Tank-\xc3\x98", "Simulation time (s)"})
        EXPECT_NE(svg.find(words), std::string::npos) << words;
    EXPECT_EQ(svg.find("&#"), std::string::npos);
}

// Colour and line style tell bodies apart well past twenty, and bodies next
// to each other (the boosters, the payload and the crew member, who fly
// together) differ in style as well.
TEST(PlotLineLook, ThirtyBodiesEachHaveTheirOwnColourAndStyle) {
    std::set<std::tuple<int, int, int, int>> seen;
    for (size_t k = 0; k < 30; ++k) {
        const kelvane::LineLook a = kelvane::PlotLineLook(k);
        EXPECT_TRUE(seen.insert({a.r, a.g, a.b, a.style}).second) << k;
        EXPECT_NE(a.style, kelvane::PlotLineLook(k + 1).style) << k;
    }
}

}  // namespace
