// The kapi... functions and the host's own scenario lines over the world.
#include "standin/HostCall.h"
#include "standin/Echo.h"

#include <charconv>
#include <cctype>
#include <cstddef>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

using standin::ScenarioRef;
using standin::Value;
using standin::VesselRef;

namespace {

// The line reads "KEY value".
bool Reads(std::string_view line, std::string_view k, std::string_view value) {
    // The length test comes first: it keeps line[k.size()] in range and stops key and value from
    // overlapping. "POS 1 2 3" has 3 + 1 + 5 = 9 bytes.
    return line.size() == k.size() + 1 + value.size() && line.starts_with(k) && line[k.size()] == ' ' &&
           line.ends_with(value);
}

// "KEY value" into `line`, in the storage it has.
void Put(std::string& line, std::string_view k, std::string_view value) {
    line.clear();
    line.reserve(k.size() + 1 + value.size());
    line.append(k).append(1, ' ').append(value);
}

// Appends a line, or, when the block is being overwritten, puts it at index `written` over the
// line of an earlier save. A null block takes nothing, though the callers still record the call.
void Write(SCNHANDLE scn, const char* key, std::string_view value) {
    if (!scn) return;
    const std::string_view k = key ? key : "";
    if (!scn->overwriting) return Put(scn->out.emplace_back(), k, value);
    // The look saves the same lines again and again: one that reads as before is only counted.
    if (scn->written < scn->out.size() && Reads(scn->out[scn->written], k, value)) {
        ++scn->written;
        return;
    }
    // Reached when the line differs or the old ones have run out. With five old lines and
    // `written` at 2, the third is replaced and `written` becomes 3; the later ones stay until
    // their turn comes.
    scn->changed = true;
    if (scn->written == scn->out.size()) scn->out.emplace_back();
    Put(scn->out[scn->written++], k, value);
}

// Three numbers in the text a line holds them, into a buffer of the caller's.
std::string_view Vec(const VECTOR3& v, char (&buf)[3 * standin::SHORTEST_DOUBLE_SIZE]) {
    char* end = standin::WriteShortest(buf, v.x);
    *end++ = ' ';
    end = standin::WriteShortest(end, v.y);
    *end++ = ' ';
    end = standin::WriteShortest(end, v.z);
    // The view points into the caller's buffer, so it has to be written out before that buffer is
    // used again, as SaveDefaultState does line by line.
    return {buf, static_cast<std::size_t>(end - buf)};
}

std::string_view Number(double v, char (&buf)[standin::SHORTEST_DOUBLE_SIZE]) {
    return {buf, static_cast<std::size_t>(standin::WriteShortest(buf, v) - buf)};
}

// Keeps the first problem of a load and drops later ones, with the number of the line last read:
// "scenario:12: ..." for a block without a file name. Outside a load there is nowhere to keep it,
// and it is dropped.
void Fail(const std::string& problem) {
    KvScenario* scn = standin::World::Get().loading;
    if (!scn || !scn->error.empty()) return;
    scn->error = (scn->file.empty() ? std::string("scenario") : scn->file) + ":" +
                 std::to_string(scn->currentNumber) + ": " + problem;
}

// True for exactly `n` numbers. On failure `out` may be partly filled, so the callers read into a
// scratch array and copy after success.
bool ReadNumbers(std::istringstream& in, double* out, int n) {
    std::string token;
    for (int i = 0; i < n; ++i)
        if (!(in >> token) || !standin::ParseDouble(token, out[i])) return false;
    return !(in >> token);  // nothing may follow
}

}  // namespace

bool kapiReadScenario_nextline(SCNHANDLE scn, char*& line) {
    const bool more = scn && scn->cursor < scn->in.size();
    if (more) {
        const KvScenario::Line& l = scn->in[scn->cursor++];
        // The module gets a pointer into this copy, so writing to it leaves the block's own line
        // as it was. The next read replaces the text, and at the end of the block `line` is not
        // touched.
        scn->current = l.text;
        scn->currentNumber = l.number;
        line = scn->current.data();
    }
    RECORD("kapiReadScenario_nextline", nullptr, more ? Value{std::string(line)} : Value{false}, ScenarioRef{scn});
    return more;
}

