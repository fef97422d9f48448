/*
 * Turns the bytes of a save into a MyLevelData in two stages: parseRecords builds a model of the
 * records, then a mapper walks from the root object to the level's members and copies out their
 * values. Members are found by name, and their types are checked before their data is read. The
 * mapper's helpers share one stored error, which the first failure sets and which ends the run.
 */
#include "persistence/nrbf/level_decoder.h"

#include <bit>
#include <optional>
#include <string>

#include "persistence/nrbf/level_schema.h"
#include "persistence/nrbf/record_parser.h"

namespace lantern::save {

namespace {

// Serves one run: the stored error and the text total are not reset. It keeps only a reference to
// the model, which must outlive it.
class Mapper {
  public:
    explicit Mapper(const RecordModel& model) : m_(model) {}

    // Relies on the rule that a false result from map() comes with a recorded error, since error_
    // is dereferenced without a check. A partly filled record is dropped on failure.
    Result<MyLevelData> run() {
        MyLevelData out;
        if (!map(out))
            return *error_;
        return out;
    }

  private:
    bool fail(std::string message, std::size_t at) {
        if (!error_)
            error_ = DecodeError{std::move(message), at};
        return false;
    }

    std::string describe(const Record& r) const {
        switch (r.kind) {
            case RecordKind::Class:
                return "an object of class " + std::string(m_.metas[r.meta].name);
            case RecordKind::PrimitiveArray:
                return "an array of " + std::string(primitiveTypeName(r.primitive));
            case RecordKind::ReferenceArray:
                return "an array of objects";
            case RecordKind::String:
                return "a string";
        }
        return "a record";
    }

    // Describes the value itself without following it, so inline records and references are just
    // "a record"; callers that have resolved one describe the Record instead.
    std::string describe(const Value& v) const {
        switch (v.kind) {
            case ValueKind::InlineStruct:
                return "an object of class " + std::string(m_.metas[v.aux].name);
            case ValueKind::Primitive:
                return "a " + std::string(primitiveTypeName(v.primitive)) + " value";
            case ValueKind::Null:
            case ValueKind::NullRun:
                return "null";
            default:
                return "a record";
        }
    }

    // For an inline value, aux is an index into the records, while a reference is looked up by
    // object id. Other kinds, null among them, have no record and give nullptr.
    const Record* resolve(const Value& v) const {
        if (v.kind == ValueKind::Inline)
            return &m_.records[v.aux];
        if (v.kind == ValueKind::Reference)
            return m_.find(v.id());
        return nullptr;
    }

    // Index of the member with this name, or -1 after recording an error.
    int memberIndex(const ClassMeta& meta, std::string_view name, std::size_t at) {
        // The scan goes on after a match so that a duplicate name is caught instead of the first
        // one silently winning.
        int found = -1;
        for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
            if (meta.memberNames[i] == name) {
                if (found >= 0) {
                    fail("member " + std::string(name) + " appears twice in class " +
                             std::string(meta.name),
                         at);
                    return -1;
                }
                found = static_cast<int>(i);
            }
        }
        if (found < 0)
            fail("class " + std::string(meta.name) + " has no member " + std::string(name), at);
        return found;
    }

