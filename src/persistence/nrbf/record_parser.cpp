/*
 * Turns the bytes of a save file into a flat RecordModel in one forward pass, with an explicit
 * stack of frames in place of recursion. The main loop reads a top-level record when the stack is
 * empty and otherwise fills one slot of the innermost open record, which may open a further frame.
 * Values are arranged so that those of one record end up side by side, even when records nest.
 * References are checked once the stream is complete, since they may point forward. A failure is
 * kept in the byte reader while every caller returns false, and run() hands it out.
 */
#include "persistence/nrbf/record_parser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "persistence/nrbf/byte_reader.h"
#include "persistence/nrbf/level_schema.h"
#include "persistence/nrbf/utf8.h"

namespace lantern::save {

namespace {

// A code that recordTypeName() does not know is shown by number, so that the message still tells
// what was found.
std::string recordName(uint8_t code) {
    const auto name = recordTypeName(code);
    return name == "unknown" ? "record type " + std::to_string(code) : std::string(name);
}

// A record whose member or element values are still being read.
struct Frame {
    // Index into the model's records. A pointer would not do, because nested records are appended
    // while this frame is open and may move the vector.
    uint32_t record = 0;
    uint32_t meta = 0;  // classes
    bool isArray = false;
    TypeInfo elementType;    // arrays
    // For a class this picks the member's type. A run of nulls moves it by the length of the run,
    // not by one.
    uint32_t next = 0;       // index of the next slot
    // Reaching 0 closes the frame on the next step(), without reading input.
    uint32_t remaining = 0;  // slots still to read
    // Values go straight to the end of the model's values while no record nested in
    // this one has values of its own; otherwise they wait in this depth's scratch.
    bool direct = true;
    uint32_t begin = 0;  // direct: where this record's values start
};

// Good for a single run(), which moves the model out and leaves the counters, libraries and stack
// as they are. parseRecords() therefore builds a new one for its second reading.
class Parser {
  public:
    Parser(std::span<const uint8_t> input, const DecodeLimits& limits, bool rawSchemaMembers)
        : in_(input), limits_(limits), rawSchemaMembers_(rawSchemaMembers) {
        model_.input = input;
        model_.limits = limits;
    }

    Result<RecordModel> run() {
        // Comes before anything is sized from the input. Offsets are stored as 32-bit numbers
        // throughout, so this limit has to stay below 4 GiB.
        if (in_.data().size() > limits_.maxInputBytes) {
            return DecodeError{"input is " + std::to_string(in_.data().size()) +
                                   " bytes, more than the limit of " +
                                   std::to_string(limits_.maxInputBytes),
                               0};
        }
        // A large room spends some 60 bytes per record and 25 per stored value; sizing
        // from the input keeps growth copies off the common path and stays
        // proportional to what was actually received.
        const std::size_t size = in_.data().size();
        // For 6000 bytes this reserves 100 records, 250 values and 93 index entries. The limits
        // cap the reservation, and a denser file merely grows the vectors.
        model_.records.reserve(std::min(size / 60, limits_.maxRecords));
        model_.values.reserve(std::min(size / 24, limits_.maxValues));
        model_.indexById.reserve(std::min(size / 64, limits_.maxRecords));
        // The order matters: body() relies on the header having been consumed, and references can
        // be judged only when the last record has been indexed. A false from one of them means
        // that in_ holds an error.
        if (!header() || !body() || !checkReferences())
            return *in_.error();
        return std::move(model_);
    }

    // Some untyped class's members were read with the types the schema gives them.
    bool inferredTypes() const { return inferredTypes_; }

  private:
    // Reads 17 bytes: the type, then four 32-bit numbers. The header id is read to move past it
    // and is not checked.
    bool header() {
        uint8_t type = 0;
        if (!in_.u8(type, "serialization header"))
            return false;
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            return in_.fail("expected a serialization header, found " + recordName(type), 0);
        int32_t headerId = 0;
        int32_t major = 0;
        int32_t minor = 0;
        if (!in_.i32(model_.rootId, "serialization header") ||
            !in_.i32(headerId, "serialization header") || !in_.i32(major, "serialization header") ||
            !in_.i32(minor, "serialization header"))
            return false;
        // The major version stands at offset 9, after the type byte, the root id and the header
        // id.
        if (major != 1 || minor != 0) {
            return in_.fail("unsupported format version " + std::to_string(major) + "." +
                                std::to_string(minor) + " (expected 1.0)",
                            9);
        }
        if (model_.rootId <= 0) {
            return in_.fail("root object id " + std::to_string(model_.rootId) + " is not positive",
                            1);
        }
        return true;
    }

