// Writer layout, round trips, and the legal shapes of other writers the reader must take.

#include <gtest/gtest.h>

#include <bit>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/level_schema.h"
#include "persistence/nrbf/test_support.h"

namespace lantern::save {
namespace {

using test::Bytes;
using test::fromHex;
using test::hex;

// A piece of the expected file: bytes in hex, or a length-prefixed name.
struct Piece {
    std::string_view hexBytes;
    std::string_view name = {};
};

std::vector<uint8_t> assemble(std::initializer_list<Piece> pieces) {
    Bytes b;
    for (const auto& p : pieces) {
        b.append(fromHex(p.hexBytes));
        if (!p.name.empty())
            b.str(p.name);
    }
    return b.data;
}

TEST(Encoder, WritesTheGoldenLayoutOfASmallRecord) {
    const auto golden = assemble({
        {"00 01000000 ffffffff 01000000 00000000"},  // header: root 1, header -1, v1.0
        {"0c 02000000", kDefaultLibraryName},        // library 2
        {"05 01000000", "MyLevelData"},              // class record, id 1
        {"0d000000", "arrayOfPositionsX"},
        {"", "arrayOfPositionsY"},
        {"", "arrayOfPositionsZ"},
        {"", "arrayOfLocalScaleX"},
        {"", "arrayOfBaseSortingOrder"},
        {"", "arrayOfSortingLayerName"},
        {"", "arrayOfIsAllowToDrag"},
        {"", "arrayOfActiveStatus"},
        {"", "arrayOfGeneratorObjectUsed"},
        {"", "arrayOfSwitcherObjectsUsed"},
        {"", "arrayOfStateChangerObjectsUsed"},
        {"", "arrayOfStructure"},
        {"", "CameraX"},
        // primitive arrays x5, string array, primitive arrays x5, class, primitive
        {"07 07 07 07 07 06 07 07 07 07 07 04 00"},
        // Single x4, Int32, Boolean x2, Int32, Boolean, Int32, class of library 2, Single
        {"0b 0b 0b 0b 08 01 01 08 01 08", "serializationInfo[]"},
        {"02000000 0b"},
        {"02000000"},  // library of the class
        // a reference per array (ids 3..14), then CameraX = 4.5 in place
        {"09 03000000 09 04000000 09 05000000 09 06000000 09 07000000 09 08000000"},
        {"09 09000000 09 0a000000 09 0b000000 09 0c000000 09 0d000000 09 0e000000"},
        {"00009040"},
        {"0f 03000000 02000000 0b 0000c03f 000000c0"},                 // positions x {1.5, -2}
        {"0f 04000000 02000000 0b 0000803e 00004040"},                 // positions y {0.25, 3}
        {"0f 05000000 02000000 0b 00000000 000080bf"},                 // positions z {0, -1}
        {"0f 06000000 02000000 0b 0000803f 0000003f"},                 // scale x {1, 0.5}
        {"0f 07000000 02000000 08 78000000 f9ffffff"},                 // sorting order {120, -7}
        {"11 08000000 02000000"},                                      // layer names:
        {"06 0f000000", "Default"},                                    // a string record,
        {"09 0f000000"},                                               // then a reference to it
        {"0f 09000000 02000000 01 01 00"},                             // drag {true, false}
        {"0f 0a000000 02000000 01 01 01"},                             // active {true, true}
        {"0f 0b000000 01000000 08 02000000"},                          // generators {2}
        {"0f 0c000000 01000000 01 00"},                                // switchers {false}
        {"0f 0d000000 01000000 08 03000000"},                          // state changers {3}
        {"07 0e000000 00 01000000 02000000 04", "serializationInfo"},  // one-dimensional
        {"02000000"},
        {"05 f0ffffff", "serializationInfo"},  // first element describes the class
        {"02000000", "childIndex"},
        {"", "parentIndex"},
        {"00 00 08 08 02000000"},
        {"00000000 ffffffff"},                       // {0, -1}
        {"01 efffffff f0ffffff 01000000 00000000"},  // {1, 0}, referring to the first
        {"0b"},
    });
    EXPECT_EQ(hex(encode(test::smallRecord())), hex(golden));
}

TEST(Encoder, LibraryNameIsASetting) {
    EncodeOptions options;
    options.libraryName = "Game.Rooms";
    const auto bytes = encode(test::smallRecord(), options);
    const auto expected = Bytes().u8(0x0c).i32(2).str("Game.Rooms").data;
    EXPECT_TRUE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()) !=
                bytes.end());
    EXPECT_TRUE(decode(bytes).ok());
}

