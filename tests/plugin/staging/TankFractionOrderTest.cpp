// The tank's propellant fraction asks the host in one order, whatever the
// compiler: mass, then empty mass, then maximum fuel mass.
#include "StagingFixture.h"

namespace {

using TankFraction = StagingFixture;

TEST_F(TankFraction, AsksForMassEmptyMassAndCapacityInThatOrder) {
    auto& s = Shuttle(corvanta::ConfigTank);
    Host(s).fuelMass = 700000;
    kvcTimestep(&s, 1);
    std::vector<std::string> asked;
    for (const auto& op : Ops())
        if (op == "GetMass" || op == "GetEmptyMass" || op == "GetMaxFuelMass") asked.push_back(op);
    EXPECT_EQ(asked, (std::vector<std::string>{"GetMass", "GetEmptyMass", "GetMaxFuelMass"})) << RecordText();
    EXPECT_EQ(s.staging.config, corvanta::ConfigTank);
}

}  // namespace
