/*
 * Turns a level record into the bytes of a save file in one forward pass over a single output
 * buffer. encode() writes the root class first, giving its twelve arrays as references to ids
 * fixed in advance, and then the arrays in the same order, so the running id has to meet the
 * promised ones. Ids go out by position: root and library, arrays, distinct layer names, then
 * negative numbers for the parent links. StringIds remembers the names already written, so that
 * repeats become references.
 */
#include "persistence/nrbf/level_encoder.h"

#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "persistence/nrbf/byte_writer.h"
#include "persistence/nrbf/format.h"
#include "persistence/nrbf/level_schema.h"
#include "persistence/nrbf/utf8.h"

namespace lantern::save {

namespace {

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstArrayId = 3;
// The arrays take ids 3 to 14, so the first string gets 15. A further array would need a larger
// count here and in the loop of references in encode().
constexpr int32_t kFirstStringId = kFirstArrayId + 12;

void record(ByteWriter& w, RecordType type) {
    w.u8(static_cast<uint8_t>(type));
}

// Element bytes of a float or int array, copied in one go where the machine's byte
// order already is the file's.
template <class T>
void numbers(ByteWriter& w, const std::vector<T>& values) {
    static_assert(sizeof(T) == 4);
    uint8_t* p = w.room(values.size() * 4);
    if constexpr (std::endian::native == std::endian::little) {
        // An empty vector may hand out a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (!values.empty())
            std::memcpy(p, values.data(), values.size() * 4);
    } else {
        for (const T v : values) {
            // Takes the bit pattern rather than converting the value, so a float's fraction, sign
            // and NaN bits reach the file unchanged.
            const auto u = std::bit_cast<uint32_t>(v);
            *p++ = static_cast<uint8_t>(u);
            *p++ = static_cast<uint8_t>(u >> 8);
            *p++ = static_cast<uint8_t>(u >> 16);
            *p++ = static_cast<uint8_t>(u >> 24);
        }
    }
}

// Stores v lowest byte first and returns the place after it, so that calls can be chained: 258
// becomes 02 01 00 00. The caller must have reserved the four bytes.
uint8_t* put32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
    return p + 4;
}

void arrayHeader(ByteWriter& w, int32_t id, std::size_t length, PrimitiveType type) {
    record(w, RecordType::ArraySinglePrimitive);
    w.i32(id);
    w.i32(static_cast<int32_t>(length));
    w.u8(static_cast<uint8_t>(type));
}

void classHeader(ByteWriter& w) {
    record(w, RecordType::ClassWithMembersAndTypes);
    w.i32(kRootId);
    w.string(kLevelClass);
    w.i32(static_cast<int32_t>(LevelMember::MemberCount));
    for (const auto name : kLevelMemberNames)
        w.string(name);
    const auto primArray = [](PrimitiveType p) { return std::pair{BinaryType::PrimitiveArray, p}; };
    // Must follow the order of kLevelMemberNames, since a reader pairs names with types by
    // position alone.
    const std::pair<BinaryType, PrimitiveType> types[LevelMember::MemberCount] = {
        primArray(PrimitiveType::Single),
        primArray(PrimitiveType::Single),
        primArray(PrimitiveType::Single),
        primArray(PrimitiveType::Single),
        primArray(PrimitiveType::Int32),
        {BinaryType::StringArray, PrimitiveType::None},
        primArray(PrimitiveType::Boolean),
        primArray(PrimitiveType::Boolean),
        primArray(PrimitiveType::Int32),
        primArray(PrimitiveType::Boolean),
        primArray(PrimitiveType::Int32),
        {BinaryType::Class, PrimitiveType::None},
        {BinaryType::Primitive, PrimitiveType::Single},
    };
    // All type codes come first and their details follow in a second pass: a primitive code for
    // numbers, a class name and library id for the link array, nothing for the string array.
    for (const auto& t : types)
        w.u8(static_cast<uint8_t>(t.first));
    for (const auto& t : types) {
        if (t.first == BinaryType::Class) {
            w.string(kLinkArrayClass);
            w.i32(kLibraryId);
        } else if (t.second != PrimitiveType::None) {
            w.u8(static_cast<uint8_t>(t.second));
        }
    }
    w.i32(kLibraryId);
}

// Ids of the strings written so far. A room has a few distinct layer names, which a
// short list finds fastest; a hostile record of thousands of names goes to a table.
class StringIds {
  public:
    // 0 when the text has not been written.
    int32_t find(std::string_view text) const {
        // A filled table means the list has overflowed and holds just the first sixteen names, so
        // from then on the table alone is searched.
        if (!table_.empty()) {
            const auto it = table_.find(text);
            return it == table_.end() ? 0 : it->second;
        }
        for (const auto& [written, id] : few_)
            if (written == text)
                return id;
        return 0;
    }
    // The text must stay alive while this is in use.
    void add(std::string_view text, int32_t id) {
        if (table_.empty() && few_.size() < kListed) {
            few_.emplace_back(text, id);
            return;
        }
        // The seventeenth distinct name copies the sixteen listed ones over, which keeps their ids
        // findable.
        if (table_.empty())
            table_.insert(few_.begin(), few_.end());
        table_.emplace(text, id);
    }

