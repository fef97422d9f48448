// Hostile and damaged input: every row must be refused with a clear message and the
// byte offset of the problem, never a crash, a hang or a large allocation.

#include <gtest/gtest.h>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/level_schema.h"
#include "persistence/nrbf/test_support.h"

namespace lantern::save {
namespace {

using test::Bytes;
using test::levelStream;

// One input and the refusal it must cause. The message is matched as a substring, so a row need
// only give the part that identifies the problem.
struct Case {
    std::vector<uint8_t> bytes;
    std::string message;  // part of the expected error
    long offset = -1;     // expected error offset, -1 when not pinned down
    // Lowered by the rows that test a limit, so that a short stream is enough to reach it.
    DecodeLimits limits = {};
};

struct Row {
    std::string name;
    // A function rather than a finished Case, so the bytes are built only when the row's test
    // runs.
    std::function<Case()> make;
};

// Test lists show the row by name, not as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// A level record whose member `m` refers to object 5, which `tail` defines.
Bytes refersTo(std::size_t m, const std::function<void(Bytes&)>& tail) {
    // levelStream asks the callback about each member in turn; false keeps its default content, a
    // null for an array, and true means the callback has written the member itself. The tail then
    // adds its records after the root object.
    return levelStream(
        [m](Bytes& b, std::size_t member) {
            if (member != m)
                return false;
            b.reference(5);
            return true;
        },
        tail);
}

// Where the records after the root start, for streams built by refersTo.
long tailOffset(std::size_t m) {
    // With no tail the stream ends in the one-byte message end record, and a tail is inserted just
    // before it. The size less one is therefore the offset of the tail's first byte, whatever the
    // lengths of the names before it.
    return static_cast<long>(refersTo(m, {}).data.size()) - 1;
}

// A level record whose member `m` holds whatever `value` writes in place.
Bytes holds(std::size_t m, const std::function<void(Bytes&)>& value) {
    // Unlike refersTo, this puts the content directly among the members, so the reader meets it
    // while still inside the class record.
    return levelStream([m, value](Bytes& b, std::size_t member) {
        if (member != m)
            return false;
        value(b);
        return true;
    });
}

// Writes only the start of a one-dimensional array of serializationInfo: record 7, id, shape 0,
// rank 1, length, element type 4 and the class with its library. The caller appends the elements.
// Library 2 is the one levelStream declares, so another number tests an undeclared library.
Bytes& linkArrayHeader(Bytes& b, int32_t id, int32_t length, int32_t library = 2) {
    b.u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).str("serializationInfo").i32(library);
    return b;
}

// Works on its own copy; b must hold at least one byte.
Bytes withoutLast(Bytes b) {
    b.data.pop_back();
    return b;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Row names become test names, so they must be unique and made of letters and digits.
const std::vector<Row>& rows() {
    using enum LevelMember;
    static const std::vector<Row> table = {
        {"Empty",
         [] {
             return Case{{}, "input ends inside serialization header", 0};
         }},
        {"NotAHeader",
         [] {
             // The first byte is the type of a library record, so the refusal points at offset 0.
             return Case{Bytes().library(2).data, "expected a serialization header", 0};
         }},
        {"BadVersion",
         [] {
             // The major version follows the record type, the root id and the header id: 1 + 4 + 4
             // = 9.
             return Case{Bytes().header(1, 2, 0).end().data, "format version 2.0", 9};
         }},
        {"RootIdNotPositive",
         [] {
             return Case{Bytes().header(0).end().data, "root object id 0 is not positive", 1};
         }},
        {"RootMissing",
         [] {
             // No offset is pinned, as the lack of object 3 belongs to no single byte.
             return Case{Bytes().header(3).end().data, "root object id 3 is not in the stream"};
         }},
        {"RootNotALevel",
         [] {
             // The root id does resolve, but to a string. Offset 17 is the first byte after the
             // header, where that string record starts.
             return Case{Bytes().header(5).u8(6).i32(5).str("x").end().data,
                         "root object is a string", 17};
         }},
        {"TrailingBytes",
         [] {
             // The extra byte comes after the message end record, so its offset is the last index
             // of the stream.
             auto b = levelStream().u8(0);
             return Case{b.data, "1 trailing bytes", static_cast<long>(b.data.size()) - 1};
         }},
        {"MissingMessageEnd",
         [] {
             return Case{withoutLast(levelStream()).data, "before the message end record"};
         }},
        {"UnknownRecordType",
         [] {
             return Case{Bytes().header().u8(19).data, "unknown record type 19", 17};
         }},
        {"UnknownRecordAmongMembers",
         [] {
             return Case{holds(SortingLayerName, [](Bytes& b) { b.u8(0x30); }).data,
                         "unknown record type 48"};
         }},
        {"MethodCall",
         [] {
             // Type 21 is a record the reader can name but does not take, unlike type 19 above,
             // which it does not know. The two have different messages.
             return Case{Bytes().header().u8(21).data, "unsupported record MethodCall", 17};
         }},
        {"HeaderAmongMembers",
         [] {
             return Case{holds(PositionsX, [](Bytes& b) { b.header(); }).data,
                         "unexpected SerializedStreamHeader record among class members"};
         }},
        {"MessageEndAmongMembers",
         [] {
             return Case{holds(PositionsX, [](Bytes& b) { b.end(); }).data,
                         "unexpected MessageEnd record among class members"};
         }},
        {"ValueRecordAtTopLevel",
         [] {
             // The record itself is well formed, an Int32 of 1; only its place outside a class or
             // an array is wrong.
             return Case{Bytes().header().u8(8).u8(8).i32(1).data,
                         "unexpected MemberPrimitiveTyped record at the top level", 17};
         }},
        {"UnknownBinaryType",
         [] {
             auto b = Bytes().header().library(2).u8(5).i32(1).str("MyLevelData").i32(1).str("x");
             // Taken before the bad byte is appended, so it is the offset of that byte.
             const long at = static_cast<long>(b.data.size());
             return Case{b.u8(9).i32(2).end().data, "unknown binary type 9", at};
         }},
        {"UnknownPrimitiveType",
         [] {
             // The element type stands after the record type, id and length, 1 + 4 + 4 = 9 bytes
             // into the array record.
             return Case{refersTo(PositionsX, [](Bytes& b) { b.u8(15).i32(5).i32(0).u8(4); }).data,
                         "invalid primitive type 4", tailOffset(PositionsX) + 9};
         }},
        {"DuplicateObjectId",
         [] {
             // An empty float array takes 10 bytes: type, id, length and element type. The second
             // record thus starts 10 bytes into the tail, and its id, where the error points, is
             // one byte further.
             return Case{
                 refersTo(PositionsX, [](Bytes& b) { b.floatArray(5, {}).floatArray(5, {}); }).data,
                 "duplicate object id 5", tailOffset(PositionsX) + 10 + 1};
         }},
        {"DuplicateRootId",
         [] {
             return Case{levelStream({}, [](Bytes& b) { b.floatArray(1, {}); }).data,
                         "duplicate object id 1"};
         }},
        {"ObjectIdZero",
         [] {
             return Case{levelStream({}, [](Bytes& b) { b.floatArray(0, {}); }).data,
                         "object id 0 is not allowed"};
         }},
        {"DuplicateLibraryId",
         [] {
             return Case{Bytes().header().library(2).library(2).data, "duplicate library id 2"};
         }},
        {"UnknownLibraryId",
         [] {
             // The array has length 0, so the library id must be checked with the array's header
             // and not only when an element needs it.
             return Case{refersTo(Structure, [](Bytes& b) { linkArrayHeader(b, 5, 0, 42); }).data,
                         "unknown library id 42"};
         }},
        {"DanglingReference",
         [] {
             return Case{holds(PositionsY, [](Bytes& b) { b.reference(77); }).data,
                         "reference to object id 77, which is not in the stream"};
         }},
        {"ReferenceToNegativeId",
         [] {
             return Case{holds(PositionsY, [](Bytes& b) { b.reference(-3); }).data,
                         "reference to object id -3, which is not positive"};
         }},
        {"WrongKindOfArray",
         [] {
             // The offset is that of the array record, not of the reference in the member, so it
             // leads to the object with the wrong type.
             return Case{refersTo(PositionsX, [](Bytes& b) { b.intArray(5, {1}); }).data,
                         "arrayOfPositionsX refers to an array of Int32, expected an array of "
                         "Single",
                         tailOffset(PositionsX)};
         }},
        {"StringWhereArrayBelongs",
         [] {
             return Case{refersTo(ActiveStatus, [](Bytes& b) { b.u8(6).i32(5).str("x"); }).data,
                         "arrayOfActiveStatus refers to a string"};
         }},
        {"PrimitiveWhereArrayBelongs",
         [] {
             // The value stands in the member itself, hence "holds" in the message where
             // referenced objects give "refers to".
             return Case{holds(PositionsZ, [](Bytes& b) { b.u8(8).u8(8).i32(3); }).data,
                         "arrayOfPositionsZ holds a Int32 value, expected an array"};
         }},
        {"CycleThroughTheRoot",
         [] {
             // Object 1 is the level record being read. Its kind is checked against what the
             // member needs, so the reader refuses it without following the cycle.
             return Case{holds(Structure, [](Bytes& b) { b.reference(1); }).data,
                         "arrayOfStructure refers to an object of class MyLevelData"};
         }},
        {"CycleThroughTheLinkArray",
         [] {
             // The only element of array 5 refers back to array 5. The kind check stops at the
             // first step here too.
             return Case{
                 refersTo(Structure, [](Bytes& b) { linkArrayHeader(b, 5, 1).reference(5); }).data,
                 "element 0 of arrayOfStructure is an array of objects"};
         }},
        {"NullLinkElement",
         [] {
             // A null is legal for a string or a whole array, which then reads as empty, but a
             // link has no empty form.
             return Case{
                 refersTo(Structure, [](Bytes& b) { linkArrayHeader(b, 5, 1).u8(10); }).data,
                 "element 0 of arrayOfStructure is null"};
         }},
        {"LinkMemberNotInt32",
         [] {
             return Case{refersTo(Structure,
                                  [](Bytes& b) {
                                      // Both members are primitive (0, 0), the first an Int64 (9)
                                      // and the second an Int32 (8). The values that follow take 8
                                      // and 4 bytes to match, so the member type is the only thing
                                      // wrong.
                                      linkArrayHeader(b, 5, 1)
                                          .u8(5)
                                          .i32(-6)
                                          .str("serializationInfo")
                                          .i32(2)
                                          .str("childIndex")
                                          .str("parentIndex")
                                          .raw({0, 0, 9, 8})
                                          .i32(2)
                                          .raw({1, 0, 0, 0, 0, 0, 0, 0})
                                          .i32(0);
                                  })
                             .data,
                         "element 0 of arrayOfStructure holds a Int64 value where an Int32 "
                         "belongs"};
         }},
        {"LinkByIdNotInt32",
         [] {
             // The class description stands outside the array; the element only refers
             // to it.
             auto b = Bytes().header().library(2);
             // This stream serves only as a source for the description: it also begins with a
             // header and a library, which puts the class record at offset 26.
             b.u8(5).i32(-20).str("serializationInfo").i32(2).str("childIndex");
             b.str("parentIndex").raw({0, 0, 9, 8}).i32(2).raw({0, 0, 0, 0, 0, 0, 0, 0}).i32(0);
             const auto level = refersTo(Structure, [](Bytes& s) {
                 // Record 1 carries its own id, -21, and the id of the object whose class
                 // description it reuses, -20. The values follow in the widths given there.
                 linkArrayHeader(s, 5, 1).u8(1).i32(-21).i32(-20).raw({7, 0, 0, 0, 0, 0, 0, 0});
                 s.i32(1);
             });
             // Splice the description in after the level record's library.
             std::vector<uint8_t> bytes(level.data.begin(), level.data.begin() + 26);
             // Both streams share the same opening, 17 bytes of header and 9 of library. Skipping
             // it in b avoids a second header and a duplicate library id, and the description then
             // comes before the element that needs it.
             bytes.insert(bytes.end(), b.data.begin() + 26, b.data.end());
             bytes.insert(bytes.end(), level.data.begin() + 26, level.data.end());
             return Case{bytes,
                         "element 0 of arrayOfStructure holds a Int64 value where an Int32 "
                         "belongs"};
         }},
        {"LinkMissingMember",
         [] {
             return Case{refersTo(Structure,
                                  [](Bytes& b) {
                                      // The class is well formed with its one member, childIndex,
                                      // so the refusal comes from looking up parentIndex and not
                                      // from a damaged record.
                                      linkArrayHeader(b, 5, 1)
                                          .u8(5)
                                          .i32(-6)
                                          .str("serializationInfo")
                                          .i32(1)
                                          .str("childIndex")
                                          .raw({0, 8})
                                          .i32(2)
                                          .i32(0);
                                  })
                             .data,
                         "class serializationInfo has no member parentIndex"};
         }},
        {"StringElementNotAString",
         [] {
             // The reference resolves, since object 6 exists; the element fails because that
             // object is an array.
             return Case{
                 refersTo(SortingLayerName,
                          [](Bytes& b) { b.u8(17).i32(5).i32(1).reference(6).floatArray(6, {}); })
                     .data,
                 "element 0 of arrayOfSortingLayerName is an array of Single, expected "
                 "a string"};
         }},
        {"ClassWithIdOfUnknownMetadata",
         [] {
             // Id -9 is declared nowhere, so the element's member names and types cannot be known.
             return Case{refersTo(Structure,
                                  [](Bytes& b) { linkArrayHeader(b, 5, 1).u8(1).i32(-6).i32(-9); })
                             .data,
                         "ClassWithId refers to metadata id -9"};
         }},
        {"MissingMember",
         [] {
             auto b = Bytes().header().library(2).u8(5).i32(1).str("MyLevelData").i32(1);
             // The one member is declared as an array (7) of Single (11) and is null, which is
             // legal, so only the absent members are left to refuse.
             b.str("arrayOfPositionsX").u8(7).u8(11).i32(2).u8(10).end();
             // 17 bytes of header and 9 of library lead to the class record, where a missing
             // member is reported.
             return Case{b.data, "class MyLevelData has no member arrayOfPositionsY", 17 + 9};
         }},
        {"BadMemberCount",
         [] {
             auto b = Bytes().header().library(2).u8(5).i32(1).str("MyLevelData");
             const long at = static_cast<long>(b.data.size());
             // The count is refused at its own offset; only one name follows, so the reader must
             // not try to read or reserve a million of them.
             return Case{b.i32(1000000).str("x").data, "bad member count 1000000", at};
         }},
        {"NegativeArrayLength",
         [] {
             // The length stands after the record type and the id, 5 bytes into the record.
             return Case{
                 refersTo(PositionsX, [](Bytes& b) { b.u8(15).i32(5).i32(-1).u8(11); }).data,
                 "negative array length -1", tailOffset(PositionsX) + 5};
         }},
        {"ArrayLengthOverLimit",
         [] {
             // One more than the default limit, which pins the boundary from above.
             return Case{
                 refersTo(PositionsX, [](Bytes& b) { b.u8(15).i32(5).i32(65537).u8(11); }).data,
                 "array length 65537 exceeds the limit of 65536"};
         }},
        {"ArrayLongerThanInput",
         [] {
             // 60000 is under the length limit, but the values would need 240,000 bytes. The
             // offset is where the values would start, after the 10 bytes of type, id, length and
             // element type.
             return Case{
                 refersTo(PositionsX, [](Bytes& b) { b.u8(15).i32(5).i32(60000).u8(11); }).data,
                 "array of 60000 Single values does not fit", tailOffset(PositionsX) + 10};
         }},
        {"ReferenceArrayLongerThanInput",
         [] {
             // An array of references cannot be measured against the input in advance, because a
             // null run of a few bytes may cover many elements. The refusal comes when the first
             // element turns out to be the message end record.
             return Case{
                 refersTo(SortingLayerName, [](Bytes& b) { b.u8(17).i32(5).i32(60000); }).data,
                 "unexpected MessageEnd record among array elements"};
         }},
        {"MultiDimensionalArray",
         [] {
             // Shape 2 with rank 2 and lengths 1 and 1. The stream gives no element type, so the
             // shape must be refused before one is read.
             return Case{
                 refersTo(PositionsX, [](Bytes& b) { b.u8(7).i32(5).u8(2).i32(2).i32(1).i32(1); })
                     .data,
                 "multi-dimensional arrays are not supported"};
         }},
        {"ArrayWithLowerBound",
         [] {
             // Shape 3 is a one-dimensional array with a lower bound: the three numbers are rank
             // 1, length 1 and bound 1.
             return Case{
                 refersTo(PositionsX,
                          [](Bytes& b) { b.u8(7).i32(5).u8(3).i32(1).i32(1).i32(1).u8(0).u8(11); })
                     .data,
                 "arrays with lower bound 1 are not supported"};
         }},
        // Without member types, a member the reader does not know may be a raw value of
        // any size: its bytes cannot be told from records, so the file is refused.
        {"UntypedUnknownMemberHoldingARawValue",
         [] {
             Bytes b;
             // Record 3 lists the member names without types. The count is one more than the names
             // the reader knows, to make room for futureCount.
             b.header().library(2).u8(3).i32(1).str("MyLevelData").i32(MemberCount + 1);
             for (const auto name : kLevelMemberNames)
                 b.str(name);
             b.str("futureCount").i32(2);
             // Fills the members before CameraX with nulls. This relies on CameraX being the last
             // known member, so that the float and then the extra value follow.
             for (std::size_t m = 0; m < CameraX; ++m)
                 b.u8(10);
             b.f32(1.5f);
             // The next four bytes are 2a 00 00 00. The reader takes the first as a record type,
             // 0x2a = 42, so the error is at this offset.
             const auto at = static_cast<long>(b.data.size());
             b.i32(42).end();
             return Case{b.data, "unknown record type 42", at};
         }},
        {"NullRunLongerThanArray",
         [] {
             // Record 14 holds a four-byte count, here 3 for an array of 2. Accepting it would
             // fill elements past the end.
             return Case{
                 refersTo(SortingLayerName, [](Bytes& b) { b.u8(17).i32(5).i32(2).u8(14).i32(3); })
                     .data,
                 "run of 3 nulls exceeds the 2 elements left"};
         }},
        {"NullRunOfZero",
         [] {
             // Record 13 holds a one-byte count. A run of 0 would use up input without filling an
             // element.
             return Case{
                 refersTo(SortingLayerName, [](Bytes& b) { b.u8(17).i32(5).i32(2).u8(13).u8(0); })
                     .data,
                 "null count 0 is not positive"};
         }},
        {"NullRunAmongMembers",
         [] {
             return Case{holds(PositionsX, [](Bytes& b) { b.u8(13).u8(2); }).data,
                         "ObjectNullMultiple256 is only allowed among array elements"};
         }},
        {"StringOverLimit",
         [] {
             return Case{refersTo(SortingLayerName,
                                  [](Bytes& b) {
                                      // The length is stored seven bits per byte, lowest first:
                                      // 0x00 + (0x22 << 7) + (0x04 << 14) = 4352 + 65536 = 69888.
                                      // None of the text follows, so the length must be refused
                                      // before the text is asked for.
                                      b.u8(17).i32(5).i32(1).u8(6).i32(6).raw({0x80, 0xA2, 0x04});
                                  })
                             .data,
                         "string value is 69888 bytes long, more than the limit of 65536"};
         }},
        {"RepeatedStringTextOverLimit",
         [] {
             // 300 references to one 60,000-byte string would copy 18 MB of text.
             return Case{
                 refersTo(SortingLayerName,
                          [](Bytes& b) {
                              // Each string is under the limit for one string and 300 elements are
                              // under the array limit, so only the total can stop this. 69 copies
                              // make 4,140,000 bytes and the 70th passes 4,194,304.
                              b.u8(17).i32(5).i32(300).u8(6).i32(6).str(std::string(60000, 'x'));
                              for (int k = 1; k < 300; ++k)
                                  b.reference(6);
                          })
                     .data,
                 "arrayOfSortingLayerName holds more than 4194304 bytes of text"};
         }},
        {"StringLongerThanInput",
         [] {
             return Case{refersTo(SortingLayerName,
                                  [](Bytes& b) {
                                      // The length byte promises 100 bytes, a legal size, but only
                                      // two letters and the message end record are left.
                                      b.u8(17).i32(5).i32(1).u8(6).i32(6).u8(100).raw({'a', 'b'});
                                  })
                             .data,
                         "input ends inside string value"};
         }},
        {"BadLengthPrefix",
         [] {
             // Four bytes carry 28 bits, so a fifth byte of 0x7F goes beyond 32 bits. The prefix
             // starts after the header (17), the library (9) and the string's type and id (5).
             return Case{
                 Bytes().header().library(2).u8(6).i32(5).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).data,
                 "bad length prefix of string value", 17 + 9 + 5};
         }},
        {"InvalidUtf8",
         [] {
             // The terms are the array's type, id and length (9), the string's type and id (5),
             // the length byte (1) and "ab" (2). The error is thus at C3, which starts a two-byte
             // sequence that 28 cannot complete.
             const long at = tailOffset(SortingLayerName) + 9 + 5 + 1 + 2;
             return Case{
                 refersTo(SortingLayerName,
                          [](Bytes& b) { b.u8(17).i32(5).i32(1).u8(6).i32(6).str("ab\xC3\x28"); })
                     .data,
                 "invalid UTF-8 in string value", at};
         }},
        {"OverlongUtf8",
         [] {
             // C0 AF would spell a slash in two bytes where one is enough, which UTF-8 forbids.
             // The name starts 6 bytes into the library record, after type, id and length byte.
             return Case{Bytes().header().library(2, "\xC0\xAF").data,
                         "invalid UTF-8 in library name", 17 + 6};
         }},
        {"SurrogateInUtf8",
         [] {
             // ED A0 80 would be U+D800, a surrogate, which is no character of its own. The offset
             // is one more than in the row above because of the leading x.
             return Case{Bytes().header().library(2, "x\xED\xA0\x80").data,
                         "invalid UTF-8 in library name", 17 + 7};
         }},
        {"NestedTooDeep",
         [] {
             Case c{levelStream({},
                                [](Bytes& b) {
                                    // Each array has one element, and the next array record stands
                                    // in that place, so six records nest. The final null closes
                                    // the innermost one.
                                    for (int32_t id = 10; id < 16; ++id)
                                        b.u8(16).i32(id).i32(1);
                                    b.u8(10);
                                })
                        .data,
                    "records nested more than 4 deep"};
             c.limits.maxDepth = 4;
             return c;
         }},
        {"TooManyRecords",
         [] {
             Case c{levelStream({},
                                [](Bytes& b) {
                                    // The strings lie side by side with distinct ids, so the count
                                    // of records is exceeded while the depth stays low.
                                    for (int32_t id = 10; id < 20; ++id)
                                        b.u8(6).i32(id).str("");
                                })
                        .data,
                    "more than 5 records"};
             c.limits.maxRecords = 5;
             return c;
         }},
        {"TooManyValues",
         [] {
             // The level record alone has 13 members, which is more than 4 values without an array
             // element being needed.
             Case c{levelStream().data, "more than 4 member and element values"};
             c.limits.maxValues = 4;
             return c;
         }},
        {"InputOverLimit",
         [] {
             // Offset 0 shows that the size is judged as a whole and not at the byte where the
             // limit is passed.
             Case c{levelStream().data, "more than the limit of 100", 0};
             c.limits.maxInputBytes = 100;
             return c;
         }},
    };
    return table;
}

class ReaderRejects : public testing::TestWithParam<Row> {};

TEST_P(ReaderRejects, WithWhatAndWhere) {
    // Held in a local so that the bytes outlive the decode call that reads them.
    const Case c = GetParam().make();
    const auto result = decode(c.bytes, c.limits);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find(c.message), std::string::npos)
        << "got: " << result.error().describe();
    if (c.offset >= 0) {
        EXPECT_EQ(result.error().offset, static_cast<std::size_t>(c.offset))
            << result.error().describe();
    }
    // Checked for rows without a pinned offset as well. Equality is allowed, since input that ends
    // too soon is reported at its end.
    EXPECT_LE(result.error().offset, c.bytes.size());
}