    // Alternates between two states. While a frame is open the next bytes belong to its slots and
    // step() reads them; with an empty stack a new top-level record starts. Success is possible
    // only with an empty stack, so no record is left half read.
    bool body() {
        for (;;) {
            if (!stack_.empty()) {
                if (!step())
                    return false;
                continue;
            }
            const std::size_t start = in_.offset();
            if (in_.atEnd())
                return in_.fail("input ends before the message end record");
            uint8_t type = 0;
            (void)in_.u8(type, "record type");
            switch (static_cast<RecordType>(type)) {
                case RecordType::MessageEnd:
                    // The end record must be the last byte of the input; anything behind it is
                    // refused rather than ignored.
                    if (!in_.atEnd()) {
                        return in_.fail(std::to_string(in_.remaining()) +
                                        " trailing bytes after the message end record");
                    }
                    return true;
                case RecordType::BinaryLibrary:
                    if (!library(start))
                        return false;
                    break;
                default:
                    if (isObjectRecord(type)) {
                        uint32_t index = 0;
                        // May return with a frame still open, in which case the next turn of the
                        // loop goes on with step(). The index is not needed here, as top-level
                        // records are reached by id.
                        if (!objectRecord(type, start, index))
                            return false;
                    } else {
                        return unexpected(type, start, "at the top level");
                    }
            }
        }
    }

    // True for the records that define an object of their own. The same set is accepted at the top
    // level and inline in a member or element slot.
    static bool isObjectRecord(uint8_t type) {
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    // Keeps three cases apart in the message: a known record that is not supported, a code without
    // a name, and a known record in the wrong place.
    bool unexpected(uint8_t type, std::size_t start, std::string_view where) {
        switch (static_cast<RecordType>(type)) {
            case RecordType::MethodCall:
            case RecordType::MethodReturn:
                return in_.fail("unsupported record " + recordName(type), start);
            default:
                if (recordTypeName(type) == "unknown")
                    return in_.fail("unknown record type " + std::to_string(type), start);
                return in_.fail("unexpected " + recordName(type) + " record " + std::string(where),
                                start);
        }
    }

    // Reads one member or element of the record on top of the stack.
    bool step() {
        // Valid only until a nested record pushes a frame, which may move the stack. Nothing below
        // uses it after objectRecord() or elementWithId() has run.
        Frame& top = stack_.back();
        if (top.remaining == 0)
            return finishTop();
        // Stays at Object for a class without member types, so its members are read as records.
        TypeInfo slot;
        if (top.isArray)
            slot = top.elementType;
        else if (model_.metas[top.meta].hasTypes)
            slot = model_.metas[top.meta].memberTypes[top.next];
        // A declared primitive is stored as bare bytes with no record type in front. The other
        // declared types do not change the reading and are not compared with the record that is
        // found.
        if (slot.binaryType == BinaryType::Primitive) {
            Value v;
            if (!primitive(slot.primitive, v))
                return false;
            return push(v, 1);
        }
        // Goes round again only after a library record, which may stand before the record that
        // fills the slot and takes no slot itself.
        for (;;) {
            const std::size_t at = in_.offset();
            uint8_t type = 0;
            if (!in_.u8(type, "record type"))
                return false;
            Value v;
            v.offset = static_cast<uint32_t>(at);
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    if (!library(at))
                        return false;
                    continue;
                case RecordType::ObjectNull:
                    return push(v, 1);
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    return nullRun(type, at);
                case RecordType::MemberReference: {
                    int32_t id = 0;
                    if (!in_.i32(id, "member reference"))
                        return false;
                    // Value types have negative ids and cannot be referenced, and 0 is no object
                    // id. Whether a positive id exists is left to checkReferences(), as its record
                    // may still follow.
                    if (id <= 0) {
                        return in_.fail("reference to object id " + std::to_string(id) +
                                            ", which is not positive",
                                        at);
                    }
                    v.kind = ValueKind::Reference;
                    v.aux = static_cast<uint32_t>(id);
                    return push(v, 1);
                }
                case RecordType::MemberPrimitiveTyped: {
                    uint8_t code = 0;
                    if (!in_.u8(code, "primitive type"))
                        return false;
                    if (!isValuePrimitive(code))
                        return in_.fail("invalid primitive type " + std::to_string(code), at + 1);
                    if (!primitive(static_cast<PrimitiveType>(code), v))
                        return false;
                    // primitive() has set the offset to the value's own bytes. It goes back to the
                    // start of the record, two bytes earlier, so that it marks where the whole
                    // value begins.
                    v.offset = static_cast<uint32_t>(at);
                    return push(v, 1);
                }
                // Handled apart from the other object records, because most links of a large room
                // can be kept without creating a record.
                case RecordType::ClassWithId:
                    return elementWithId(at);
                default:
                    if (!isObjectRecord(type)) {
                        return unexpected(
                            type, at, top.isArray ? "among array elements" : "among class members");
                    }
            }
            // The parent's slot is taken before the child may open a frame of its own,
            // so the parent's values stay in order.
            v.kind = ValueKind::Inline;
            // The depth is noted now because the child may push a frame on top. If it does,
            // openFrame() moves the parent's values, the new placeholder last, into scratch; if
            // not, the placeholder is still the last value of the model. Either way back() finds
            // it below, and the record index can be filled in.
            const std::size_t parentDepth = stack_.size() - 1;
            if (!push(v, 1))
                return false;
            uint32_t index = 0;
            if (!objectRecord(type, at, index))
                return false;
            (stack_[parentDepth].direct ? model_.values.back() : scratch_[parentDepth].back()).aux =
                index;
            return true;
        }
    }