  private:
    static constexpr std::size_t kListed = 16;
    std::vector<std::pair<std::string_view, int32_t>> few_;
    std::unordered_map<std::string_view, int32_t> table_;
};

std::size_t estimateSize(const MyLevelData& d, const EncodeOptions& options) {
    // Counts 16 bytes a prop for the four float arrays, taking them to be as long as the X
    // positions, and 17 for each parent link.
    std::size_t size = 1024 + d.arrayOfPositionsX.size() * 16 +
                       d.arrayOfBaseSortingOrder.size() * 4 + d.arrayOfIsAllowToDrag.size() +
                       d.arrayOfActiveStatus.size() + d.arrayOfGeneratorObjectUsed.size() * 4 +
                       d.arrayOfSwitcherObjectsUsed.size() +
                       d.arrayOfStateChangerObjectsUsed.size() * 4 +
                       d.arrayOfStructure.size() * 17 + options.libraryName.size();
    // One type byte, four for the id and up to five for the length prefix make the 10 beside the
    // text. Repeated names are counted in full although they shrink to references.
    for (const auto& s : d.arrayOfSortingLayerName)
        size += s.size() + 10;
    return size;
}

}  // namespace

std::vector<uint8_t> encode(const MyLevelData& d, const EncodeOptions& options) {
    std::vector<uint8_t> out;
    ByteWriter w(out, estimateSize(d, options));

    // Root id, header id and version 1.0. The parser in record_parser.cpp refuses another version
    // or a root id below 1.
    record(w, RecordType::SerializedStreamHeader);
    w.i32(kRootId);
    w.i32(-1);
    w.i32(1);
    w.i32(0);

    record(w, RecordType::BinaryLibrary);
    w.i32(kLibraryId);
    w.string(options.libraryName);

    classHeader(w);
    // Forward references, as none of these arrays has been written yet. Member k points at id 3 +
    // k, so arrayOfStructure, the twelfth, gets 14.
    for (int32_t k = 0; k < 12; ++k) {
        record(w, RecordType::MemberReference);
        w.i32(kFirstArrayId + k);
    }
    w.f32(d.CameraX);

    // Counts up with each array written below. Moving or dropping one of those writes would make
    // later members refer to the wrong array.
    int32_t id = kFirstArrayId;
    const auto floats = [&](const std::vector<float>& v) {
        arrayHeader(w, id++, v.size(), PrimitiveType::Single);
        numbers(w, v);
    };
    const auto ints = [&](const std::vector<int32_t>& v) {
        arrayHeader(w, id++, v.size(), PrimitiveType::Int32);
        numbers(w, v);
    };
    // vector<bool> packs its elements and offers no bytes to copy, so each one is spread to a byte
    // of 0 or 1.
    const auto bools = [&](const std::vector<bool>& v) {
        arrayHeader(w, id++, v.size(), PrimitiveType::Boolean);
        uint8_t* p = w.room(v.size());
        for (const bool b : v) {
            *p++ = b ? 1 : 0;
        }
    };

    floats(d.arrayOfPositionsX);
    floats(d.arrayOfPositionsY);
    floats(d.arrayOfPositionsZ);
    floats(d.arrayOfLocalScaleX);
    ints(d.arrayOfBaseSortingOrder);

    record(w, RecordType::ArraySingleString);
    w.i32(id++);
    w.i32(static_cast<int32_t>(d.arrayOfSortingLayerName.size()));
    // A room has a handful of layer names for hundreds of props: each distinct name is
    // written once and later elements refer to it, as the platform's writer does.
    StringIds written;
    std::deque<std::string> sanitized;  // stable, so views of it stay valid
    int32_t objectId = kFirstStringId;
    for (const auto& s : d.arrayOfSortingLayerName) {
        std::string_view text = s;
        if (firstInvalidUtf8(s))
            text = sanitized.emplace_back(sanitizeUtf8(s));
        // The lookup uses the sanitized text, so names that become equal once their bad bytes are
        // replaced share one record. String ids start at 15, which leaves 0 free to mean not
        // found.
        if (const int32_t earlier = written.find(text); earlier != 0) {
            uint8_t* p = w.room(5);
            *p++ = static_cast<uint8_t>(RecordType::MemberReference);
            put32(p, earlier);
            continue;
        }
        // Registers the id that objectId++ below is about to write; both must see the same number.
        written.add(text, objectId);
        uint8_t* p = w.room(5);
        *p++ = static_cast<uint8_t>(RecordType::BinaryObjectString);
        put32(p, objectId++);
        w.string(text);
    }

    bools(d.arrayOfIsAllowToDrag);
    bools(d.arrayOfActiveStatus);
    ints(d.arrayOfGeneratorObjectUsed);
    bools(d.arrayOfSwitcherObjectsUsed);
    ints(d.arrayOfStateChangerObjectsUsed);

    record(w, RecordType::BinaryArray);
    w.i32(id++);
    w.u8(static_cast<uint8_t>(BinaryArrayType::Single));
    w.i32(1);
    w.i32(static_cast<int32_t>(d.arrayOfStructure.size()));
    w.u8(static_cast<uint8_t>(BinaryType::Class));
    w.string(kLinkClass);
    w.i32(kLibraryId);
    // Elements are value types, which carry negative ids as they are never referenced.
    const int32_t firstElementId = -objectId;
    for (std::size_t k = 0; k < d.arrayOfStructure.size(); ++k) {
        // With four distinct names objectId ends at 19, so the links get -19, -20, -21 and so on,
        // and no id repeats.
        const int32_t elementId = firstElementId - static_cast<int32_t>(k);
        // The first link spells out its class and the later ones name its id as their description.
        // An empty array writes no description at all.
        if (k == 0) {
            record(w, RecordType::ClassWithMembersAndTypes);
            w.i32(elementId);
            w.string(kLinkClass);
            w.i32(2);
            w.string(kChildIndex);
            w.string(kParentIndex);
            w.u8(static_cast<uint8_t>(BinaryType::Primitive));
            w.u8(static_cast<uint8_t>(BinaryType::Primitive));
            w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
            w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
            w.i32(kLibraryId);
            w.i32(d.arrayOfStructure[k].childIndex);
            w.i32(d.arrayOfStructure[k].parentIndex);
        } else {
            // The bulk of a large room: one reserved block per element.
            uint8_t* p = w.room(17);
            *p++ = static_cast<uint8_t>(RecordType::ClassWithId);
            // One type byte and four 32-bit numbers fill the 17 bytes: own id, id of the
            // describing element, child, parent.
            p = put32(p, elementId);
            p = put32(p, firstElementId);
            p = put32(p, d.arrayOfStructure[k].childIndex);
            put32(p, d.arrayOfStructure[k].parentIndex);
        }
    }

    record(w, RecordType::MessageEnd);
    w.finish();
    return out;
}

}  // namespace lantern::save
