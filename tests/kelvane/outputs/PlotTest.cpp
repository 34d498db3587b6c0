// The plot is a real image file, written whole, of the kind its name asks for.
#include "ScratchDir.h"
#include "SyntheticLaunch.h"
#include "kelvane/outputs/Outputs.h"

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

}  // namespace