    // A ClassWithId among members or elements. Value types of plain numbers (the bulk
    // of a large room: its parent links) cannot be referenced, so they need no record
    // and stay a value that points at their members in the input.
    bool elementWithId(std::size_t at) {
        int32_t id = 0;
        uint32_t meta = 0;
        // Reads both ids first, since the choice between a plain value and a full record depends
        // on the class description as well as on the sign of the id.
        if (!classWithIdHead(at, id, meta))
            return false;
        Value v;
        v.offset = static_cast<uint32_t>(at);
        if (id < 0 && model_.metas[meta].primitiveOnly) {
            // No record is created, but the element still counts towards the record limit. The
            // other path is counted in newRecord(), so neither is counted twice.
            if (++recordCount_ > limits_.maxRecords)
                return tooManyRecords(at);
            v.kind = ValueKind::InlineStruct;
            v.aux = meta;
            // The reader now stands behind the type byte and the two ids. For an element at offset
            // 1000 this stores 1009, where its first member starts.
            v.offset = static_cast<uint32_t>(in_.offset());
            return primitiveMembers(meta) && push(v, 1);
        }
        // Same placeholder scheme as in step(): take the parent's slot, read the child, then fill
        // in its index.
        v.kind = ValueKind::Inline;
        const std::size_t parentDepth = stack_.size() - 1;
        uint32_t index = 0;
        if (!push(v, 1) || !classWithId(at, id, meta, index))
            return false;
        (stack_[parentDepth].direct ? model_.values.back() : scratch_[parentDepth].back()).aux =
            index;
        return true;
    }

    bool tooManyRecords(std::size_t at) {
        return in_.fail("more than " + std::to_string(limits_.maxRecords) + " records", at);
    }

    bool nullRun(uint8_t type, std::size_t at) {
        Frame& top = stack_.back();
        // A class member stands for exactly one slot, so a run makes sense only in an array.
        if (!top.isArray)
            return in_.fail(recordName(type) + " is only allowed among array elements", at);
        uint32_t count = 0;
        // The short form has a one-byte count, giving runs of up to 255; the long form has a
        // signed 32-bit count, which is checked before it is made unsigned.
        if (static_cast<RecordType>(type) == RecordType::ObjectNullMultiple256) {
            uint8_t n = 0;
            if (!in_.u8(n, "null count"))
                return false;
            count = n;
        } else {
            int32_t n = 0;
            if (!in_.i32(n, "null count"))
                return false;
            if (n < 1)
                return in_.fail("null count " + std::to_string(n) + " is not positive", at);
            count = static_cast<uint32_t>(n);
        }
        // Catches the short form, whose count has not been checked yet. A run of 0 would add a
        // value without filling a slot.
        if (count == 0)
            return in_.fail("null count 0 is not positive", at);
        // Must come before push(), which subtracts the count from an unsigned number: with 3
        // elements left, a run of 5 would wrap to 4294967294 instead of ending the array.
        if (count > top.remaining) {
            return in_.fail("run of " + std::to_string(count) + " nulls exceeds the " +
                                std::to_string(top.remaining) + " elements left in the array",
                            at);
        }
        Value v;
        v.kind = ValueKind::NullRun;
        v.aux = count;
        v.offset = static_cast<uint32_t>(at);
        // One stored value covers all slots of the run, so an array's valuesCount can be smaller
        // than its length.
        return push(v, count);
    }

    // Adds a value to the record on top of the stack. The slots argument is how many members or
    // elements it stands for, and must not exceed those remaining.
    bool push(const Value& v, uint32_t slots) {
        // Counts stored values, not slots, so a run of 1000 nulls adds 1. It has its own counter
        // because values waiting in scratch are not in the model's vector yet.
        if (++valueCount_ > limits_.maxValues) {
            return in_.fail(
                "more than " + std::to_string(limits_.maxValues) + " member and element values",
                v.offset);
        }
        Frame& top = stack_.back();
        if (top.direct)
            model_.values.push_back(v);
        else
            scratch_[stack_.size() - 1].push_back(v);
        top.next += slots;
        top.remaining -= slots;
        return true;
    }

