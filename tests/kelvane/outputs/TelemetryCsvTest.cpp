#include "ScratchDir.h"
#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"

#include <cmath>
#include <limits>

namespace {

using TelemetryCsv = ScratchDir;

constexpr const char* HEADER =
    "t,body,altitude_m,speed_mps,mass_kg,thrust_N,propellant,config,periapsis_m,apoapsis_m,"
    "door,gear,sh_p_deg,sh_y_deg,el_p_deg,wr_p_deg,wr_y_deg,wr_r_deg,grappled,released\n";

// The file of these samples, as a run writes it while it samples.
void WriteCsv(const std::string& path, const std::vector<kelvane::TelemetrySample>& samples) {
    kelvane::AtomicOutput out;
    std::string error;
    EXPECT_TRUE(out.Open(path, error)) << error;
    kelvane::TelemetryCsv csv(out);
    for (const kelvane::TelemetrySample& s : samples) csv.Add(s);
    EXPECT_TRUE(out.Commit(error)) << error;
}

// A plug-in vessel's row carries its mechanisms, a line its module did not
// write left empty; a host body's mechanism fields are all empty, and an
// escaping body's apoapsis is infinite.
TEST_F(TelemetryCsv, OneRowPerSampleWithNumbersThatReadBackExactly) {
    const double nan = std::nan("");
    std::vector<kelvane::TelemetrySample> samples = {
        {0.1, "Kite", 12.5, 0.30000000000000004, 2041000, 30160000, 1, 0},
        {127.01, "Kite-SRB1", -3.25e-7, 1e21, 87000, 0, 0.5, -1},
    };
    samples[0].periapsis = -6371000;
    samples[0].apoapsis = 12.5;
    samples[0].plugin = true;
    samples[0].mechanisms = {0.32, nan, {10.000000949809074, 0, -5.5, 0, 0, 0.1}, 1, 0};
    samples[1].periapsis = 250000;
    samples[1].apoapsis = std::numeric_limits<double>::infinity();
    samples[1].mechanisms = {1, 1, {1, 1, 1, 1, 1, 1}, 1, 1};  // not a plug-in's: not written
    WriteCsv(PathOf("t.csv"), samples);
    EXPECT_EQ(ReadFile(PathOf("t.csv")),
              std::string(HEADER) +
                  "0.1,Kite,12.5,0.30000000000000004,2041000,30160000,1,0,-6371000,12.5,0.32,,10.000000949809074,0,-5.5,0,0,0.1,1,0\n"
                  "127.01,Kite-SRB1,-3.25e-07,1e+21,87000,0,0.5,,250000,inf,,,,,,,,,,\n");
}

TEST_F(TelemetryCsv, ABodyNameWithACommaOrQuoteIsQuoted) {
    WriteCsv(PathOf("t.csv"), {{0, "Kite,\"B\"", 0, 0, 0, 0, 0, 3}});
    EXPECT_EQ(ReadFile(PathOf("t.csv")),
              std::string(HEADER) + "0,\"Kite,\"\"B\"\"\",0,0,0,0,0,3,0,0,,,,,,,,,,\n");
}

}  // namespace
