#pragma once
// A flat, non-owning picture of one decoded object graph: records, their member or
// element values, and the class metadata they share. Strings point into the input,
// which must outlive the model. The model is mapped onto MyLevelData afterwards.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format.h"

namespace lantern::save {

// Hard caps on what a reader accepts, so a hostile file cannot make it allocate or
// work far beyond what a real save needs.
struct DecodeLimits {
    std::size_t maxInputBytes = 16u << 20;
    std::size_t maxArrayLength = 65536;
    std::size_t maxStringBytes = 65536;
    std::size_t maxRecords = 262144;
    std::size_t maxValues = 1u << 20;  // member and element slots kept in the model
    std::size_t maxMembers = 1024;     // members of one class
    std::size_t maxDepth = 32;         // records nested inside records
};

struct TypeInfo {
    wire::BinaryType binaryType = wire::BinaryType::Object;
    wire::PrimitiveType primitive = wire::PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string_view className;                                 // Class, SystemClass
};

struct ClassMeta {
    std::string_view name;
    bool hasTypes = false;
    std::vector<std::string_view> memberNames;
    std::vector<TypeInfo> memberTypes;  // empty unless hasTypes
};

enum class ValueKind : uint8_t { Null, NullRun, Primitive, Reference, Inline };

struct Value {
    ValueKind kind = ValueKind::Null;
    wire::PrimitiveType primitive = wire::PrimitiveType::None;  // Primitive
    uint32_t aux = 0;     // NullRun: count; Inline: record index
    uint32_t offset = 0;  // where the value starts in the input
    uint64_t bits = 0;    // Primitive: raw little-endian bits; Reference: object id
};

enum class RecordKind : uint8_t { Class, PrimitiveArray, ReferenceArray, String };

struct Record {
    RecordKind kind = RecordKind::Class;
    wire::PrimitiveType primitive = wire::PrimitiveType::None;  // PrimitiveArray
    int32_t id = 0;
    uint32_t offset = 0;       // where the record starts
    uint32_t meta = 0;         // Class: index into metas
    uint32_t length = 0;       // arrays: element count
    uint32_t dataOffset = 0;   // PrimitiveArray: first element in the input
    uint32_t valuesBegin = 0;  // Class members / ReferenceArray elements in values
    uint32_t valuesCount = 0;
    std::string_view text;  // String
};

struct RecordModel {
    std::span<const uint8_t> input;
    int32_t rootId = 0;
    std::vector<ClassMeta> metas;
    std::vector<Record> records;
    std::vector<Value> values;
    std::unordered_map<int32_t, uint32_t> indexById;

    const Record* find(int32_t id) const {
        const auto it = indexById.find(id);
        return it == indexById.end() ? nullptr : &records[it->second];
    }
    std::span<const Value> valuesOf(const Record& r) const {
        return std::span<const Value>(values).subspan(r.valuesBegin, r.valuesCount);
    }
};

}  // namespace lantern::save