    // Fixes where the finished record's values lie. For an array of three objects with one
    // reference each, in an otherwise empty model, the objects' values take places 0, 1 and 2; the
    // array's own three were parked and are appended now, giving valuesBegin 3 and valuesCount 3.
    bool finishTop() {
        const std::size_t depth = stack_.size() - 1;
        const Frame& top = stack_.back();
        Record& r = model_.records[top.record];
        if (top.direct) {
            r.valuesBegin = top.begin;
            r.valuesCount = static_cast<uint32_t>(model_.values.size()) - top.begin;
        } else {
            auto& values = scratch_[depth];
            r.valuesBegin = static_cast<uint32_t>(model_.values.size());
            r.valuesCount = static_cast<uint32_t>(values.size());
            model_.values.insert(model_.values.end(), values.begin(), values.end());
            // Clears the list but keeps its memory for the next record at this depth. Leftover
            // values would otherwise end up in that record.
            values.clear();
        }
        stack_.pop_back();
        return true;
    }

    bool openFrame(const Frame& f) {
        // A record without slots is finished at once. It gets an empty range and no frame, so it
        // does not count as a level of nesting and the parent's values need not move.
        if (f.remaining == 0) {
            Record& r = model_.records[f.record];
            r.valuesBegin = static_cast<uint32_t>(model_.values.size());
            r.valuesCount = 0;
            return true;
        }
        // Limits open frames, not records. With the default of 32, a record that needs a 33rd
        // frame is refused.
        if (stack_.size() >= limits_.maxDepth) {
            return in_.fail(
                "records nested more than " + std::to_string(limits_.maxDepth) + " deep",
                model_.records[f.record].offset);
        }
        // Just the innermost frame can still be direct, because each outer one was switched over
        // when its child opened. A parent is therefore moved once at most, however many nested
        // records it holds.
        if (!stack_.empty() && stack_.back().direct) {
            // The parent's values so far move aside so that the child's stay contiguous.
            Frame& parent = stack_.back();
            // scratch_[d] belongs to stack_[d]. It grows only when a frame at that depth has to
            // park its values, so it may be shorter than the stack.
            if (scratch_.size() < stack_.size())
                scratch_.resize(stack_.size());
            auto& parked = scratch_[stack_.size() - 1];
            parked.assign(model_.values.begin() + parent.begin, model_.values.end());
            // Cuts the parked values off the end, so that the child starts where the parent had
            // started.
            model_.values.resize(parent.begin);
            parent.direct = false;
        }
        stack_.push_back(f);
        stack_.back().direct = true;
        stack_.back().begin = static_cast<uint32_t>(model_.values.size());
        return true;
    }

    // A record with a negative id (a value type) can never be referenced, only serve
    // as the class description of later records; only those need a place in the index.
    bool newRecord(RecordKind kind, int32_t id, std::size_t start, uint32_t& index,
                   bool describesClass = false) {
        // Counted apart from the records vector, because elementWithId() also counts links that
        // get no record.
        if (++recordCount_ > limits_.maxRecords)
            return tooManyRecords(start);
        // The id follows the type byte directly in the records that come here, hence start + 1 in
        // both messages.
        if (id == 0)
            return in_.fail("object id 0 is not allowed", start + 1);
        index = static_cast<uint32_t>(model_.records.size());
        // A negative id enters the index only when the record spells out a class, so that a later
        // ClassWithId can find it. A repeated id is refused among indexed records; other negative
        // ids are not compared.
        if ((id > 0 || describesClass) && !model_.indexById.insert(id, index))
            return in_.fail("duplicate object id " + std::to_string(id), start + 1);
        Record r;
        r.kind = kind;
        r.id = id;
        r.offset = static_cast<uint32_t>(start);
        // Callers fill in the remaining fields through the index, since this push may move the
        // records.
        model_.records.push_back(r);
        return true;
    }

    // Only the id is kept; the name is read to move past it. Library ids live in a set of their
    // own, so library 2 and object 2 do not clash.
    bool library(std::size_t start) {
        int32_t id = 0;
        std::string_view name;
        if (!in_.i32(id, "binary library") ||
            !in_.string(name, limits_.maxStringBytes, "library name"))
            return false;
        if (!libraries_.insert(id).second)
            return in_.fail("duplicate library id " + std::to_string(id), start + 1);
        return true;
    }

    // Libraries are recorded as they are read, so a library must come before the first class that
    // names it.
    bool knownLibrary(int32_t id, std::size_t at) {
        if (libraries_.count(id) == 0)
            return in_.fail("unknown library id " + std::to_string(id), at);
        return true;
    }