// The names come from the table, so a failing row can be found and run on its own.
INSTANTIATE_TEST_SUITE_P(Hostile, ReaderRejects, testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

// Two layouts that differ widely: our writer's own, and one with inline arrays, no member types,
// shared strings, extra library records and null runs. Between them the two byte-by-byte tests
// below reach more of the reader's paths.
std::vector<std::vector<uint8_t>> validFiles() {
    test::Variant everything;
    everything.inlineArrays = everything.untyped = everything.shareStrings = true;
    everything.libraries = true;
    everything.nullStyle = 3;
    return {encode(test::smallRecord()), test::writeVariant(test::randomRecord(3), everything)};
}

TEST(ReaderRejects, TruncationAtEveryByte) {
    for (const auto& file : validFiles()) {
        // n stops one short of the full size, because the whole file is valid. Each shorter prefix
        // lacks at least the message end record, so success would mean that missing data went
        // unnoticed.
        for (std::size_t n = 0; n < file.size(); ++n) {
            const auto result = decode(std::span(file).first(n));
            ASSERT_FALSE(result.ok()) << "prefix of " << n << " bytes";
            // Compared with n and not with the file size: the reader must not report a place
            // beyond the prefix it was given.
            ASSERT_LE(result.error().offset, n) << result.error().describe();
        }
    }
}

TEST(ReaderRejects, NoByteChangeCrashes) {
    // Flipping any byte must give either a record or an error, never a crash (run under
    // the sanitizers, this also catches reads out of bounds).
    for (auto file : validFiles()) {
        // file is a copy, so it can be changed in place.
        for (std::size_t i = 0; i < file.size(); ++i) {
            // The masks flip the lowest bit, the highest bit (the sign of a number's last byte, or
            // the continuation mark of a length byte) and all eight bits.
            for (uint8_t mask : {0x01, 0x80, 0xFF}) {
                file[i] ^= mask;
                const auto result = decode(file);
                // Success is allowed: a changed byte inside a coordinate, for example, still gives
                // a valid record with another value.
                if (!result.ok()) {
                    ASSERT_LE(result.error().offset, file.size());
                }
                // The same XOR again restores the byte, so each trial differs from the valid file
                // in exactly one place.
                file[i] ^= mask;
            }
        }
    }
}

}  // namespace
}  // namespace lantern::save
