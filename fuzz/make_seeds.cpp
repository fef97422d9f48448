// Writes the fuzzer's seed corpus into the folder given as the only argument.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/test_support.h"

namespace {

using namespace lantern::save;

// Opening truncates, so a second run replaces the earlier seeds. Binary mode keeps the bytes exact
// where text mode may translate line ends, and the temporary stream closes its file at the end of
// the statement.
void put(const std::filesystem::path& dir, const std::string& name,
         const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program's own name, so exactly one argument makes 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: nrbf_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    put(dir, "small", encode(test::smallRecord()));
    put(dir, "empty", encode(MyLevelData(0, 0, 0, 0, 0)));
    for (uint32_t seed = 1; seed <= 4; ++seed)
        put(dir, "random" + std::to_string(seed), encode(test::randomRecord(seed, 6)));
    // One record serves every layout, so the layout files differ only in how the same level is
    // written.
    const auto record = test::randomRecord(9, 5);
    const auto layouts = [] {
        // Each entry starts from the default Variant and changes just the fields named; its index
        // becomes part of the file name, so v[9] ends up in "layout9". Adding a layout means
        // raising the 12 as well, since operator[] does not grow a vector.
        std::vector<test::Variant> v(12);
        v[0].inlineArrays = true;
        v[1].untyped = true;
        v[2].reverseMembers = v[2].fullElements = true;
        v[3].binaryArrays = true;
        v[4].shareStrings = v[4].forwardStrings = true;
        v[5].nullStyle = 2;
        v[6].nullStyle = 3;
        v[6].nullEmptyArrays = true;
        v[7].libraries = v[7].extraMember = true;
        v[8].idStride = 5;
        v[8].positiveElementIds = true;
        v[9].ns = "Game.";
        // Without member types: primitive members raw (the platform's lean style),
        // and as typed value records.
        v[10].untyped = v[10].inlineArrays = true;
        v[11].untyped = v[11].taggedPrimitives = true;
        return v;
    }();
    for (std::size_t i = 0; i < layouts.size(); ++i)
        put(dir, "layout" + std::to_string(i), test::writeVariant(record, layouts[i]));
    return 0;
}
