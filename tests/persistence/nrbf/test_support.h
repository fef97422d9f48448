// Helpers for the save-file tests: deterministic random records, and a byte builder
// for writing streams by hand, including the many legal shapes other writers produce.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/nrbf/level_data.h"

namespace lantern::save::test {

// Records with every member filled; sizes and values follow the seed.
MyLevelData randomRecord(uint32_t seed, std::size_t maxObjects = 12);
MyLevelData smallRecord();

class Bytes {
  public:
    Bytes& u8(uint8_t v);
    Bytes& i32(int32_t v);
    Bytes& f32(float v);
    Bytes& str(std::string_view s);  // length-prefixed
    Bytes& raw(std::initializer_list<uint8_t> bytes);
    Bytes& append(const std::vector<uint8_t>& bytes);

    Bytes& header(int32_t rootId = 1, int32_t major = 1, int32_t minor = 0);
    Bytes& library(int32_t id, std::string_view name = "Lib");
    Bytes& reference(int32_t id);
    Bytes& floatArray(int32_t id, const std::vector<float>& v);
    Bytes& intArray(int32_t id, const std::vector<int32_t>& v);
    Bytes& end();

    std::vector<uint8_t> data;
};

// The typed root class of a level record (library 2 must be declared before). Each
// member's value is written by memberValue; by default arrays are null and CameraX is
// 1.5, so tests only spell out the member they care about.
using MemberWriter = std::function<bool(Bytes&, std::size_t member)>;
Bytes levelStream(const MemberWriter& memberValue = {},
                  const std::function<void(Bytes&)>& tail = {});

// Legal variations on how a writer may lay out the same record.
struct Variant {
    std::string name;
    bool inlineArrays = false;      // arrays as member values instead of references
    bool reverseMembers = false;    // members in reverse order
    bool untyped = false;           // classes without member type information
    bool taggedPrimitives = false;  // untyped: primitive members as MemberPrimitiveTyped
                                    // records (the platform writes them raw)
    bool fullElements = false;      // every link element with its full class description
    bool binaryArrays = false;      // the general array record for every array
    bool shareStrings = false;      // repeated strings as references to the first
    bool forwardStrings = false;    // strings referenced before the record that holds them
    int nullStyle = 0;              // empty strings as: 0 strings, 1 ObjectNull, 2 null runs
                                    // of up to 255, 3 null runs of any length
    bool nullEmptyArrays = false;   // empty arrays as null members
    bool libraries = false;         // an extra library record before every record
    int idStride = 1;               // gaps between object ids
    bool positiveElementIds = false;
    bool extraMember = false;  // a member the reader does not know
    std::string ns;            // namespace before the class names
};

// Test lists show the variant by name, not as raw bytes.
inline void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.name;
}

std::vector<uint8_t> writeVariant(const MyLevelData& data, const Variant& variant);

std::string hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> fromHex(std::string_view text);  // ignores blanks and newlines

}  // namespace lantern::save::test
