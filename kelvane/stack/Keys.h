// The stack's scenario lines as the host knows them: the plug-in class that
// saves them, and each key with the form of its value, in the order a save
// writes them.
#pragma once

#include "kelvane/stack/Arm.h"

#include <string_view>

namespace kelvane::stack {

/// The class whose plug-in is the stack: lib<class>.so.
inline constexpr char CLASS_NAME[] = "Corvanta";

/// Keys the host reads by name.
namespace key {
inline constexpr std::string_view CONFIGURATION = "CONFIGURATION";
inline constexpr std::string_view SINCE_IGNITION = "SRB_IGNITION_TIME";
inline constexpr std::string_view DOORS = "CARGODOOR";
inline constexpr std::string_view GEAR = "GEAR";
inline constexpr std::string_view RELEASED = "SAT_JETTISONED";
inline constexpr std::string_view GRAPPLED = "SAT_GRAPPLED";
}  // namespace key

/// How a key's value is written.
enum class Form {
    Whole,      ///< one whole number
    Number,     ///< one number
    Mechanism,  ///< a whole-number status and a position, "%d %0.4f"
    Word,       ///< one word
    Point,      ///< three numbers
};
/// The numbers a value of that form holds.
constexpr int Numbers(Form f) {
    switch (f) {
        case Form::Whole:
        case Form::Number: return 1;
        case Form::Mechanism: return 2;
        case Form::Word: return 0;
        case Form::Point: return 3;
    }
    return 0;
}

struct Key {
    std::string_view key;
    Form form;
    std::string_view what;
    /// The range of a sound value (each number of a point, a mechanism's
    /// position), for the values validate makes up; both 0 for a word.
    double low, high;
};
inline constexpr Key KEYS[] = {
    {key::CONFIGURATION, Form::Whole, "configuration, 0 (on the pad) to 3 (shuttle alone)", 0, 3},
    {key::SINCE_IGNITION, Form::Number, "seconds since booster ignition, while the boosters burn", 0, 127},
    {key::DOORS, Form::Mechanism, "payload bay doors: status (0 closed, 1 open, 2 closing, 3 opening), position", 0, 1},
    {key::GEAR, Form::Mechanism, "landing gear: status (0 up, 1 down, 2 going up, 3 going down), position", 0, 1},
    {"SAT_OFS_X", Form::Number, "payload offset in the bay (m), x", -3, 3},
    {"SAT_OFS_Y", Form::Number, "payload offset in the bay (m), y", -3, 3},
    {"SAT_OFS_Z", Form::Number, "payload offset in the bay (m), z", -3, 3},
    {ARM_JOINTS[0].key, Form::Number, "arm joint angle (rad)", -1.5, 1.5},
    {ARM_JOINTS[1].key, Form::Number, "arm joint angle (rad)", -1.5, 1.5},
    {ARM_JOINTS[2].key, Form::Number, "arm joint angle (rad)", -1.5, 1.5},
    {ARM_JOINTS[3].key, Form::Number, "arm joint angle (rad)", -1.5, 1.5},
    {ARM_JOINTS[4].key, Form::Number, "arm joint angle (rad)", -1.5, 1.5},
    {ARM_JOINTS[5].key, Form::Number, "arm joint angle (rad)", -1.5, 1.5},
    {key::RELEASED, Form::Whole, "payload released, 1 or 0", 0, 1},
    {"SAT_NAME", Form::Word, "payload vessel class", 0, 0},
    {"SAT_MESH", Form::Word, "payload mesh name", 0, 0},
    {"SAT_NMESH", Form::Whole, "payload mesh groups", 0, 20},
    {"SAT_GRAPPLE", Form::Point, "grapple point relative to the payload offset (m)", -3, 3},
    {key::GRAPPLED, Form::Whole, "payload grappled, 1 or 0", 0, 1},
};

/// The payload class and mesh a new shuttle carries.
inline constexpr std::string_view PAYLOAD = "sts_sat";

}  // namespace kelvane::stack
