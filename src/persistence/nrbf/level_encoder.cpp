#include "level_encoder.h"

#include "byte_writer.h"
#include "format.h"
#include "level_schema.h"
#include "utf8.h"

namespace lantern::save {

namespace {

using wire::BinaryType;
using wire::PrimitiveType;
using wire::RecordType;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstArrayId = 3;
constexpr int32_t kFirstStringId = kFirstArrayId + 12;

void record(ByteWriter& w, RecordType type) {
    w.u8(static_cast<uint8_t>(type));
}

template <class T, class Put>
void primitiveArray(ByteWriter& w, int32_t id, PrimitiveType type, const std::vector<T>& values,
                    Put put) {
    record(w, RecordType::ArraySinglePrimitive);
    w.i32(id);
    w.i32(static_cast<int32_t>(values.size()));
    w.u8(static_cast<uint8_t>(type));
    for (const auto& v : values) {
        put(v);
    }
}

void classHeader(ByteWriter& w) {
    using schema::Member;
    record(w, RecordType::ClassWithMembersAndTypes);
    w.i32(kRootId);
    w.string(schema::kLevelClass);
    w.i32(static_cast<int32_t>(schema::MemberCount));
    for (const auto name : schema::kMemberNames) {
        w.string(name);
    }
    const auto primArray = [](PrimitiveType p) { return std::pair{BinaryType::PrimitiveArray, p}; };
    const std::pair<BinaryType, PrimitiveType> types[schema::MemberCount] = {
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
    for (const auto& t : types) {
        w.u8(static_cast<uint8_t>(t.first));
    }
    for (const auto& t : types) {
        if (t.first == BinaryType::Class) {
            w.string(schema::kLinkArrayClass);
            w.i32(kLibraryId);
        } else if (t.second != PrimitiveType::None) {
            w.u8(static_cast<uint8_t>(t.second));
        }
    }
    w.i32(kLibraryId);
}

std::size_t estimateSize(const MyLevelData& d) {
    std::size_t size = 1024 + d.arrayOfPositionsX.size() * 16 +
                       d.arrayOfBaseSortingOrder.size() * 4 + d.arrayOfIsAllowToDrag.size() +
                       d.arrayOfActiveStatus.size() + d.arrayOfGeneratorObjectUsed.size() * 4 +
                       d.arrayOfSwitcherObjectsUsed.size() +
                       d.arrayOfStateChangerObjectsUsed.size() * 4 + d.arrayOfStructure.size() * 17;
    for (const auto& s : d.arrayOfSortingLayerName) {
        size += s.size() + 10;
    }
    return size;
}

}  // namespace

std::vector<uint8_t> encode(const MyLevelData& d, const EncodeOptions& options) {
    std::vector<uint8_t> out;
    out.reserve(estimateSize(d));
    ByteWriter w(out);

    record(w, RecordType::SerializedStreamHeader);
    w.i32(kRootId);
    w.i32(-1);
    w.i32(1);
    w.i32(0);

    record(w, RecordType::BinaryLibrary);
    w.i32(kLibraryId);
    w.string(options.libraryName);

    classHeader(w);
    for (int32_t k = 0; k < 12; ++k) {
        record(w, RecordType::MemberReference);
        w.i32(kFirstArrayId + k);
    }
    w.f32(d.CameraX);

    int32_t id = kFirstArrayId;
    const auto floats = [&](const std::vector<float>& v) {
        primitiveArray(w, id++, PrimitiveType::Single, v, [&](float f) { w.f32(f); });
    };
    const auto ints = [&](const std::vector<int32_t>& v) {
        primitiveArray(w, id++, PrimitiveType::Int32, v, [&](int32_t i) { w.i32(i); });
    };
    const auto bools = [&](const std::vector<bool>& v) {
        primitiveArray(w, id++, PrimitiveType::Boolean, v, [&](bool b) { w.u8(b ? 1 : 0); });
    };

    floats(d.arrayOfPositionsX);
    floats(d.arrayOfPositionsY);
    floats(d.arrayOfPositionsZ);
    floats(d.arrayOfLocalScaleX);
    ints(d.arrayOfBaseSortingOrder);

    record(w, RecordType::ArraySingleString);
    w.i32(id++);
    w.i32(static_cast<int32_t>(d.arrayOfSortingLayerName.size()));
    int32_t objectId = kFirstStringId;
    for (const auto& s : d.arrayOfSortingLayerName) {
        record(w, RecordType::BinaryObjectString);
        w.i32(objectId++);
        if (firstInvalidUtf8(s)) {
            w.string(sanitizeUtf8(s));
        } else {
            w.string(s);
        }
    }

    bools(d.arrayOfIsAllowToDrag);
    bools(d.arrayOfActiveStatus);
    ints(d.arrayOfGeneratorObjectUsed);
    bools(d.arrayOfSwitcherObjectsUsed);
    ints(d.arrayOfStateChangerObjectsUsed);

    record(w, RecordType::BinaryArray);
    w.i32(id++);
    w.u8(static_cast<uint8_t>(wire::BinaryArrayType::Single));
    w.i32(1);
    w.i32(static_cast<int32_t>(d.arrayOfStructure.size()));
    w.u8(static_cast<uint8_t>(BinaryType::Class));
    w.string(schema::kLinkClass);
    w.i32(kLibraryId);
    // Elements are value types, which carry negative ids as they are never referenced.
    const int32_t firstElementId = -objectId;
    for (std::size_t k = 0; k < d.arrayOfStructure.size(); ++k) {
        const int32_t elementId = firstElementId - static_cast<int32_t>(k);
        if (k == 0) {
            record(w, RecordType::ClassWithMembersAndTypes);
            w.i32(elementId);
            w.string(schema::kLinkClass);
            w.i32(2);
            w.string(schema::kChildIndex);
            w.string(schema::kParentIndex);
            w.u8(static_cast<uint8_t>(BinaryType::Primitive));
            w.u8(static_cast<uint8_t>(BinaryType::Primitive));
            w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
            w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
            w.i32(kLibraryId);
        } else {
            record(w, RecordType::ClassWithId);
            w.i32(elementId);
            w.i32(firstElementId);
        }
        w.i32(d.arrayOfStructure[k].childIndex);
        w.i32(d.arrayOfStructure[k].parentIndex);
    }

    record(w, RecordType::MessageEnd);
    return out;
}

}  // namespace lantern::save
