/*
 * Makes the input of the save-file tests: records filled from a seed or by hand, streams built
 * byte by byte, and one record laid out in the shapes a Variant describes. The Bytes methods
 * append to one buffer and return the builder, so calls chain. Both stream writers put down a root
 * class first: member names, type information unless left out, library id and values, in one
 * member order. The variant writer then adds the arrays and strings it had so far referred to by
 * id, so their ids are handed out before the records that carry them are written.
 */
#include "persistence/nrbf/test_support.h"

#include <bit>
#include <map>
#include <stdexcept>

#include "persistence/nrbf/level_schema.h"

namespace lantern::save::test {

MyLevelData randomRecord(uint32_t seed, std::size_t maxObjects) {
    std::mt19937 rng(seed);
    const auto upTo = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    const std::size_t n = upTo(maxObjects);
    MyLevelData d(n, upTo(maxObjects + 4), upTo(4), upTo(4), upTo(4));
    // Any bit pattern, NaNs and infinities included: the file must keep them exactly.
    const auto anyFloat = [&] { return std::bit_cast<float>(static_cast<uint32_t>(rng())); };
    const auto anyInt = [&] { return static_cast<int32_t>(rng()); };
    // The last name has 9 characters but takes 12 bytes in UTF-8, which shows up a length prefix
    // that counts characters. There are six names, so upTo(5) below covers the table exactly.
    const char* layers[] = {"Default",  "Drag_Layer", "Character_Layer",
                            "UI_Layer", "",           "Ebene \xC3\xBC \xE2\x98\x85"};
    for (std::size_t i = 0; i < n; ++i) {
        d.arrayOfPositionsX[i] = anyFloat();
        d.arrayOfPositionsY[i] = anyFloat();
        d.arrayOfPositionsZ[i] = anyFloat();
        d.arrayOfLocalScaleX[i] = anyFloat();
        d.arrayOfBaseSortingOrder[i] = anyInt();
        d.arrayOfSortingLayerName[i] = layers[upTo(5)];
        d.arrayOfIsAllowToDrag[i] = rng() & 1;
        d.arrayOfActiveStatus[i] = rng() & 1;
    }
    for (auto& v : d.arrayOfGeneratorObjectUsed)
        v = anyInt();
    // Indexed, because the elements of a std::vector<bool> are proxies that auto& cannot bind to.
    for (std::size_t j = 0; j < d.arrayOfSwitcherObjectsUsed.size(); ++j)
        d.arrayOfSwitcherObjectsUsed[j] = rng() & 1;
    for (auto& v : d.arrayOfStateChangerObjectsUsed)
        v = anyInt();
    // The parent runs from -1 (none) to the last index: with 3 links upTo(3) gives 0 to 3, less
    // one is -1 to 2. Self-links and loops can come out, so the record suits tests of the file
    // format, not of a real hierarchy.
    for (std::size_t k = 0; k < d.arrayOfStructure.size(); ++k) {
        d.arrayOfStructure[k] = {static_cast<int32_t>(k),
                                 static_cast<int32_t>(upTo(d.arrayOfStructure.size())) - 1};
    }
    d.CameraX = anyFloat();
    return d;
}

// Fixed values that binary floats hold exactly, with a repeated layer name, a negative order and a
// second object linked under the first.
MyLevelData smallRecord() {
    MyLevelData d(2, 2, 1, 1, 1);
    d.arrayOfPositionsX = {1.5f, -2.0f};
    d.arrayOfPositionsY = {0.25f, 3.0f};
    d.arrayOfPositionsZ = {0.0f, -1.0f};
    d.arrayOfLocalScaleX = {1.0f, 0.5f};
    d.arrayOfBaseSortingOrder = {120, -7};
    d.arrayOfSortingLayerName = {"Default", "Default"};
    d.arrayOfIsAllowToDrag = {true, false};
    d.arrayOfActiveStatus = {true, true};
    d.arrayOfGeneratorObjectUsed = {2};
    d.arrayOfSwitcherObjectsUsed = {false};
    d.arrayOfStateChangerObjectsUsed = {3};
    d.arrayOfStructure = {{0, -1}, {1, 0}};
    d.CameraX = 4.5f;
    return d;
}

Bytes& Bytes::u8(uint8_t v) {
    data.push_back(v);
    return *this;
}

// Lowest byte first, whatever the byte order of the machine. The cast to unsigned makes the shifts
// work on the plain bit pattern: 258 becomes 02 01 00 00, and -1 becomes FF FF FF FF.
Bytes& Bytes::i32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        data.push_back(static_cast<uint8_t>(u >> (8 * k)));
    return *this;
}

