/*
 * Shared helpers for the table-driven engine tests. A row pairs a key sequence with the expected
 * indicator text and a list of state fields; after the keys have run, the list is split into
 * Name=value items and each value is compared, as text, with what the engine state holds under
 * that name. The remaining helpers turn rows and event lists into readable output and valid test
 * names.
 */
#pragma once

#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace calc::test {

// One row of a key table: what the keys leave on the indicator, and optionally further fields
// ("RegY=5 OpState=2 RegM=216 SignM=-1") that must hold afterwards.
struct KeyCase
{
    std::string name;
    std::string keys;
    std::string shown; // RegX, "-" when negative, " E" in the E state
    std::string fields = {};
};

inline void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name << ": [" << c.keys << "] -> " << c.shown;
    if (!c.fields.empty())
        *os << " {" << c.fields << "}";
}

// Replaces each byte that is not alphanumeric, so "a b" and "a-b" both become a_b and could not
// share a suite. The cast is needed because isalnum is undefined for negative char values.
inline std::string testNameOf(const std::string& name)
{
    std::string out;
    for (char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
    return out;
}

// An unknown name yields a text with spaces, which no expected value can contain, so a misspelt
// field fails its test instead of passing.
inline std::string fieldOf(const EngineState& e, const std::string& field)
{
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    if (field == "RegX")
        return e.regX;
    if (field == "SignX")
        return std::to_string(e.signX);
    if (field == "RegY")
        return e.regY;
    if (field == "SignY")
        return std::to_string(e.signY);
    if (field == "RegM")
        return e.regM;
    if (field == "SignM")
        return std::to_string(e.signM);
    if (field == "PendingOp")
        return e.pendingOp == Operation::None ? "none" : std::string(operationName(e.pendingOp));
    if (field == "OpState")
        return std::to_string(static_cast<int>(e.opState));
    if (field == "DigitCount")
        return std::to_string(e.digitCount);
    if (field == "PointEntered")
        return flag(e.pointEntered);
    if (field == "NumberEntered")
        return flag(e.numberEntered);
    if (field == "ErrorFlag")
        return flag(e.errorFlag);
    if (field == "FMode")
        return flag(e.fMode);
    if (field == "ArcMode")
        return flag(e.arcMode);
    if (field == "Radians")
        return flag(e.radians);
    if (field == "LastKey")
        return e.lastKey ? std::string(keyName(*e.lastKey)) : std::string();
    return "<unknown field " + field + ">";
}

// An empty list checks nothing. The assertion ends only this helper, and the calling test goes on.
inline void expectFields(const CalcEngine& engine, const std::string& fields)
{
    std::istringstream in(fields);
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        ASSERT_NE(eq, std::string::npos) << item;
        const std::string field = item.substr(0, eq);
        EXPECT_EQ(fieldOf(engine.state(), field), item.substr(eq + 1)) << "field " << field;
    }
}

inline std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

} // namespace calc::test