TEST(Encoder, EmptyListsWriteZeroLengthArrays) {
    MyLevelData empty(0, 0, 0, 0, 0);
    empty.CameraX = -3.0f;
    const auto bytes = encode(empty);
    // Eleven single-dimension records of length 0 and an empty general array record.
    const auto zeroLength = [&](uint8_t record, int32_t id) {
        const auto pattern = Bytes().u8(record).i32(id).i32(0).data;
        return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) !=
               bytes.end();
    };
    for (int32_t id = 3; id <= 13; ++id)
        EXPECT_TRUE(zeroLength(id == 8 ? 17 : 15, id)) << "array id " << id;
    const auto links = Bytes().u8(7).i32(14).u8(0).i32(1).i32(0).data;
    EXPECT_TRUE(std::search(bytes.begin(), bytes.end(), links.begin(), links.end()) != bytes.end());
    const auto back = decode(bytes);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_TRUE(sameBits(back.value(), empty));
}

// Layer names repeat across a room: each distinct name is written once and the later
// elements refer to it, however many names there are.
TEST(Encoder, RepeatedStringsAreWrittenOnce) {
    for (const std::size_t distinct : {3u, 40u}) {
        MyLevelData d(distinct * 3, 0, 0, 0, 0);
        for (std::size_t i = 0; i < d.arrayOfSortingLayerName.size(); ++i)
            d.arrayOfSortingLayerName[i] = "Layer " + std::to_string(i % distinct);
        d.arrayOfSortingLayerName[1] = "Bad\xFF";
        d.arrayOfSortingLayerName[2] = "Bad\xFE";  // both read "Bad" + U+FFFD
        const auto bytes = encode(d);
        const std::string text(bytes.begin(), bytes.end());
        // Each name as written: its length, then its text.
        const auto once = [&](const std::string& name) {
            const std::string written = char(name.size()) + name;
            return text.find(written) != std::string::npos &&
                   text.find(written) == text.rfind(written);
        };
        for (std::size_t k = 3; k < distinct; ++k)
            EXPECT_TRUE(once("Layer " + std::to_string(k))) << k;
        EXPECT_TRUE(once("Bad\xEF\xBF\xBD"));
        const auto back = decode(bytes);
        ASSERT_TRUE(back.ok()) << back.error().describe();
        d.arrayOfSortingLayerName[1] = d.arrayOfSortingLayerName[2] = "Bad\xEF\xBF\xBD";
        EXPECT_EQ(back.value().arrayOfSortingLayerName, d.arrayOfSortingLayerName);
    }
}

TEST(Encoder, InvalidUtf8IsReplacedSoTheFileReadsBack) {
    MyLevelData d(1, 0, 0, 0, 0);
    d.arrayOfSortingLayerName[0] = "Bad\xFF\xC0layer";
    const auto back = decode(encode(d));
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(back.value().arrayOfSortingLayerName[0], "Bad\xEF\xBF\xBD\xEF\xBF\xBDlayer");
}

TEST(Codec, RandomRecordsRoundTripBitExactly) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const auto record = test::randomRecord(seed);
        const auto back = decode(encode(record));
        ASSERT_TRUE(back.ok()) << "seed " << seed << ": " << back.error().describe();
        ASSERT_TRUE(sameBits(back.value(), record)) << "seed " << seed;
    }
}

// Records whose empty strings and arrays are expressible as nulls by other writers.
MyLevelData recordWithGaps() {
    MyLevelData d = test::randomRecord(7, 8);
    d.arrayOfSortingLayerName = {"Default", "", "", "Drag_Layer", "Default", "", "Default"};
    const auto n = d.arrayOfSortingLayerName.size();
    d.arrayOfPositionsX.resize(n, 1.0f);
    d.arrayOfPositionsY.assign(n, 2.0f);
    d.arrayOfPositionsZ.resize(n);
    d.arrayOfLocalScaleX.resize(n);
    d.arrayOfBaseSortingOrder.resize(n);
    d.arrayOfIsAllowToDrag.resize(n);
    d.arrayOfActiveStatus.resize(n);
    d.arrayOfGeneratorObjectUsed.clear();
    d.arrayOfSwitcherObjectsUsed.clear();
    d.arrayOfStructure.assign({{0, -1}, {1, 0}, {2, 0}, {3, 2}});
    return d;
}

class ReaderAccepts : public testing::TestWithParam<test::Variant> {};