    bool length(int32_t& n, std::string_view what, std::size_t at) {
        if (!in_.i32(n, what))
            return false;
        // The sign is tested before the cast, as -1 would turn into a huge size. Passing both
        // tests makes the count usable as an unsigned length.
        if (n < 0)
            return in_.fail("negative " + std::string(what) + " " + std::to_string(n), at);
        if (static_cast<std::size_t>(n) > limits_.maxArrayLength) {
            return in_.fail(std::string(what) + " " + std::to_string(n) + " exceeds the limit of " +
                                std::to_string(limits_.maxArrayLength),
                            at);
        }
        return true;
    }

    // Reads what follows a type code. The code and its offset are passed in, because a class lists
    // all its codes before the details and the reader has then moved on.
    bool typeInfo(uint8_t code, TypeInfo& t, std::size_t at) {
        if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            return in_.fail("unknown binary type " + std::to_string(code), at);
        t.binaryType = static_cast<BinaryType>(code);
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::size_t primAt = in_.offset();
                uint8_t prim = 0;
                if (!in_.u8(prim, "primitive type"))
                    return false;
                if (!isValuePrimitive(prim))
                    return in_.fail("invalid primitive type " + std::to_string(prim), primAt);
                t.primitive = static_cast<PrimitiveType>(prim);
                return true;
            }
            // A system class is described by its name alone; any other class adds the id of its
            // library.
            case BinaryType::SystemClass:
                return in_.string(t.className, limits_.maxStringBytes, "class name");
            case BinaryType::Class: {
                int32_t lib = 0;
                if (!in_.string(t.className, limits_.maxStringBytes, "class name"))
                    return false;
                const std::size_t libAt = in_.offset();
                return in_.i32(lib, "library id") && knownLibrary(lib, libAt);
            }
            default:
                return true;
        }
    }

    // Id and class description of a ClassWithId record.
    bool classWithIdHead(std::size_t start, int32_t& id, uint32_t& meta) {
        int32_t metadataId = 0;
        if (!in_.i32(id, "class record") || !in_.i32(metadataId, "class record"))
            return false;
        // The source may itself be a ClassWithId record with a positive id: it carries the same
        // meta index, so the description is found in one step. The metadata id stands at start +
        // 5, after the type and the object id.
        const Record* source = model_.find(metadataId);
        if (source == nullptr || source->kind != RecordKind::Class) {
            return in_.fail("ClassWithId refers to metadata id " + std::to_string(metadataId) +
                                ", which is not an earlier class record",
                            start + 5);
        }
        meta = source->meta;
        return true;
    }

    // Expects both ids to have been read already by classWithIdHead(), and only creates the record
    // and opens its members.
    bool classWithId(std::size_t start, int32_t id, uint32_t meta, uint32_t& index) {
        if (!newRecord(RecordKind::Class, id, start, index))
            return false;
        model_.records[index].meta = meta;
        return openClass(index, meta);
    }

