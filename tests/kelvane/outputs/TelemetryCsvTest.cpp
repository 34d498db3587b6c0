#include "ScratchDir.h"
#include "kelvane/outputs/Outputs.h"

namespace {

using TelemetryCsv = ScratchDir;

TEST_F(TelemetryCsv, OneRowPerSampleWithNumbersThatReadBackExactly) {
    const std::vector<kelvane::TelemetrySample> samples = {
        {0.1, "Kite", 12.5, 0.30000000000000004, 2041000, 30160000, 1, 0},
        {127.01, "Kite-SRB1", -3.25e-7, 1e21, 87000, 0, 0.5, -1},
    };
    std::string error;
    ASSERT_TRUE(kelvane::WriteTelemetryCsv(PathOf("t.csv"), samples, error)) << error;
    EXPECT_EQ(ReadFile(PathOf("t.csv")),
              "t,body,altitude_m,speed_mps,mass_kg,thrust_N,propellant,config\n"
              "0.1,Kite,12.5,0.30000000000000004,2041000,30160000,1,0\n"
              "127.01,Kite-SRB1,-3.25e-07,1e+21,87000,0,0.5,\n");
}

TEST_F(TelemetryCsv, ABodyNameWithACommaOrQuoteIsQuoted) {
    std::string error;
    ASSERT_TRUE(kelvane::WriteTelemetryCsv(PathOf("t.csv"), {{0, "Kite,\"B\"", 0, 0, 0, 0, 0, 3}}, error)) << error;
    EXPECT_EQ(ReadFile(PathOf("t.csv")),
              "t,body,altitude_m,speed_mps,mass_kg,thrust_N,propellant,config\n"
              "0,\"Kite,\"\"B\"\"\",0,0,0,0,0,3\n");
}

TEST_F(TelemetryCsv, AFailedWriteNamesTheFileAndLeavesNothing) {
    const std::string target = PathOf("absent/t.csv");
    std::string error;
    EXPECT_FALSE(kelvane::WriteTelemetryCsv(target, {{0, "Kite", 0, 0, 0, 0, 0, 0}}, error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