TEST_P(ReaderAccepts, LayoutOfAnotherWriter) {
    const auto record = recordWithGaps();
    const auto bytes = test::writeVariant(record, GetParam());
    const auto back = decode(bytes);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_TRUE(sameBits(back.value(), record));
}

test::Variant variant(std::string name, std::function<void(test::Variant&)> set) {
    test::Variant v;
    v.name = std::move(name);
    set(v);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReaderAccepts,
    testing::Values(variant("Plain", [](auto&) {}),
                    variant("ArraysInline", [](auto& v) { v.inlineArrays = true; }),
                    variant("MembersInAnyOrder", [](auto& v) { v.reverseMembers = true; }),
                    variant("NoMemberTypes", [](auto& v) { v.untyped = true; }),
                    variant("NoMemberTypesInline",
                            [](auto& v) {
                                v.untyped = true;
                                v.inlineArrays = true;
                            }),
                    variant("NoMemberTypesTaggedValues",
                            [](auto& v) { v.untyped = v.taggedPrimitives = true; }),
                    variant("EveryElementDescribed", [](auto& v) { v.fullElements = true; }),
                    variant("GeneralArrayRecords", [](auto& v) { v.binaryArrays = true; }),
                    variant("RepeatedStringsByBackReference",
                            [](auto& v) { v.shareStrings = true; }),
                    variant("StringsByForwardReference",
                            [](auto& v) {
                                v.forwardStrings = true;
                                v.shareStrings = true;
                            }),
                    variant("EmptyStringsAsObjectNull", [](auto& v) { v.nullStyle = 1; }),
                    variant("EmptyStringsAsShortNullRuns", [](auto& v) { v.nullStyle = 2; }),
                    variant("EmptyStringsAsNullRuns", [](auto& v) { v.nullStyle = 3; }),
                    variant("EmptyArraysAsNullMembers", [](auto& v) { v.nullEmptyArrays = true; }),
                    variant("LibraryRecordsEverywhere", [](auto& v) { v.libraries = true; }),
                    variant("GapsInIds", [](auto& v) { v.idStride = 7; }),
                    variant("PositiveElementIds", [](auto& v) { v.positiveElementIds = true; }),
                    variant("UnknownExtraMember", [](auto& v) { v.extraMember = true; }),
                    variant("NamespacedClasses", [](auto& v) { v.ns = "Lantern.Rooms."; }),
                    variant("EverythingAtOnce",
                            [](auto& v) {
                                v.inlineArrays = v.reverseMembers = v.untyped = v.fullElements =
                                    true;
                                v.taggedPrimitives = true;
                                v.binaryArrays = v.shareStrings = v.libraries = true;
                                v.nullStyle = 3;
                                v.nullEmptyArrays = v.extraMember = true;
                                v.idStride = 3;
                                v.ns = "A.";
                            })),
    [](const auto& info) { return info.param.name; });

// Without member types, the platform serializer writes CameraX and the link indices
// as raw bytes; those may start like a typed value record (08 0B: a Single follows),
// and must still read as the raw value they are.
TEST(Codec, UntypedRawValuesThatLookLikeTypedRecordsReadRaw) {
    auto record = recordWithGaps();
    record.CameraX = std::bit_cast<float>(0x40000B08u);
    record.arrayOfStructure[1] = {0x0808, 0};
    test::Variant v;
    v.untyped = true;
    for (bool inlineArrays : {false, true}) {
        v.inlineArrays = inlineArrays;
        const auto back = decode(test::writeVariant(record, v));
        ASSERT_TRUE(back.ok()) << back.error().describe();
        EXPECT_TRUE(sameBits(back.value(), record));
    }
}

// A Boolean byte other than 0 or 1 reads as true, as the platform reader takes it.
TEST(Codec, BooleanBytesOtherThanZeroReadAsTrue) {
    const auto bytes = test::levelStream([](Bytes& b, std::size_t member) {
        if (member != LevelMember::IsAllowToDrag)
            return false;
        b.u8(15).i32(5).i32(4).u8(1).raw({1, 2, 0, 255});
        return true;
    });
    const auto back = decode(bytes.data);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(back.value().arrayOfIsAllowToDrag, (std::vector<bool>{true, true, false, true}));
}

TEST(Codec, NullStringsAndNullArraysReadAsEmpty) {
    // Every array null, CameraX 1.5.
    const auto back = decode(test::levelStream().data);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    MyLevelData expected;
    expected.CameraX = 1.5f;
    EXPECT_TRUE(sameBits(back.value(), expected));
}

}  // namespace
}  // namespace lantern::save
