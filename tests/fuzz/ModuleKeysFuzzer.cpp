// The key handler interleaved with steps, frames, visuals, set-ups, saves
// and loads: the input is a program, one operation per byte (its low four
// bits pick the operation, the high four are its argument, some operations
// read further bytes). After every operation the animation count the host
// holds matches the motions the shuttle runs, and the doors and gear stand
// between their ends.
#include "FuzzHost.h"
#include "host/KeyCodes.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// The program's bytes, front to back; zeros once it has run out.
class Program {
public:
    Program(const std::uint8_t* data, std::size_t size) : pos_(data), end_(data + size) {}
    bool More() const { return pos_ < end_; }
    unsigned Next() { return pos_ < end_ ? *pos_++ : 0u; }

private:
    const std::uint8_t* pos_;
    const std::uint8_t* end_;
};

/// Keys a key selector below 0xC0 chooses from: every command key, the digit
/// 7 without a command, and the four modifiers. A higher selector takes the
/// next byte as the scan code itself.
using namespace kelvane::keys;
constexpr std::uint8_t KEYS[] = {KEY_G, KEY_J, KEY_K, KEY_1, KEY_2, KEY_3,      KEY_4,      KEY_5,        KEY_6,
                                 KEY_7, KEY_8, KEY_9, KEY_0, KEY_E, KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL, KEY_RCONTROL};

/// Step lengths (s), from a frame at high rate to a jump past the booster burn.
constexpr double STEP_LENGTHS[] = {0, 0.001, 0.01, 0.02, 0.1, 0.5, 1, 2, 5, 10, 30, 60, 130, 1e-9, 0.05, 0.2};
static_assert(std::size(STEP_LENGTHS) == 16);

struct Session {
    fuzz::FreshShuttle host;
    std::vector<VISUALHANDLE> visuals;  ///< alive, oldest first
    static constexpr int MAX_SAVES = 4;
    int saves = 0;

    corvanta::ShuttleVessel& S() { return host.Shuttle(); }
    standin::World& W() { return host.world; }