// Copies the bits rather than converting the number, so NaN payloads survive; 1.5 is 3FC00000 and
// is written 00 00 C0 3F.
Bytes& Bytes::f32(float v) {
    return i32(std::bit_cast<int32_t>(v));
}

// The prefix counts bytes and holds seven bits per byte, lowest group first, with the top bit set
// while more follow. A length of 300 gives AC 02: the low bits 2C with the top bit set, then 300
// >> 7 = 2. An empty string is a single 0.
Bytes& Bytes::str(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
        data.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    data.push_back(static_cast<uint8_t>(n));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
}

Bytes& Bytes::raw(std::initializer_list<uint8_t> bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes& Bytes::append(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes& Bytes::header(int32_t rootId, int32_t major, int32_t minor) {
    return u8(0).i32(rootId).i32(-1).i32(major).i32(minor);
}

Bytes& Bytes::library(int32_t id, std::string_view name) {
    return u8(12).i32(id).str(name);
}

Bytes& Bytes::reference(int32_t id) {
    return u8(9).i32(id);
}

Bytes& Bytes::floatArray(int32_t id, const std::vector<float>& v) {
    u8(15).i32(id).i32(static_cast<int32_t>(v.size())).u8(11);
    for (float f : v)
        f32(f);
    return *this;
}

Bytes& Bytes::intArray(int32_t id, const std::vector<int32_t>& v) {
    u8(15).i32(id).i32(static_cast<int32_t>(v.size())).u8(8);
    for (int32_t i : v)
        i32(i);
    return *this;
}

Bytes& Bytes::end() {
    return u8(11);
}

namespace {

// Binary type and primitive type of each member, in member order.
constexpr std::pair<uint8_t, uint8_t> kMemberTypes[LevelMember::MemberCount] = {
    {7, 11}, {7, 11}, {7, 11}, {7, 11}, {7, 8}, {6, 0},  {7, 1},
    {7, 1},  {7, 8},  {7, 1},  {7, 8},  {4, 0}, {0, 11},
};

// Runs over the members twice because the format wants the type codes of all members together,
// then the extra information in the same order. CameraX gives 0 in the first pass and 11 in the
// second; the layer names give 6 and then nothing.
void memberTypeInfo(Bytes& b, const std::vector<std::size_t>& order, std::string_view ns,
                    int32_t libraryId) {
    for (auto m : order)
        b.u8(kMemberTypes[m].first);
    for (auto m : order) {
        const auto [type, prim] = kMemberTypes[m];
        // A class array needs its class name and library id. ns is joined on as it is, so a
        // namespace has to bring its own final dot.
        if (type == 4)
            b.str(std::string(ns) + "serializationInfo[]").i32(libraryId);
        else if (type == 0 || type == 7)
            b.u8(prim);
    }
}

}  // namespace

// memberValue returns true when it has written the member's value. If it returns false it must
// have written nothing, because the default value follows at once. tail runs after the last value
// and before the end record, the place for arrays the members refer to.
Bytes levelStream(const MemberWriter& memberValue, const std::function<void(Bytes&)>& tail) {
    Bytes b;
    b.header().library(2, "Lib");
    b.u8(5).i32(1).str("MyLevelData").i32(LevelMember::MemberCount);
    std::vector<std::size_t> order;
    for (std::size_t m = 0; m < LevelMember::MemberCount; ++m) {
        b.str(kLevelMemberNames[m]);
        order.push_back(m);
    }
    memberTypeInfo(b, order, "", 2);
    b.i32(2);
    for (std::size_t m = 0; m < LevelMember::MemberCount; ++m) {
        if (memberValue && memberValue(b, m))
            continue;
        // CameraX is a primitive stored raw, so it has no null form; a 10 there would be read as
        // the first byte of the float.
        if (m == LevelMember::CameraX)
            b.f32(1.5f);
        else
            b.u8(10);
    }
    if (tail)
        tail(b);
    return b.end();
}

namespace {

// Writes one record once: ids, queues and output build up and are not reset, so a second run would
// go on from the first. The record and the variant are held by reference and must outlive the
// writer.
class VariantWriter {
  public:
    VariantWriter(const MyLevelData& d, const Variant& v) : d_(d), v_(v) {}

    std::vector<uint8_t> run() {
        const int32_t rootId = nextId();
        b_.header(rootId);
        maybeLibrary();
        b_.library(kLib, "Interop, Version=1.0.0.0");
        std::vector<std::size_t> order;
        // Names, types and values are all written from this list; values carry no names, so a
        // reader pairs them by position.
        for (std::size_t m = 0; m < LevelMember::MemberCount; ++m)
            order.push_back(v_.reverseMembers ? LevelMember::MemberCount - 1 - m : m);
        const int32_t count = static_cast<int32_t>(order.size()) + (v_.extraMember ? 1 : 0);
        b_.u8(v_.untyped ? 3 : 5).i32(rootId).str(v_.ns + "MyLevelData").i32(count);
        for (auto m : order)
            b_.str(kLevelMemberNames[m]);
        if (v_.extraMember)
            b_.str("futureField");
        if (!v_.untyped) {
            std::vector<uint8_t> scratch;
            Bytes types;
            memberTypeInfo(types, order, v_.ns, kLib);
            // The unknown member's type code goes after the others' codes, its extra
            // information (none for String) after theirs.
            const std::size_t codes = order.size();
            b_.data.insert(b_.data.end(), types.data.begin(), types.data.begin() + codes);
            if (v_.extraMember)
                b_.u8(1);
            b_.data.insert(b_.data.end(), types.data.begin() + codes, types.data.end());
        }
        b_.i32(kLib);
        for (auto m : order)
            member(m);
        if (v_.extraMember) {
            maybeLibrary();
            b_.u8(6).i32(nextId()).str("ignored");
        }
        // Writing an array does not queue further arrays, but the layer names can add to forward_,
        // so that list is written out after this loop.
        for (auto m : queued_) {
            maybeLibrary();
            array(m, queuedIds_[m]);
        }
        for (const auto& [id, text] : forward_) {
            maybeLibrary();
            b_.u8(6).i32(id).str(text);
        }
        b_.end();
        return b_.data;
    }

  private:
    static constexpr int32_t kLib = 500;

    int32_t nextId() {
        const int32_t id = id_;
        id_ += v_.idStride;
        return id;
    }

    void maybeLibrary() {
        if (v_.libraries)
            b_.library(extraLib_++, "Other");
    }

    std::size_t length(std::size_t m) const {
        using enum LevelMember;
        switch (m) {
            case PositionsX:
                return d_.arrayOfPositionsX.size();
            case PositionsY:
                return d_.arrayOfPositionsY.size();
            case PositionsZ:
                return d_.arrayOfPositionsZ.size();
            case LocalScaleX:
                return d_.arrayOfLocalScaleX.size();
            case BaseSortingOrder:
                return d_.arrayOfBaseSortingOrder.size();
            case SortingLayerName:
                return d_.arrayOfSortingLayerName.size();
            case IsAllowToDrag:
                return d_.arrayOfIsAllowToDrag.size();
            case ActiveStatus:
                return d_.arrayOfActiveStatus.size();
            case GeneratorObjectUsed:
                return d_.arrayOfGeneratorObjectUsed.size();
            case SwitcherObjectsUsed:
                return d_.arrayOfSwitcherObjectsUsed.size();
            case StateChangerObjectsUsed:
                return d_.arrayOfStateChangerObjectsUsed.size();
            case Structure:
                return d_.arrayOfStructure.size();
            default:
                return 0;
        }
    }

    void member(std::size_t m) {
        if (m == LevelMember::CameraX) {
            if (v_.untyped && v_.taggedPrimitives)
                b_.u8(8).u8(11);
            b_.f32(d_.CameraX);
            return;
        }
        if (v_.nullEmptyArrays && length(m) == 0) {
            b_.u8(10);
            return;
        }
        maybeLibrary();
        // The id is drawn here in both layouts; a queued array keeps it in queuedIds_ so that
        // run() writes the record under the number already referred to.
        const int32_t id = nextId();
        if (v_.inlineArrays) {
            array(m, id);
        } else {
            b_.reference(id);
            queued_.push_back(m);
            queuedIds_[m] = id;
        }
    }

    // Two headers for the same content. The general one says single-dimensional (0), rank 1 and
    // the length, then primitive (0) and which; the values after either header are identical.
    void primitiveHeader(int32_t id, std::size_t n, uint8_t prim) {
        if (v_.binaryArrays)
            b_.u8(7).i32(id).u8(0).i32(1).i32(static_cast<int32_t>(n)).u8(0).u8(prim);
        else
            b_.u8(15).i32(id).i32(static_cast<int32_t>(n)).u8(prim);
    }

    void floats(int32_t id, const std::vector<float>& v) {
        primitiveHeader(id, v.size(), 11);
        for (float f : v)
            b_.f32(f);
    }
    void ints(int32_t id, const std::vector<int32_t>& v) {
        primitiveHeader(id, v.size(), 8);
        for (int32_t i : v)
            b_.i32(i);
    }
    void bools(int32_t id, const std::vector<bool>& v) {
        primitiveHeader(id, v.size(), 1);
        for (bool x : v)
            b_.u8(x ? 1 : 0);
    }

    // Stands for count empty strings in a row. 300 of them take 300 records in style 1, two in
    // style 2 (255 and 45) and one in style 3. A count of 0 writes nothing.
    void nullRun(std::size_t count) {
        while (count > 0) {
            if (v_.nullStyle == 1) {
                b_.u8(10);
                --count;
            } else if (v_.nullStyle == 2) {
                const std::size_t run = std::min<std::size_t>(count, 255);
                b_.u8(13).u8(static_cast<uint8_t>(run));
                count -= run;
            } else {
                b_.u8(14).i32(static_cast<int32_t>(count));
                count = 0;
            }
        }
    }

    void strings(int32_t id) {
        const auto& v = d_.arrayOfSortingLayerName;
        if (v_.binaryArrays)
            b_.u8(7).i32(id).u8(0).i32(1).i32(static_cast<int32_t>(v.size())).u8(1);
        else
            b_.u8(17).i32(id).i32(static_cast<int32_t>(v.size()));
        for (std::size_t i = 0; i < v.size();) {
            maybeLibrary();
            if (v[i].empty() && v_.nullStyle != 0) {
                std::size_t run = 0;
                while (i + run < v.size() && v[i + run].empty())
                    ++run;
                nullRun(run);
                i += run;
                continue;
            }
            // The map keeps the id of the first use, since emplace leaves an existing entry alone.
            // Two equal names with shareStrings give a string record, then a reference to its id.
            const auto seen = stringIds_.find(v[i]);
            if (v_.shareStrings && seen != stringIds_.end()) {
                b_.reference(seen->second);
            } else if (v_.forwardStrings) {
                // Promises the id now; run() writes the text under it after the arrays. With
                // shareStrings as well, later repeats point at the same promised id.
                const int32_t sid = nextId();
                b_.reference(sid);
                forward_.emplace_back(sid, v[i]);
                stringIds_.emplace(v[i], sid);
            } else {
                const int32_t sid = nextId();
                b_.u8(6).i32(sid).str(v[i]);
                stringIds_.emplace(v[i], sid);
            }
            ++i;
        }
    }

    void links(int32_t id) {
        const auto& v = d_.arrayOfStructure;
        const std::string cls = v_.ns + "serializationInfo";
        b_.u8(7).i32(id).u8(0).i32(1).i32(static_cast<int32_t>(v.size())).u8(4).str(cls).i32(kLib);
        int32_t metaId = 0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            maybeLibrary();
            const int32_t raw = nextId();
            const int32_t eid = v_.positiveElementIds ? raw : -raw;
            // Must follow the order of the two names written below: the link {1, 0} becomes 0, 1
            // when members are reversed.
            const int32_t values[2] = {v_.reverseMembers ? v[k].parentIndex : v[k].childIndex,
                                       v_.reverseMembers ? v[k].childIndex : v[k].parentIndex};
            // The first element has to describe the class, since later ones give just their own
            // id, the id of the described element in metaId, and the two values: 17 bytes without
            // tags.
            if (k == 0 || v_.fullElements) {
                metaId = eid;
                b_.u8(v_.untyped ? 3 : 5).i32(eid).str(cls).i32(2);
                b_.str(v_.reverseMembers ? "parentIndex" : "childIndex");
                b_.str(v_.reverseMembers ? "childIndex" : "parentIndex");
                if (!v_.untyped)
                    b_.raw({0, 0, 8, 8});
                b_.i32(kLib);
            } else {
                b_.u8(1).i32(eid).i32(metaId);
            }
            for (int32_t x : values) {
                if (v_.untyped && v_.taggedPrimitives)
                    b_.u8(8).u8(8);
                b_.i32(x);
            }
        }
    }

    void array(std::size_t m, int32_t id) {
        using enum LevelMember;
        switch (m) {
            case PositionsX:
                return floats(id, d_.arrayOfPositionsX);
            case PositionsY:
                return floats(id, d_.arrayOfPositionsY);
            case PositionsZ:
                return floats(id, d_.arrayOfPositionsZ);
            case LocalScaleX:
                return floats(id, d_.arrayOfLocalScaleX);
            case BaseSortingOrder:
                return ints(id, d_.arrayOfBaseSortingOrder);
            case SortingLayerName:
                return strings(id);
            case IsAllowToDrag:
                return bools(id, d_.arrayOfIsAllowToDrag);
            case ActiveStatus:
                return bools(id, d_.arrayOfActiveStatus);
            case GeneratorObjectUsed:
                return ints(id, d_.arrayOfGeneratorObjectUsed);
            case SwitcherObjectsUsed:
                return bools(id, d_.arrayOfSwitcherObjectsUsed);
            case StateChangerObjectsUsed:
                return ints(id, d_.arrayOfStateChangerObjectsUsed);
            case Structure:
                return links(id);
            default:
                throw std::logic_error("not an array member");
        }
    }

    const MyLevelData& d_;
    const Variant& v_;
    Bytes b_;
    int32_t id_ = 1;
    int32_t extraLib_ = 900;
    std::vector<std::size_t> queued_;
    std::map<std::size_t, int32_t> queuedIds_;
    std::map<std::string, int32_t> stringIds_;
    std::vector<std::pair<int32_t, std::string>> forward_;
};

}  // namespace

std::vector<uint8_t> writeVariant(const MyLevelData& data, const Variant& variant) {
    return VariantWriter(data, variant).run();
}

std::string hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Skips anything that is not a hex digit, even between the two digits of a byte, so "a b" gives
// AB. Letters a to f count wherever they stand, so labels cannot be mixed in, and an odd last
// digit is dropped.
std::vector<uint8_t> fromHex(std::string_view text) {
    std::vector<uint8_t> out;
    int pending = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (pending < 0) {
            pending = v;
        } else {
            out.push_back(static_cast<uint8_t>(pending << 4 | v));
            pending = -1;
        }
    }
    return out;
}

}  // namespace lantern::save::test
