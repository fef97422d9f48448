/*
 * Turns a room record into JSON and back, giving special care to floats, since plain JSON can't
 * hold non-finite values. Writing goes member by member through one list helper, with a small
 * function per element type. Reading first checks that the key set is exactly the expected one,
 * then runs the element readers over each member in a fixed order. The readers share one
 * convention: they return an empty string on success, else a fragment of a sentence, which each
 * outer level prefixes with where it happened. The first problem ends the reading.
 */
#include "level_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "persistence/nrbf/level_schema.h"

namespace lantern::save::tool {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The one NaN pattern that is written as plain "NaN"; a NaN with other bits has them spelled out,
// so that reading restores them exactly.
constexpr uint32_t kQuietNaN = 0x7fc00000;

// Finite values become JSON numbers and the rest strings. NaNs are told apart by their bits,
// because comparing NaN values always gives false.
ordered_json floatToJson(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    if (std::isnan(f)) {
        if (bits == kQuietNaN)
            return "NaN";
        char buf[24];
        std::snprintf(buf, sizeof buf, "NaN:0x%08x", bits);
        return buf;
    }
    if (std::isinf(f))
        return f > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as this float, held as a double that prints
    // as that text; fall back to the exact value when rounding twice would differ.
    char buf[32];
    // Without a format or precision, to_chars gives the shortest text that reads back as f. It
    // writes no terminator, and strtod below needs one.
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    *end = '\0';
    // For 0.1f the text is "0.1", so the double 0.1 is returned and prints as 0.1; widening the
    // float directly would print 0.10000000149011612.
    const double shortest = std::strtod(buf, nullptr);
    if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == bits)
        return shortest;
    return static_cast<double>(f);
}

// Accepts what floatToJson writes, and any other JSON number that fits. On failure out is left as
// it was.
std::string floatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        const auto f = static_cast<float>(d);
        // 1e39 is finite as a double but above the largest float, about 3.4e38, so it is refused
        // rather than stored as infinity. Values too small for a float aren't refused; they round
        // towards zero.
        if (std::isinf(f) && !std::isinf(d))
            return "is out of range for a 32-bit float";
        out = f;
        return {};
    }
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        if (s == "NaN") {
            out = std::bit_cast<float>(kQuietNaN);
            return {};
        }
        if (s == "Infinity" || s == "-Infinity") {
            out = s[0] == '-' ? -std::numeric_limits<float>::infinity()
                              : std::numeric_limits<float>::infinity();
            return {};
        }
        uint32_t bits = 0;
        // Six characters of prefix and exactly eight hex digits make 14, and from_chars must use
        // up all eight. The bits must also form a NaN: "NaN:0x3f800000" is refused, since those
        // are the bits of 1.0.
        if (s.size() == 14 && s.starts_with("NaN:0x") &&
            std::from_chars(s.data() + 6, s.data() + 14, bits, 16).ptr == s.data() + 14 &&
            std::isnan(std::bit_cast<float>(bits))) {
            out = std::bit_cast<float>(bits);
            return {};
        }
    }
    return "is not a number";
}

// Takes only numbers stored as integers, so 1.0 is refused although its value is whole. On failure
// out keeps its old value.
std::string intFromJson(const json& j, int32_t& out) {
    if (j.is_number_integer()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed.
        // Checking the unsigned form by itself keeps values above the int64_t range from wrapping
        // into range; 2147483648 is the first one refused.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return "is out of range for a 32-bit integer";
            out = static_cast<int32_t>(u);
            return {};
        }
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return "is out of range for a 32-bit integer";
        out = static_cast<int32_t>(v);
        return {};
    }
    return "is not an integer";
}

// Reads each element with read, which follows the empty-string convention. A bad third element of
// a list named xs gives "xs[2] is not a number". If j is not a list, out is untouched; if an
// element fails, out holds the elements before it.
template <class T, class Read>
std::string listFromJson(const json& j, std::string_view name, std::vector<T>& out, Read read) {
    if (!j.is_array())
        return std::string(name) + " is not a list";
    out.clear();
    out.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        T value{};
        if (auto problem = read(j[i], value); !problem.empty())
            return std::string(name) + "[" + std::to_string(i) + "] " + problem;
        out.push_back(value);
    }
    return {};
}

std::string boolFromJson(const json& j, bool& out) {
    if (!j.is_boolean())
        return "is not true or false";
    out = j.get<bool>();
    return {};
}

std::string stringFromJson(const json& j, std::string& out) {
    if (!j.is_string())
        return "is not a string";
    out = j.get<std::string>();
    return {};
}

std::string linkFromJson(const json& j, serializationInfo& out) {
    // Two members in all, with both names present, leaves no room for an extra key. It also makes
    // the lookups below valid, as operator[] on a const json needs the key to exist.
    if (!j.is_object() || j.size() != 2 || !j.contains("childIndex") || !j.contains("parentIndex"))
        return "is not an object with exactly childIndex and parentIndex";
    if (auto p = intFromJson(j["childIndex"], out.childIndex); !p.empty())
        return "childIndex " + p;
    if (auto p = intFromJson(j["parentIndex"], out.parentIndex); !p.empty())
        return "parentIndex " + p;
    return {};
}

// std::vector<bool> has no addressable elements; read through a plain vector.
std::string boolsFromJson(const json& j, std::string_view name, std::vector<bool>& out) {
    std::vector<char> flags;
    auto problem = listFromJson(j, name, flags, [](const json& e, char& v) {
        bool b = false;
        auto p = boolFromJson(e, b);
        v = b;
        return p;
    });
    // Runs on failure too: out then holds the flags read before the problem, or nothing if j was
    // not a list.
    out.assign(flags.begin(), flags.end());
    return problem;
}