void kapiWriteScenario_int(SCNHANDLE scn, const char* key, int value) {
    // For a 32-bit int this is 9 + 3 = 12 bytes, and -2147483648 needs 11. to_chars adds no
    // terminator, so the length comes from the pointer it returns.
    char buf[std::numeric_limits<int>::digits10 + 3];  // the digits, one more, and a sign
    Write(scn, key, {buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)});
    RECORD("kapiWriteScenario_int", nullptr, standin::NONE, ScenarioRef{scn}, key,
           static_cast<long long>(value));
}

void kapiWriteScenario_float(SCNHANDLE scn, const char* key, double value) {
    char buf[standin::SHORTEST_DOUBLE_SIZE];
    Write(scn, key, Number(value, buf));
    RECORD("kapiWriteScenario_float", nullptr, standin::NONE, ScenarioRef{scn}, key, value);
}

void kapiWriteScenario_string(SCNHANDLE scn, const char* key, const char* value) {
    // A null value gives a line of the key and a blank, while the record below gets the pointer as
    // it was passed.
    Write(scn, key, value ? value : "");
    RECORD("kapiWriteScenario_string", nullptr, standin::NONE, ScenarioRef{scn}, key,
           value);
}

void kapiWriteScenario_vec(SCNHANDLE scn, const char* key, const VECTOR3& value) {
    char buf[3 * standin::SHORTEST_DOUBLE_SIZE];
    Write(scn, key, Vec(value, buf));
    RECORD("kapiWriteScenario_vec", nullptr, standin::NONE, ScenarioRef{scn}, key, value);
}

double kapiGetSimTime() {
    const double t = standin::World::Get().simt;
    // The empty last argument makes __VA_OPT__ drop its comma, so the record has a result and no
    // arguments.
    RECORD("kapiGetSimTime", nullptr, t, );
    return t;
}

double kapiGetSimStep() {
    const double dt = standin::World::Get().simdt;
    RECORD("kapiGetSimStep", nullptr, dt, );
    return dt;
}

VESSELHANDLE kapiGetVesselByName(const char* name) {
    VESSELHANDLE h = standin::World::Get().FindByName(name);
    RECORD("kapiGetVesselByName", nullptr, VesselRef{h}, name);
    return h;
}

VESSELHANDLE kapiSetFocusObject(VESSELHANDLE hVessel) {
    standin::World& w = standin::World::Get();
    VESSELHANDLE previous = w.focus;
    // An unknown handle leaves the focus where it is. The previous focus is returned either way,
    // so the result does not tell whether it moved.
    if (w.Find(hVessel)) w.focus = hVessel;
    RECORD("kapiSetFocusObject", nullptr, VesselRef{previous}, VesselRef{hVessel});
    return previous;
}

bool kapiAcceptDelayedKey(int key, double interval) {
    const bool accept = standin::World::Get().AcceptDelayedKey(key, interval);
    // The hook hears of refused keys too, after the decision has been made.
    if (standin::World::Get().onDelayedKey) standin::World::Get().onDelayedKey(key, accept);
    RECORD("kapiAcceptDelayedKey", nullptr, accept, static_cast<long long>(key), interval);
    return accept;
}

// ---------------------------------------------------------------- the host's own lines

void VESSEL::SaveDefaultState(SCNHANDLE scn) const {
    // A block that wants no host lines gets none of the seven below, but the call is still
    // recorded.
    if (KvObject* v = standin::World::Get().Find(GetHandle()); v && (!scn || scn->hostLines)) {
        Write(scn, "STATUS", (v->status.flags & 1u) ? "Landed" : "Flying");
        char buf[3 * standin::SHORTEST_DOUBLE_SIZE];
        Write(scn, "POS", Vec(v->Pos(), buf));
        Write(scn, "VEL", Vec(v->Vel(), buf));
        Write(scn, "ORIENT", Vec(v->Angles(), buf));
        Write(scn, "ANGVEL", Vec(v->status.angvel, buf));
        char number[standin::SHORTEST_DOUBLE_SIZE];
        Write(scn, "PROPELLANT", Number(v->PropellantLevel(), number));
        Write(scn, "THROTTLE", Number(v->engineLevel[ENGINE_MAIN], number));
    }
    RECORD("SaveDefaultState", GetHandle(), standin::NONE, ScenarioRef{scn});
}