    bool map(MyLevelData& out) {
        const Record* root = m_.find(m_.rootId);
        // The kind is tested first because meta is used as a class index only for a Class record.
        if (root->kind != RecordKind::Class ||
            !namesClass(m_.metas[root->meta].name, kLevelClass)) {
            return fail("root object is " + describe(*root) + ", expected an object of class " +
                            std::string(kLevelClass),
                        root->offset);
        }
        const ClassMeta& meta = m_.metas[root->meta];
        // Collects the values in the schema's order, whatever order the file's class lists them
        // in. A missing member therefore fails before any array is converted.
        Value member[LevelMember::MemberCount] = {};
        for (std::size_t k = 0; k < LevelMember::MemberCount; ++k) {
            const int index = memberIndex(meta, kLevelMemberNames[k], root->offset);
            if (index < 0)
                return false;
            member[k] = m_.member(*root, static_cast<std::size_t>(index));
        }
        using enum LevelMember;
        // The chain stops at the first member that fails, leaving the later ones untouched.
        return floats(member[PositionsX], PositionsX, out.arrayOfPositionsX) &&
               floats(member[PositionsY], PositionsY, out.arrayOfPositionsY) &&
               floats(member[PositionsZ], PositionsZ, out.arrayOfPositionsZ) &&
               floats(member[LocalScaleX], LocalScaleX, out.arrayOfLocalScaleX) &&
               ints(member[BaseSortingOrder], BaseSortingOrder, out.arrayOfBaseSortingOrder) &&
               strings(member[SortingLayerName], out.arrayOfSortingLayerName) &&
               bools(member[IsAllowToDrag], IsAllowToDrag, out.arrayOfIsAllowToDrag) &&
               bools(member[ActiveStatus], ActiveStatus, out.arrayOfActiveStatus) &&
               ints(member[GeneratorObjectUsed], GeneratorObjectUsed,
                    out.arrayOfGeneratorObjectUsed) &&
               bools(member[SwitcherObjectsUsed], SwitcherObjectsUsed,
                     out.arrayOfSwitcherObjectsUsed) &&
               ints(member[StateChangerObjectsUsed], StateChangerObjectsUsed,
                    out.arrayOfStateChangerObjectsUsed) &&
               links(member[Structure], out.arrayOfStructure) &&
               camera(member[CameraX], out.CameraX);
    }

    // The primitive array a member holds, nullptr for a null member (read as empty),
    // or nullptr after recording an error.
    const Record* primitiveArray(const Value& v, std::size_t member, PrimitiveType want) {
        if (v.kind == ValueKind::Null)
            return nullptr;
        const Record* r = resolve(v);
        // No record to follow, for instance a plain number where the array belongs; the error is
        // placed at the value, while a wrong array type below is placed at the record.
        if (r == nullptr) {
            fail(std::string(kLevelMemberNames[member]) + " holds " + describe(v) +
                     ", expected an array",
                 v.offset);
            return nullptr;
        }
        if (r->kind != RecordKind::PrimitiveArray || r->primitive != want) {
            fail(std::string(kLevelMemberNames[member]) + " refers to " + describe(*r) +
                     ", expected an array of " + std::string(primitiveTypeName(want)),
                 r->offset);
            return nullptr;
        }
        return r;
    }

    // Reads four bytes, low byte first, whatever the machine's byte order: 01 02 00 00 gives 513.
    // It checks no bounds, so the caller must pass an offset with four bytes of input behind it.
    uint32_t word(std::size_t at) const {
        const auto* p = m_.input.data() + at;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }

    bool floats(const Value& v, std::size_t member, std::vector<float>& out) {
        const Record* r = primitiveArray(v, member, PrimitiveType::Single);
        // nullptr has two meanings here, and error_ tells them apart: without an error the member
        // was null, so the array stays empty and the read succeeds.
        if (r == nullptr)
            return !error_;
        out.resize(r->length);
        // Elements lie four bytes apart, so element 3 starts at dataOffset + 12; the bits are
        // taken over unchanged, NaN included.
        for (uint32_t i = 0; i < r->length; ++i)
            out[i] = std::bit_cast<float>(word(r->dataOffset + 4u * i));
        return true;
    }

    bool ints(const Value& v, std::size_t member, std::vector<int32_t>& out) {
        const Record* r = primitiveArray(v, member, PrimitiveType::Int32);
        if (r == nullptr)
            return !error_;
        out.resize(r->length);
        for (uint32_t i = 0; i < r->length; ++i)
            out[i] = static_cast<int32_t>(word(r->dataOffset + 4u * i));
        return true;
    }

    bool bools(const Value& v, std::size_t member, std::vector<bool>& out) {
        const Record* r = primitiveArray(v, member, PrimitiveType::Boolean);
        if (r == nullptr)
            return !error_;
        out.resize(r->length);
        // One byte per element, and any value other than 0 counts as true.
        for (uint32_t i = 0; i < r->length; ++i)
            out[i] = m_.input[r->dataOffset + i] != 0;
        return true;
    }

