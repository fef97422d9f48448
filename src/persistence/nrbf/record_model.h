// A flat, non-owning picture of one decoded object graph: records, their member or
// element values, and the class metadata they share. Strings point into the input,
// which must outlive the model. The model is mapped onto MyLevelData afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "persistence/nrbf/format.h"
#include "persistence/nrbf/id_index.h"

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
    // Text of all layer names together: references let one long string stand for
    // many elements, and each element becomes a copy.
    std::size_t maxTotalStringBytes = 4u << 20;
};

struct TypeInfo {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string_view className;                     // Class, SystemClass
};

struct ClassMeta {
    std::string_view name;
    // Member types are known: written in the class record, or, for our own classes
    // written without them, taken from the schema.
    bool hasTypes = false;
    bool primitiveOnly = false;           // typed, and every member a fixed-size primitive
    std::size_t fixedBytes = 0;           // bytes of the fixed-size members
    std::vector<uint32_t> memberOffsets;  // primitiveOnly: where each member starts
    std::vector<std::string_view> memberNames;
    std::vector<TypeInfo> memberTypes;  // empty unless hasTypes
};

// InlineStruct: a value-type object of plain numbers, kept without a record of its
// own; aux is its class description and offset where its members start.
enum class ValueKind : uint8_t { Null, NullRun, Primitive, Reference, Inline, InlineStruct };

struct Value {
    ValueKind kind = ValueKind::Null;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive
    // NullRun: count; Inline: record index; Reference: object id; Primitive: its low
    // 32 bits (all a level record maps; wider values are only checked and skipped).
    uint32_t aux = 0;
    uint32_t offset = 0;  // where the value starts in the input

    int32_t id() const { return static_cast<int32_t>(aux); }
};

enum class RecordKind : uint8_t { Class, PrimitiveArray, ReferenceArray, String };

struct Record {
    RecordKind kind = RecordKind::Class;
    PrimitiveType primitive = PrimitiveType::None;  // PrimitiveArray
    int32_t id = 0;
    uint32_t offset = 0;      // where the record starts
    uint32_t meta = 0;        // Class: index into metas
    uint32_t length = 0;      // arrays: element count
    uint32_t dataOffset = 0;  // PrimitiveArray: first element in the input
    // Class members / ReferenceArray elements in values. Classes of plain numbers keep
    // no values: their members are read from the input at dataOffset.
    uint32_t valuesBegin = 0;
    uint32_t valuesCount = 0;
    std::string_view text;  // String
};

struct RecordModel {
    std::span<const uint8_t> input;
    DecodeLimits limits;
    int32_t rootId = 0;
    std::vector<ClassMeta> metas;
    std::vector<Record> records;
    std::vector<Value> values;
    IdIndex indexById;

    const Record* find(int32_t id) const {
        const uint32_t index = indexById.find(id);
        return index == IdIndex::kMissing ? nullptr : &records[index];
    }
    std::string_view textOf(const Record& r) const {
        return {reinterpret_cast<const char*>(input.data()) + r.dataOffset, r.length};
    }
    // Member i of a class record.
    Value member(const Record& r, std::size_t i) const {
        if (!metas[r.meta].primitiveOnly)
            return values[r.valuesBegin + i];
        return plainMember(r.meta, r.dataOffset, i);
    }
    // Member i of a class of plain numbers whose members start at dataOffset.
    Value plainMember(uint32_t metaIndex, uint32_t dataOffset, std::size_t i) const {
        const ClassMeta& meta = metas[metaIndex];
        Value v;
        v.kind = ValueKind::Primitive;
        v.primitive = meta.memberTypes[i].primitive;
        v.offset = dataOffset + meta.memberOffsets[i];
        uint64_t bits = 0;
        for (std::size_t k = 0; k < fixedSize(v.primitive); ++k)
            bits |= static_cast<uint64_t>(input[v.offset + k]) << (8 * k);
        v.aux = static_cast<uint32_t>(bits);
        return v;
    }
    // Elements of an array record, members of a class record with values.
    std::span<const Value> valuesOf(const Record& r) const {
        return std::span<const Value>(values).subspan(r.valuesBegin, r.valuesCount);
    }
};

}  // namespace lantern::save
