// The --trace file: one JSON object per module call, in order, in a form that
// reads back bit for bit, and no larger than its limit.
#include "HostRun.h"
#include "kelvane/trace/TraceJson.h"
#include "kelvane/trace/TraceLimit.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

namespace {

using Trace = HostRun;

// Each line is parsed on its own, and parse throws on incomplete or empty text, so an object
// spread over two lines or a blank line between objects fails the test.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

TEST_F(Trace, ShortRunTracesEveryModuleCallAsOneObjectALine) {
    auto o = Options(Sample("orbit.scn"), Write("eva.events", "0.01 key E\n"));
    o.until = 0.03;
    o.tracePath = PathOf("run.jsonl");
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string text = Read(o.tracePath);
    const auto lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) {
        ASSERT_TRUE(l.is_object());
        // Only the set of keys is compared: a missing key or an extra one fails, while the order
        // in which they were written does not matter here.
        std::vector<std::string> keys;
        for (auto it = l.begin(); it != l.end(); ++it) keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"args", "op", "ret", "t", "vessel"})) << l.dump();
        EXPECT_TRUE(l["args"].is_array());
    }
    // Loading: the instance, then the block line by line, all without a time.
    EXPECT_EQ(lines[0].dump(), R"({"args":["Kite",1],"op":"VESSEL","ret":null,"t":null,"vessel":"Kite"})");
    // The line returned by one call is the argument of the next, so the pair shows that the trace
    // keeps the order in which the calls were made.
    EXPECT_EQ(lines[1]["op"], "kapiReadScenario_nextline");
    EXPECT_EQ(lines[1]["args"], nlohmann::json::array({Sample("orbit.scn")}));
    EXPECT_EQ(lines[1]["ret"], "STATUS Flying");
    EXPECT_EQ(lines[2]["op"], "ParseScenarioLine");
    EXPECT_EQ(lines[2]["args"], nlohmann::json::array({"STATUS Flying"}));

    // The EVA key's step: a VESSELSTATUS as an object, the new vessel by name.
    const nlohmann::json* create = nullptr;
    const nlohmann::json* status = nullptr;
    for (const auto& l : lines) {
        if (l["op"] == "Create") create = &l;
        // The first GetStatus is kept, whereas a later Create would replace an earlier one. The
        // pointers stay valid because lines is not changed after this.
        if (l["op"] == "GetStatus" && !status) status = &l;
        if (!l["t"].is_null()) {
            // The times are compared without a tolerance, so 0.01 has to read back as exactly the
            // double the literal gives.
            EXPECT_TRUE(l["t"] == 0 || l["t"] == 0.01 || l["t"] == 0.02 || l["t"] == 0.03) << l.dump();
        }
    }
    // Both calls must have been found before the pointers are followed below.
    ASSERT_TRUE(create && status);
    EXPECT_EQ((*create)["t"], 0.01);  // the key's request is carried out by the same frame's step
    EXPECT_EQ((*create)["args"][0], "Kite-MMU");
    EXPECT_EQ((*create)["args"][1], "Velmora_MMU");
    EXPECT_EQ((*create)["ret"], "Kite-MMU");
    const auto& s = (*status)["ret"];
    for (const char* field : {"pos", "vel", "angvel", "orient"}) EXPECT_EQ(s[field].size(), 3u) << field;
    for (const char* field : {"propellant", "main_level", "next_level", "flags"}) EXPECT_TRUE(s[field].is_number()) << field;

    // Every number outside a string reads back to the text it was printed as.
    const std::string numbers = std::regex_replace(text, std::regex(R"("(?:[^"\\]|\\.)*")"), "\"\"");
    // Strings were blanked first, so digits inside names or paths are not taken for numbers.
    const std::regex number(R"([-]?[0-9][0-9.]*(?:e[-+]?[0-9]+)?)");
    long long checked = 0;
    for (std::sregex_iterator it(numbers.begin(), numbers.end(), number), end; it != end; ++it) {
        const std::string token = it->str();
        // Tokens with neither a point nor an exponent, such as the 1 in the first call's
        // arguments, are passed over.
        if (token.find_first_of(".e") == std::string::npos) continue;
        EXPECT_EQ(standin::FormatDouble(std::stod(token)), token);
        ++checked;
    }
    // Without this floor the loop would also pass on a trace in which it found no number to check.
    EXPECT_GT(checked, 10);
}

// A trace that would pass its limit stops the run, in flight or at its end,
// and no output is written: neither the trace nor the saved scenario.
TEST_F(Trace, ATraceThatWouldPassItsLimitStopsTheRunAndLeavesNothing) {
    const std::string heavy = Write("heavy.scn", [] {
        std::string text = Read(Sample("orbit.scn"));
        text.replace(text.find("SAT_NMESH 0"), 11, "SAT_NMESH 1000");
        return text;
    }());
    const std::string arm = Write("arm.events", "2 key 1\n7 key 1\n17 key 8\n18 hold shift+1 60\n");
    const struct {
        std::string scenario, events;
        std::uint64_t limit;
        const char* when;
    } cases[] = {
        // The payload's thousand meshes move with the arm, a call for each of them a step.
        {heavy, arm, 1 << 20, " at 3.8"},
        // The whole trace of 20 s in orbit is some 14 KB: it is found too large as the run ends.
        {Sample("orbit.scn"), "", 4096, " at the end of the run"},
    };
    for (const auto& c : cases) {
        auto o = Options(c.scenario, c.events);
        o.until = 20;
        o.tracePath = PathOf("out/trace.jsonl");
        o.savePath = PathOf("end.scn");
        o.traceLimit = c.limit;
        const RunResult r = Run(o);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind("the trace (--trace " + o.tracePath + ") reached its limit of " +
                                    kelvane::SizeText(c.limit) + c.when, 0),
                  0u)
            << r.error;
        EXPECT_TRUE(r.error.ends_with("; --trace-limit raises it; no output is written")) << r.error;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"arm.events", "heavy.scn"}));
    }
}