    // Like primitiveArray, returns nullptr both for a null member and after an error, so callers
    // must look at error_.
    const Record* referenceArray(const Value& v, std::size_t member) {
        if (v.kind == ValueKind::Null)
            return nullptr;
        const Record* r = resolve(v);
        const std::string name(kLevelMemberNames[member]);
        if (r == nullptr) {
            fail(name + " holds " + describe(v) + ", expected an array", v.offset);
            return nullptr;
        }
        if (r->kind != RecordKind::ReferenceArray) {
            fail(name + " refers to " + describe(*r) + ", expected an array of objects", r->offset);
            return nullptr;
        }
        return r;
    }

    bool strings(const Value& v, std::vector<std::string>& out) {
        const Record* r = referenceArray(v, LevelMember::SortingLayerName);
        if (r == nullptr)
            return !error_;
        out.reserve(r->length);
        for (const Value& e : m_.valuesOf(*r)) {
            // A null string is read as an empty one. A run stands for aux nulls at once: after two
            // strings, a run of 3 brings the size to 5. This is why out.size(), not a loop
            // counter, gives the element number in the messages.
            if (e.kind == ValueKind::Null || e.kind == ValueKind::NullRun) {
                out.resize(out.size() + (e.kind == ValueKind::Null ? 1 : e.aux));
                continue;
            }
            const Record* s = resolve(e);
            if (s == nullptr || s->kind != RecordKind::String) {
                return fail("element " + std::to_string(out.size()) +
                                " of arrayOfSortingLayerName is " +
                                (s ? describe(*s) : describe(e)) + ", expected a string",
                            e.offset);
            }
            // Counted per element, even when several refer to the same string record, because each
            // gets its own copy. The check comes before the copy, so a short input with many
            // references cannot grow past the limit in memory.
            textBytes_ += s->length;
            if (textBytes_ > m_.limits.maxTotalStringBytes) {
                return fail("arrayOfSortingLayerName holds more than " +
                                std::to_string(m_.limits.maxTotalStringBytes) + " bytes of text",
                            e.offset);
            }
            out.emplace_back(m_.textOf(*s));
        }
        return true;
    }

    // Member `index` of link element k: from its record, or from the input for an
    // element kept as a plain value.
    bool linkMember(const Record* element, uint32_t meta, uint32_t dataOffset, int index,
                    int32_t& out, std::size_t k) {
        const auto i = static_cast<std::size_t>(index);
        // element is null for a struct kept inline, which has no record of its own; its member is
        // then found from the class and the data offset.
        const Value v = element ? m_.member(*element, i) : m_.plainMember(meta, dataOffset, i);
        if (v.kind != ValueKind::Primitive || v.primitive != PrimitiveType::Int32) {
            return fail("element " + std::to_string(k) + " of arrayOfStructure holds " +
                            describe(v) + " where an Int32 belongs",
                        v.offset);
        }
        // aux carries the 32 bits of the value, so the cast brings back negative numbers such as
        // -1.
        out = static_cast<int32_t>(v.aux);
        return true;
    }