template <class T, class Write>
ordered_json list(const std::vector<T>& values, Write write) {
    // Starting from an explicit array makes an empty vector come out as [] and not as null.
    ordered_json out = ordered_json::array();
    for (const auto& v : values)
        out.push_back(write(v));
    return out;
}

}  // namespace

ordered_json toJson(const MyLevelData& d) {
    using enum LevelMember;
    const auto floats = [](const std::vector<float>& v) { return list(v, floatToJson); };
    // Serves the integer, string and bool lists alike. The parentheses in ordered_json(x) matter,
    // since braces could wrap the value in a one-element array.
    const auto same = [](const auto& v) { return list(v, [](auto x) { return ordered_json(x); }); };
    // ordered_json keeps insertion order, so the assignments below also set the order of keys in
    // the output.
    ordered_json out = ordered_json::object();
    out[kLevelMemberNames[PositionsX]] = floats(d.arrayOfPositionsX);
    out[kLevelMemberNames[PositionsY]] = floats(d.arrayOfPositionsY);
    out[kLevelMemberNames[PositionsZ]] = floats(d.arrayOfPositionsZ);
    out[kLevelMemberNames[LocalScaleX]] = floats(d.arrayOfLocalScaleX);
    out[kLevelMemberNames[BaseSortingOrder]] = same(d.arrayOfBaseSortingOrder);
    out[kLevelMemberNames[SortingLayerName]] = same(d.arrayOfSortingLayerName);
    out[kLevelMemberNames[IsAllowToDrag]] = same(d.arrayOfIsAllowToDrag);
    out[kLevelMemberNames[ActiveStatus]] = same(d.arrayOfActiveStatus);
    out[kLevelMemberNames[GeneratorObjectUsed]] = same(d.arrayOfGeneratorObjectUsed);
    out[kLevelMemberNames[SwitcherObjectsUsed]] = same(d.arrayOfSwitcherObjectsUsed);
    out[kLevelMemberNames[StateChangerObjectsUsed]] = same(d.arrayOfStateChangerObjectsUsed);
    out[kLevelMemberNames[Structure]] = list(d.arrayOfStructure, [](const serializationInfo& l) {
        // Here the braces build an object, because each inner pair starts with a string.
        return ordered_json{{"childIndex", l.childIndex}, {"parentIndex", l.parentIndex}};
    });
    out[kLevelMemberNames[CameraX]] = floatToJson(d.CameraX);
    return out;
}

std::string fromJson(const json& j, MyLevelData& d) {
    using enum LevelMember;
    if (!j.is_object())
        return "the record is not a JSON object";
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto name : kLevelMemberNames)
            known = known || key == name;
        if (!known)
            return "unknown key \"" + key + "\"";
    }
    // Together with the loop above, this makes the key set exactly kLevelMemberNames, which the
    // unchecked lookups in at() rely on.
    for (const auto name : kLevelMemberNames)
        if (!j.contains(name))
            return "missing key \"" + std::string(name) + "\"";
    // The trailing return type keeps this a reference; without it, each call would copy a whole
    // list.
    const auto at = [&](LevelMember m) -> const json& { return j[kLevelMemberNames[m]]; };
    const auto name = [](LevelMember m) { return kLevelMemberNames[m]; };
    std::string p;
    const auto floats = [&](LevelMember m, std::vector<float>& out) {
        return listFromJson(at(m), name(m), out, floatFromJson);
    };
    const auto ints = [&](LevelMember m, std::vector<int32_t>& out) {
        return listFromJson(at(m), name(m), out, intFromJson);
    };
    // Each step runs only if those before it succeeded, so on failure d is left partly filled and
    // must not be used as a record.
    for (auto step : std::initializer_list<std::function<std::string()>>{
             [&] { return floats(PositionsX, d.arrayOfPositionsX); },
             [&] { return floats(PositionsY, d.arrayOfPositionsY); },
             [&] { return floats(PositionsZ, d.arrayOfPositionsZ); },
             [&] { return floats(LocalScaleX, d.arrayOfLocalScaleX); },
             [&] { return ints(BaseSortingOrder, d.arrayOfBaseSortingOrder); },
             [&] {
                 return listFromJson(at(SortingLayerName), name(SortingLayerName),
                                     d.arrayOfSortingLayerName, stringFromJson);
             },
             [&] {
                 return boolsFromJson(at(IsAllowToDrag), name(IsAllowToDrag),
                                      d.arrayOfIsAllowToDrag);
             },
             [&] {
                 return boolsFromJson(at(ActiveStatus), name(ActiveStatus), d.arrayOfActiveStatus);
             },
             [&] { return ints(GeneratorObjectUsed, d.arrayOfGeneratorObjectUsed); },
             [&] {
                 return boolsFromJson(at(SwitcherObjectsUsed), name(SwitcherObjectsUsed),
                                      d.arrayOfSwitcherObjectsUsed);
             },
             [&] { return ints(StateChangerObjectsUsed, d.arrayOfStateChangerObjectsUsed); },
             [&] {
                 return listFromJson(at(Structure), name(Structure), d.arrayOfStructure,
                                     linkFromJson);
             },
             [&] {
                 auto problem = floatFromJson(at(CameraX), d.CameraX);
                 // No list helper adds the name here, so it is added by hand, and only to a real
                 // problem: an empty string has to stay empty to mean success.
                 return problem.empty() ? problem : "CameraX " + problem;
             },
         })
        if (p = step(); !p.empty())
            return p;
    return {};
}

}  // namespace lantern::save::tool