namespace {

// Called with the four vector keys, POS, VEL, ORIENT and ANGVEL; a key that matches no entry gets
// the fourth rule.
const standin::HostVectorLine& VectorLineOf(const std::string& key) {
    for (const standin::HostVectorLine& l : standin::HOST_VECTOR_LINES)
        if (key == l.key) return l;
    return standin::HOST_VECTOR_LINES[3];
}

}  // namespace

// Reads one host line into `status` and leaves the vessel alone: Driver::Load applies the fields
// whose bits were set in the block. The key may be in either case, the word after STATUS may not.
// A refused line leaves its field unchanged and sets no bit.
void VESSEL::ParseScenarioLine(char* line, VESSELSTATUS* status) const {
    RECORD("ParseScenarioLine", GetHandle(), standin::NONE, static_cast<const char*>(line));
    if (!line || !status) return;
    std::istringstream in{std::string(line)};
    std::string key;
    if (!(in >> key)) return;  // a blank line says nothing
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F may
    // be, hence the cast.
    for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    KvScenario* scn = standin::World::Get().loading;
    auto seen = [&](unsigned bit) {
        // Outside a load the status is still filled, but no bit is marked.
        if (scn) scn->seen |= bit;
    };
    double v[3];
    // Numbers that are not finite, vectors beyond their line's bound, and
    // levels outside 0..1 are refused: the host would carry them into its
    // physics, where the square of 1e300 is already infinite (a run ending "at nan km").
    auto vec = [&](VECTOR3& target, unsigned bit) {
        if (!ReadNumbers(in, v, 3)) return Fail("'" + key + "' needs three numbers");
        const standin::HostVectorLine& rule = VectorLineOf(key);
        // The bound is tested on the scratch values, so `target` takes a whole vector or nothing.
        if (!standin::WithinBound({v[0], v[1], v[2]}, rule)) return Fail(standin::VectorLineRule(rule));
        target = {v[0], v[1], v[2]};
        seen(bit);
    };
    auto level = [&](double& target, unsigned bit) {
        if (!ReadNumbers(in, v, 1)) return Fail("'" + key + "' needs one number");
        // Written as a negation so that NaN, for which both comparisons are false, is refused as
        // well.
        if (!(v[0] >= 0 && v[0] <= 1)) return Fail("'" + key + "' is a level from 0 to 1");
        target = v[0];
        seen(bit);
    };

    if (key == "STATUS") {
        std::string word, extra;
        in >> word;
        if (word == "Landed" || word == "Flying") {
            // Bit 0 means landed and the others are kept: flags of 4 become 5 for Landed and stay
            // 4 for Flying.
            status->flags = word == "Landed" ? (status->flags | 1u) : (status->flags & ~1u);
            seen(standin::LINE_STATUS);
        } else {
            // A missing word arrives here as an empty one. Echo escapes control bytes and cuts the
            // text at 60 bytes, so the message stays one short line.
            Fail("'STATUS' is Landed or Flying, not '" + standin::Echo(word) + "'");
        }
    } else if (key == "POS") {
        vec(status->pos, standin::LINE_POS);
    } else if (key == "VEL") {
        vec(status->vel, standin::LINE_VEL);
    } else if (key == "ORIENT") {
        vec(status->orient, standin::LINE_ORIENT);
    } else if (key == "ANGVEL") {
        vec(status->angvel, standin::LINE_ANGVEL);
    } else if (key == "PROPELLANT") {
        level(status->propellant, standin::LINE_PROPELLANT);
    } else if (key == "THROTTLE") {
        level(status->main_level, standin::LINE_THROTTLE);
    } else {
        // An error here makes Driver::Load apply none of the block's host lines, so a module
        // should hand on just the lines it does not know itself.
        Fail("unknown line '" + standin::Echo(line) + "'");
    }
}