    // Reads each element as a child and parent index pair. Elements come either as inline structs
    // or as class records; both are reduced to a class index and a data offset, and after that
    // they share one path. Unlike in the string array, a null element is an error.
    bool links(const Value& v, std::vector<serializationInfo>& out) {
        const Record* r = referenceArray(v, LevelMember::Structure);
        if (r == nullptr)
            return !error_;
        out.reserve(r->length);
        // Elements normally share one class description; look its members up once.
        uint32_t cachedMeta = UINT32_MAX;
        int childAt = -1;
        int parentAt = -1;
        bool fixed = false;
        uint32_t childOffset = 0;
        uint32_t parentOffset = 0;
        for (const Value& e : m_.valuesOf(*r)) {
            const std::size_t k = out.size();
            const Record* c = nullptr;
            uint32_t meta = 0;
            // For an inline struct, the value's own offset is where its member data starts; a
            // class record replaces it below with its dataOffset.
            uint32_t dataOffset = e.offset;
            if (e.kind == ValueKind::InlineStruct) {
                meta = e.aux;
            } else {
                c = resolve(e);
                if (c == nullptr || c->kind != RecordKind::Class) {
                    return fail("element " + std::to_string(k) + " of arrayOfStructure is " +
                                    (c ? describe(*c) : describe(e)) +
                                    ", expected an object of class " + std::string(kLinkClass),
                                c ? c->offset : e.offset);
                }
                meta = c->meta;
                dataOffset = c->dataOffset;
            }
            // The class name and members are checked only when the class changes; elements of the
            // same class as the one before reuse the result.
            if (meta != cachedMeta) {
                const ClassMeta& m = m_.metas[meta];
                const std::size_t at = c ? c->offset : e.offset;
                if (!namesClass(m.name, kLinkClass)) {
                    return fail("element " + std::to_string(k) +
                                    " of arrayOfStructure is an object of class " +
                                    std::string(m.name) + ", expected an object of class " +
                                    std::string(kLinkClass),
                                at);
                }
                childAt = memberIndex(m, kChildIndex, at);
                // Skipped when the child index was not found, so the one test below covers both
                // lookups and the first error stands.
                parentAt = childAt < 0 ? -1 : memberIndex(m, kParentIndex, at);
                if (parentAt < 0)
                    return false;
                cachedMeta = meta;
                // Typed elements of two Int32s are read straight from the input.
                const auto isInt32 = [&](int i) {
                    return m.memberTypes[static_cast<std::size_t>(i)].primitive ==
                           PrimitiveType::Int32;
                };
                // Direct reading needs member offsets that hold for each element, so it is used
                // only if the class has nothing but primitives and both indexes are Int32.
                fixed = m.primitiveOnly && isInt32(childAt) && isInt32(parentAt);
                if (fixed) {
                    childOffset = m.memberOffsets[static_cast<std::size_t>(childAt)];
                    parentOffset = m.memberOffsets[static_cast<std::size_t>(parentAt)];
                }
            }
            serializationInfo link;
            // With member offsets 0 and 4, the child index is read at dataOffset and the parent
            // index at dataOffset + 4. Otherwise linkMember fetches each value and checks its
            // type.
            if (fixed) {
                link.childIndex = static_cast<int32_t>(word(dataOffset + childOffset));
                link.parentIndex = static_cast<int32_t>(word(dataOffset + parentOffset));
            } else if (!linkMember(c, meta, dataOffset, childAt, link.childIndex, k) ||
                       !linkMember(c, meta, dataOffset, parentAt, link.parentIndex, k)) {
                return false;
            }
            out.push_back(link);
        }
        return true;
    }

    // Unlike the arrays, the camera position may not be null: anything but a Single is an error.
    // Its bits sit in aux and are reinterpreted, not converted.
    bool camera(const Value& v, float& out) {
        if (v.kind != ValueKind::Primitive || v.primitive != PrimitiveType::Single)
            return fail("CameraX holds " + describe(v) + ", expected a Single value", v.offset);
        out = std::bit_cast<float>(v.aux);
        return true;
    }

    const RecordModel& m_;
    // Set only by a failure; the array readers depend on it being empty when a member is merely
    // null.
    std::optional<DecodeError> error_;
    std::size_t textBytes_ = 0;
};

}  // namespace

Result<MyLevelData> mapLevelData(const RecordModel& model) {
    return Mapper(model).run();
}

Result<MyLevelData> decode(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    auto model = parseRecords(bytes, limits);
    // A parse error is passed on as it is, and the mapper runs only on a complete model.
    if (!model)
        return model.error();
    // The model is local to this call, which works because the result holds copies of the numbers
    // and strings rather than views into the input.
    return mapLevelData(model.value());
}

}  // namespace lantern::save