TEST(TraceLimit, ASizeIsAWholeNumberOfBytesOrOfAUnitWithinItsRange) {
    const struct {
        const char* text;
        std::uint64_t bytes;  ///< 0: refused
    } cases[] = {
        {"1G", 1ull << 30},  {"500M", 500ull << 20}, {"500m", 500ull << 20}, {"1T", 1ull << 40},
        {"1K", 1024},        {"1024", 1024},         {"123456789", 123456789},
        {"1023", 0},         {"0", 0},               {"2T", 0},              {"1025G", 0},
        {"18446744073709551615K", 0},                {"1.5G", 0},            {"1P", 0},
        {"1GB", 0},          {"-1G", 0},             {"G", 0},               {"", 0},
        {" 1G", 0},
    };
    for (const auto& c : cases) {
        std::uint64_t bytes = 0;
        std::string problem;
        EXPECT_EQ(kelvane::ParseTraceLimit(c.text, bytes, problem), c.bytes != 0) << c.text;
        if (c.bytes != 0) EXPECT_EQ(bytes, c.bytes) << c.text;
        else EXPECT_NE(problem.find("from 1K to 1T bytes"), std::string::npos) << problem;
    }
    EXPECT_EQ(kelvane::DEFAULT_TRACE_LIMIT, 1ull << 30);
    EXPECT_EQ(kelvane::SizeText(1ull << 30), "1 GiB");
    EXPECT_EQ(kelvane::SizeText(3ull << 19), "1536 KiB");
    EXPECT_EQ(kelvane::SizeText(1500), "1500 bytes");
}

TEST(TraceJson, PrintsValuesInTheirOwnForms) {
    // No time, no vessel and no return value: each of the three must come out as null rather than
    // be left out.
    standin::Call call{std::nullopt, "Odd", nullptr, {}, {}};
    // The values sit at the edges of the format: 0.1 has no exact binary form, the string needs
    // escapes, -0.0 must keep its sign and 5e-324 is the smallest positive double. JSON has no
    // number for NaN, so it becomes a string.
    call.args = {standin::Value{0.1}, standin::Value{std::string("a\"b\n")}, standin::Value{VECTOR3{1e300, -0.0, 5e-324}},
                 standin::Value{std::numeric_limits<double>::quiet_NaN()}, standin::Value{true},
                 standin::Value{std::vector<double>{1.5, 2}}, standin::Value{standin::VesselRef{nullptr}},
                 standin::Value{standin::PointerRef{&call}}, standin::Value{standin::FunctionRef{nullptr}}};
    std::string out;
    kelvane::AppendCallJson(out, call);
    // The raw text is compared here, so this also fixes the order of the keys, which a parsed and
    // dumped object would show sorted by name.
    EXPECT_EQ(out, R"({"t":null,"vessel":null,"op":"Odd","args":[0.1,"a\"b\n",[1e+300,-0,5e-324],"NaN",true,)"
                   R"([1.5,2],null,"pointer",null],"ret":null})");
}

}  // namespace