    // A keyboard event: up to four keys set in an empty key-state array, each
    // byte as given (down only with bit 0x80); with bit 0x40 of the operation
    // byte the keys set are fresh presses for the host's delayed-key rule.
    void Key(unsigned arg, Program& p) {
        std::array<char, 256> keystate{};
        const unsigned count = 1 + (arg & 3);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned selector = p.Next();
            const unsigned code = selector < 0xC0 ? KEYS[selector % std::size(KEYS)] : p.Next();
            const unsigned value = p.Next();
            keystate[code] = static_cast<char>(value);
            if (arg & 4) W().PressKey(static_cast<int>(code));
        }
        const int consumed = host.driver.Key(host.vessel, keystate.data());
        if (consumed != 0 && consumed != 1) Fail("kvcConsumeKey answered neither 0 nor 1");
    }

    void Step(unsigned arg) {
        const double dt = STEP_LENGTHS[arg & 15];
        W().simdt = dt;
        W().simt += dt;
        host.driver.Step(host.vessel, W().simt);
    }

    void Frame() { kvcAnimate(host.vessel, W().simt); }

    // A count above 1 announces the newest visual again, as the host does
    // for another reference to it; otherwise a new visual appears.
    void VisualCreated(unsigned arg) {
        const int count = 1 + static_cast<int>(arg & 3);
        if (count > 1 && !visuals.empty()) {
            kvcVisualCreated(host.vessel, visuals.back(), count);
            return;
        }
        visuals.push_back(host.driver.ShowVisual(host.vessel, host.handle));
    }

    // The host tells the module first; the handle is invalid afterwards.
    void VisualDestroyed(unsigned arg) {
        if (visuals.empty()) return;
        const auto it = visuals.begin() + static_cast<long>(arg % visuals.size());
        host.driver.DropVisual(host.vessel, *it, static_cast<int>(arg & 3));
        visuals.erase(it);
    }

    void SetUp(unsigned arg) {
        switch (arg & 3) {
            case 0: S().staging.SetPadConfig(); break;
            case 1: S().staging.EnterBoostConfig(W().simt); break;
            case 2: S().staging.SetTankConfig(); break;
            default: S().staging.SetShuttleConfig(); break;
        }
    }

    // Main-engine level and propellant as the host would hold them after its
    // own physics: ignition on the pad, depletion of the tank.
    void HostEngines(unsigned arg, Program& p) {
        KvObject& o = host.Host();
        o.engineLevel[ENGINE_MAIN] = static_cast<double>(arg) / 15.0;
        o.fuelMass = o.maxFuelMass * (static_cast<double>(p.Next()) / 255.0);
    }

    // A save, and a load at any point: of the lines just saved, or of a
    // block made up from the next three bytes (door and gear status with a
    // position 0..1, payload mesh groups, grappled and jettisoned flags).
    // They cost the most of all operations, so a program runs a few only.
    void SaveAndLoad(unsigned arg, Program& p) {
        if (++saves > MAX_SAVES) return;
        std::vector<std::string> lines = host.Save();
        if (arg & 4) {
            const unsigned door = p.Next(), gear = p.Next(), payload = p.Next();
            auto mech = [](unsigned b) {
                return std::to_string(b & 3) + " " + std::to_string(static_cast<double>(b >> 2) / 63.0);
            };
            lines = {"CONFIGURATION " + std::to_string(arg & 3), "CARGODOOR " + mech(door), "GEAR " + mech(gear),
                     "SAT_NMESH " + std::to_string(payload & 7), "SAT_GRAPPLED " + std::to_string((payload >> 3) & 1),
                     "SAT_JETTISONED " + std::to_string((payload >> 4) & 1)};
        }
        host.Load(lines);
    }

    void Check() {
        const corvanta::ShuttleVessel& s = S();
        const int motions = int{s.door.moving} + int{s.gear.moving} + int{s.arm.moving};
        const int count = host.Host().animationCount;
        if (count < 0 || count != motions) {
            std::fprintf(stderr, "animation count %d, motions under way %d (door %d gear %d arm %d)\n", count,
                         motions, s.door.moving, s.gear.moving, s.arm.moving);
            std::abort();
        }
        if (!(s.door.proc >= 0 && s.door.proc <= 1)) Fail("door position outside 0..1");
        if (!(s.gear.proc >= 0 && s.gear.proc <= 1)) Fail("gear position outside 0..1");
    }

    [[noreturn]] void Fail(const char* what) {
        const corvanta::ShuttleVessel& s = S();
        std::fprintf(stderr, "%s: door %d %.17g, gear %d %.17g, config %d\n", what, s.door.status, s.door.proc,
                     s.gear.status, s.gear.proc, s.staging.config);
        std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session session;
    Program program(data, size);
    while (program.More()) {
        const unsigned op = program.Next();
        const unsigned arg = op >> 4;
        switch (op & 15) {
            case 0:
            case 1:
            case 2: session.Key(arg, program); break;
            case 3:
            case 4:
            case 5: session.Step(arg); break;
            case 6:
            case 7: session.Frame(); break;
            case 8: session.VisualCreated(arg); break;
            case 9: session.VisualDestroyed(arg); break;
            case 10: session.SetUp(arg); break;
            case 11: session.W().refuseDelayedKeys = !session.W().refuseDelayedKeys; break;
            case 12: session.W().flightModel = static_cast<int>(arg % 3); break;
            case 13: session.HostEngines(arg, program); break;
            case 14: session.SaveAndLoad(arg, program); break;
            default:
                // One frame of the host's loop: a step, then the frame while animations run.
                session.Step(arg);
                if (session.host.Host().animationCount > 0) session.Frame();
                break;
        }
        session.Check();
    }
    return 0;
}