    bool classRecord(uint8_t type, std::size_t start, uint32_t& index) {
        const auto rt = static_cast<RecordType>(type);
        int32_t id = 0;
        // This form has no name, member list or types of its own and borrows them all, so none of
        // the code below applies to it.
        if (rt == RecordType::ClassWithId) {
            uint32_t meta = 0;
            return classWithIdHead(start, id, meta) && classWithId(start, id, meta, index);
        }
        ClassMeta meta;
        int32_t memberCount = 0;
        if (!in_.i32(id, "class record") ||
            !in_.string(meta.name, limits_.maxStringBytes, "class name"))
            return false;
        const std::size_t countAt = in_.offset();
        if (!in_.i32(memberCount, "member count"))
            return false;
        // Each member needs at least one byte for its name, so a count beyond the
        // bytes left is a lie and must not size anything.
        if (memberCount < 0 || static_cast<std::size_t>(memberCount) > limits_.maxMembers ||
            static_cast<std::size_t>(memberCount) > in_.remaining())
            return in_.fail("bad member count " + std::to_string(memberCount), countAt);
        meta.memberNames.reserve(static_cast<std::size_t>(memberCount));
        for (int32_t i = 0; i < memberCount; ++i) {
            std::string_view name;
            if (!in_.string(name, limits_.maxStringBytes, "member name"))
                return false;
            meta.memberNames.push_back(name);
        }
        // The two forms without types go on with hasTypes false, unless the schema can supply
        // types below.
        meta.hasTypes = rt == RecordType::ClassWithMembersAndTypes ||
                        rt == RecordType::SystemClassWithMembersAndTypes;
        if (meta.hasTypes) {
            // With three members and codes at 100, 101 and 102, the details start at 103. Skipping
            // the codes puts the reader there, while the loop picks each code from its remembered
            // place.
            const std::size_t codesAt = in_.offset();
            if (!in_.skip(static_cast<std::size_t>(memberCount), "member types"))
                return false;
            meta.memberTypes.resize(static_cast<std::size_t>(memberCount));
            for (int32_t i = 0; i < memberCount; ++i) {
                const std::size_t at = codesAt + static_cast<std::size_t>(i);
                if (!typeInfo(in_.data()[at], meta.memberTypes[static_cast<std::size_t>(i)], at))
                    return false;
            }
        } else if (rawSchemaMembers_) {
            inferMemberTypes(meta);
        }
        // System classes end without a library id, so reading one there would swallow the first
        // member.
        if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) {
            int32_t lib = 0;
            const std::size_t libAt = in_.offset();
            if (!in_.i32(lib, "library id") || !knownLibrary(lib, libAt))
                return false;
        }
        // The final true puts the class into the index even when its id is negative, as with the
        // first link of the structure array, which describes all later ones.
        if (!newRecord(RecordKind::Class, id, start, index, true))
            return false;
        meta.primitiveOnly = meta.hasTypes;
        // Two Int32 members get offsets 0 and 4, and 8 fixed bytes. Char and Decimal vary in
        // length, so one of them rules the shortcut out. An array member adds its element size
        // too, but also clears primitiveOnly, and then neither the offsets nor the sum are used.
        for (const TypeInfo& t : meta.memberTypes) {
            const std::size_t size = fixedSize(t.primitive);
            meta.primitiveOnly =
                meta.primitiveOnly && t.binaryType == BinaryType::Primitive && size != 0;
            meta.memberOffsets.push_back(static_cast<uint32_t>(meta.fixedBytes));
            meta.fixedBytes += size;
        }
        // Taken before the push, so it is the place the description is about to get. Later
        // ClassWithId records share that entry instead of copying it.
        const auto metaIndex = static_cast<uint32_t>(model_.metas.size());
        model_.metas.push_back(std::move(meta));
        model_.records[index].meta = metaIndex;
        return openClass(index, metaIndex);
    }

    // A writer that leaves member types out when the reader can know them writes the
    // primitive members of our two classes raw, as the classes declare them; members
    // that hold records (the arrays) and unknown ones are read as records.
    void inferMemberTypes(ClassMeta& meta) {
        // Members start as Object, meaning read as a record. For an untyped MyLevelData the twelve
        // arrays stay that way, while CameraX becomes a raw Single of four bytes.
        std::vector<TypeInfo> types(meta.memberNames.size());
        bool known = false;
        for (std::size_t i = 0; i < types.size(); ++i) {
            const PrimitiveType p = schemaPrimitive(meta.name, meta.memberNames[i]);
            if (p != PrimitiveType::None) {
                types[i].binaryType = BinaryType::Primitive;
                types[i].primitive = p;
                known = true;
            }
        }
        // With nothing inferred the class stays untyped and inferredTypes_ unchanged, so a foreign
        // class alone gives no cause for a second reading.
        if (!known)
            return;
        meta.hasTypes = true;
        meta.memberTypes = std::move(types);
        inferredTypes_ = true;
    }

    // Skips the members of a class of plain numbers.
    bool primitiveMembers(uint32_t meta) {
        const ClassMeta& m = model_.metas[meta];
        if (in_.remaining() < m.fixedBytes)
            return in_.fail("input ends inside the members of class " + std::string(m.name));
        return in_.skip(m.fixedBytes, "member values");
    }

    // Starts the members of a class whose header has been read. Afterwards they are either already
    // skipped or left to step() through a new frame.
    bool openClass(uint32_t index, uint32_t meta) {
        // Classes of plain numbers (the parent links) nest nothing, so their values
        // go straight into the model without a frame of their own.
        const ClassMeta& m = model_.metas[meta];
        if (m.primitiveOnly) {
            // Replaces a range of values: RecordModel::member() reads the numbers from here on
            // demand, using the class's member offsets.
            model_.records[index].dataOffset = static_cast<uint32_t>(in_.offset());
            return primitiveMembers(meta);
        }
        Frame f;
        f.record = index;
        f.meta = meta;
        f.remaining = static_cast<uint32_t>(model_.metas[meta].memberNames.size());
        return openFrame(f);
    }

    // Reads the data of a primitive array; nothing is copied, the model keeps where
    // the values are.
    bool primitiveData(uint32_t index, PrimitiveType prim, int32_t count) {
        // The reference holds because no record is added while the data is read.
        Record& r = model_.records[index];
        r.kind = RecordKind::PrimitiveArray;
        r.primitive = prim;
        r.length = static_cast<uint32_t>(count);
        r.dataOffset = static_cast<uint32_t>(in_.offset());
        const auto n = static_cast<std::size_t>(count);
        if (const std::size_t size = fixedSize(prim); size != 0) {
            // Dividing the bytes left avoids a product that could overflow. With 10 bytes left an
            // Int32 array may have 10 / 4 = 2 elements, so 3 are refused.
            if (n > in_.remaining() / size) {
                return in_.fail("array of " + std::to_string(n) + " " +
                                std::string(primitiveTypeName(prim)) +
                                " values does not fit in the " + std::to_string(in_.remaining()) +
                                " bytes left");
            }
            return in_.skip(n * size, "array data");
        }
        // Char and Decimal have no fixed size, so the end of the array is found only by reading
        // each element, which checks it as well. The values themselves are dropped.
        for (std::size_t i = 0; i < n; ++i) {
            Value ignored;
            if (!primitive(prim, ignored))
                return false;
        }
        return true;
    }

    // Reads one object whose type byte has been consumed; start is the offset of that byte. On
    // success index names the new record, but its members or elements may still be waiting in a
    // frame.
    bool objectRecord(uint8_t type, std::size_t start, uint32_t& index) {
        const auto rt = static_cast<RecordType>(type);
        switch (rt) {
            case RecordType::BinaryObjectString: {
                int32_t id = 0;
                std::string_view text;
                if (!in_.i32(id, "string record") ||
                    !in_.string(text, limits_.maxStringBytes, "string value") ||
                    !newRecord(RecordKind::String, id, start, index))
                    return false;
                // The length prefix varies in size, so the position is worked out from the view,
                // which points into the input. RecordModel::textOf() rebuilds the text from this
                // offset and the length.
                model_.records[index].dataOffset = static_cast<uint32_t>(
                    reinterpret_cast<const uint8_t*>(text.data()) - in_.data().data());
                model_.records[index].length = static_cast<uint32_t>(text.size());
                return true;
            }
            case RecordType::ArraySinglePrimitive: {
                int32_t id = 0;
                int32_t count = 0;
                uint8_t prim = 0;
                // After the type byte and the id the count stands at start + 5, and the primitive
                // type at start + 9.
                if (!in_.i32(id, "array record") || !length(count, "array length", start + 5) ||
                    !in_.u8(prim, "primitive type"))
                    return false;
                if (!isValuePrimitive(prim))
                    return in_.fail("invalid primitive type " + std::to_string(prim), start + 9);
                return newRecord(RecordKind::PrimitiveArray, id, start, index) &&
                       primitiveData(index, static_cast<PrimitiveType>(prim), count);
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                int32_t id = 0;
                int32_t count = 0;
                if (!in_.i32(id, "array record") || !length(count, "array length", start + 5))
                    return false;
                // Strings and objects are read alike in step(); the type is kept only to describe
                // the elements.
                TypeInfo element;
                element.binaryType =
                    rt == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
                return referenceArray(id, start, count, element, index);
            }
            case RecordType::BinaryArray:
                return binaryArray(start, index);
            default:
                return classRecord(type, start, index);
        }
    }

    bool referenceArray(int32_t id, std::size_t start, int32_t count, const TypeInfo& element,
                        uint32_t& index) {
        if (!newRecord(RecordKind::ReferenceArray, id, start, index))
            return false;
        // Counts elements with nulls included, before a single one has been read.
        model_.records[index].length = static_cast<uint32_t>(count);
        Frame f;
        f.record = index;
        f.isArray = true;
        f.elementType = element;
        f.remaining = static_cast<uint32_t>(count);
        return openFrame(f);
    }

    // Reads the general array form, which spells out shape, rank and element type. Accepted are
    // arrays with one dimension starting at 0, among them arrays of arrays, whose inner arrays are
    // elements like any other record.
    bool binaryArray(std::size_t start, uint32_t& index) {
        int32_t id = 0;
        uint8_t shape = 0;
        int32_t rank = 0;
        if (!in_.i32(id, "array record") || !in_.u8(shape, "array shape") ||
            !in_.i32(rank, "array rank"))
            return false;
        const auto arrayType = static_cast<BinaryArrayType>(shape);
        // The shape byte follows the type and the id, at start + 5, and the rank comes right after
        // it.
        if (shape > static_cast<uint8_t>(BinaryArrayType::RectangularOffset))
            return in_.fail("unknown array shape " + std::to_string(shape), start + 5);
        if (arrayType == BinaryArrayType::Rectangular ||
            arrayType == BinaryArrayType::RectangularOffset || rank != 1) {
            return in_.fail(
                "multi-dimensional arrays are not supported (rank " + std::to_string(rank) + ")",
                start + 6);
        }
        int32_t count = 0;
        if (!length(count, "array length", in_.offset()))
            return false;
        // Only the offset shapes store a lower bound. It must be read even when it is 0, or the
        // element type would be taken from the wrong byte.
        if (arrayType == BinaryArrayType::SingleOffset ||
            arrayType == BinaryArrayType::JaggedOffset) {
            int32_t lowerBound = 0;
            const std::size_t at = in_.offset();
            if (!in_.i32(lowerBound, "lower bound"))
                return false;
            if (lowerBound != 0) {
                return in_.fail(
                    "arrays with lower bound " + std::to_string(lowerBound) + " are not supported",
                    at);
            }
        }
        const std::size_t typeAt = in_.offset();
        uint8_t code = 0;
        TypeInfo element;
        if (!in_.u8(code, "element type") || !typeInfo(code, element, typeAt))
            return false;
        // Primitive elements lie side by side without record types, just as in
        // ArraySinglePrimitive, so both forms end up as the same kind of record.
        if (element.binaryType == BinaryType::Primitive) {
            return newRecord(RecordKind::PrimitiveArray, id, start, index) &&
                   primitiveData(index, element.primitive, count);
        }
        return referenceArray(id, start, count, element, index);
    }

    // Reads one bare value and advances past it. Only fixed-size types leave their bits in aux;
    // for Char and Decimal it stays 0 and the text is merely passed over.
    bool primitive(PrimitiveType type, Value& v) {
        const std::size_t at = in_.offset();
        v.kind = ValueKind::Primitive;
        v.primitive = type;
        v.offset = static_cast<uint32_t>(at);
        v.aux = 0;
        if (const std::size_t size = fixedSize(type); size != 0) {
            if (in_.remaining() < size) {
                return in_.fail("input ends inside a " + std::string(primitiveTypeName(type)) +
                                " value");
            }
            // The lowest byte comes first: 02 01 00 00 gives 2 + 1 * 256 = 258. The 64-bit sum
            // holds the widest values before the cast keeps the low half.
            uint64_t bits = 0;
            for (std::size_t k = 0; k < size; ++k)
                bits |= static_cast<uint64_t>(in_.data()[at + k]) << (8 * k);
            v.aux = static_cast<uint32_t>(bits);
            return in_.skip(size, "primitive value");
        }
        // Stored as length-prefixed text, so it has no fixed size.
        if (type == PrimitiveType::Decimal) {
            std::string_view text;
            return in_.string(text, limits_.maxStringBytes, "Decimal value");
        }
        // Char: one UTF-8 encoded character.
        uint8_t lead = 0;
        if (!in_.u8(lead, "Char value"))
            return false;
        // The lead byte tells the length: 0x41 stands alone, 0xE2 starts three bytes. A stray
        // continuation byte such as 0x80 counts as two here and is then refused by the UTF-8
        // check.
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (!in_.skip(len - 1, "Char value"))
            return false;
        // Built only after skip() has confirmed that all the bytes are there.
        const std::string_view ch(reinterpret_cast<const char*>(in_.data().data() + at), len);
        if (firstInvalidUtf8(ch))
            return in_.fail("invalid UTF-8 in Char value", at);
        return true;
    }

    bool checkReferences() {
        // With the stack empty at the message end, every frame has moved its values into the
        // model, so this one loop sees the references of all records, nested ones included.
        for (const Value& v : model_.values) {
            if (v.kind == ValueKind::Reference && model_.find(v.id()) == nullptr) {
                return in_.fail("reference to object id " + std::to_string(v.id()) +
                                    ", which is not in the stream",
                                v.offset);
            }
        }
        // The root may be any kind of record here; this makes sure only that it exists. Its id
        // stands at offset 1 of the header.
        if (model_.find(model_.rootId) == nullptr) {
            return in_.fail(
                "root object id " + std::to_string(model_.rootId) + " is not in the stream", 1);
        }
        return true;
    }

    ByteReader in_;
    // Held by reference, so the caller's limits must outlive the parser. The model gets a copy of
    // its own.
    const DecodeLimits& limits_;
    // True reads known members of untyped classes as raw bytes, false expects a record for each of
    // them.
    const bool rawSchemaMembers_;
    bool inferredTypes_ = false;
    RecordModel model_;
    std::vector<Frame> stack_;
    // Parked values by depth. The inner lists are emptied but kept, so that siblings at one depth
    // reuse them.
    std::vector<std::vector<Value>> scratch_;
    std::unordered_set<int32_t> libraries_;
    std::size_t valueCount_ = 0;
    std::size_t recordCount_ = 0;
};

}  // namespace

// Reads the input once or twice. An untyped CameraX takes four raw bytes in the first reading; in
// the second it is a record with a type byte, a primitive code and then the four bytes.
Result<RecordModel> parseRecords(std::span<const uint8_t> input, const DecodeLimits& limits) {
    Parser conforming(input, limits, true);
    auto result = conforming.run();
    // If no type came from the schema, the second reading would take the same path and fail in the
    // same place, so the first error is final.
    if (result || !conforming.inferredTypes())
        return result;
    // Untyped members may also come as typed values (MemberPrimitiveTyped), as a
    // writer whose classes declare them as objects writes them. Raw bytes of the same
    // start could read either way, so this reading is only tried when the one the
    // platform reader uses fails.
    auto tagged = Parser(input, limits, false).run();
    // When both readings fail, the error of the first one is reported.
    return tagged ? std::move(tagged) : std::move(result);
}

}  // namespace lantern::save
