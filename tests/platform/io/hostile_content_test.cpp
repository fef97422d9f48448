// Content files built to break the loader: each is refused with one clear
// error naming the file (and the object, asset and field where there is
// one), and leaves nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/text_file.h"
#include "platform/io/asset_files.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_file.h"
#include "platform/json/internal/json_text.h"
#include "platform/render/sprite.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

// Returns `n` copies of `s` joined end to end, or an empty string when `n` is 0. The exact size is
// reserved up front, so inputs of 100,000 brackets are built without regrowing the buffer.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// `n` lists inside each other around `inner`.
std::string nestedLists(std::size_t n, const std::string& inner = "1") {
    // The brackets balance, so nestedLists(3) gives [[[1]]]: well-formed JSON in which the depth
    // is what can be refused.
    return repeat("[", n) + inner + repeat("]", n);
}

// An object with `n` generations of children below it.
std::string nestedChildren(std::size_t n) {
    // A generation adds two levels, an object and its "children" list, and the leaf adds one more,
    // so `n` generations are 2n + 1 levels deep.
    return repeat(R"({"name": "A", "children": [)", n) + R"({"name": "Leaf"})" + repeat("]}", n);
}

// "Room" follows a valid sibling, so a loader that builds as it reads would leave "Ok" behind. The
// text ahead of `components` is 61 characters long, and the columns expected in the table depend
// on that.
std::string objectWith(const std::string& components) {
    return R"({"objects": [{"name": "Ok"}, {"name": "Room", "components": [)" + components + "]}]}";
}

// One row of a table, shared by the scene and the asset tests. `error` is matched as a part of the
// message, so a row may leave out the file name or the value at the end.
struct Hostile {
    const char* what;
    std::string text;
    std::string error;
};

// `world` is declared after the registry it is given, so it is destroyed first, while `types`
// still exists.
class HostileSceneTest : public ::testing::TestWithParam<Hostile> {
  protected:
    HostileSceneTest() {
        registerEngineTypes(types);
        world.setTypeRegistry(&types);
    }
    TypeRegistry types;
    AssetDatabase assets;
    World world;
};

// One fault must give one message, with no follow-on errors. The empty list of roots shows that
// the valid objects standing before the fault were not kept either.
TEST_P(HostileSceneTest, IsRefusedWithOneErrorAndBuildsNothing) {
    const Hostile& row = GetParam();
    LoadErrors errors = loadSceneText(world, row.text, "scenes/Bad.json", assets);
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors.front(), HasSubstr("scenes/Bad.json: "));
    EXPECT_THAT(errors.front(), HasSubstr(row.error));
    EXPECT_TRUE(world.rootTransforms().empty());
}

// Columns count from 1 and point at the character that breaks the limit. In the first row 97
// characters and 6 open levels come before the nested lists, so the 59th bracket opens level 65,
// at column 97 + 59 = 156. The long name starts after 22 characters, so its column is 23, the
// opening quote.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileSceneTest,
    ::testing::Values(Hostile{"a field value 100,000 lists deep",
                              objectWith(R"({"type": "Text", "fields": {"text": )" +
                                         nestedLists(100'000) + "}}"),
                              "line 1, column 156: lists and objects nested deeper than 64 levels"},
                      Hostile{"children 10,000 generations deep",
                              R"({"objects": [)" + nestedChildren(10'000) + "]}",
                              "lists and objects nested deeper than 64 levels"},
                      Hostile{"a UI text of 1 MB",
                              objectWith(R"({"type": "Text", "fields": {"text": ")" +
                                         std::string(1 << 20, 'x') + R"("}})"),
                              "a text of 1048576 bytes (at most 4096)"},
                      Hostile{"an object name of 5,000 letters",
                              R"({"objects": [{"name": ")" + std::string(5000, 'n') + R"("}]})",
                              "line 1, column 23: a text of 5000 bytes (at most 4096)"},
                      Hostile{"65 components on one object",
                              objectWith(repeat(R"({"type": "BoxCollider2D"},)", 64) +
                                         R"({"type": "BoxCollider2D"})"),
                              "object \"Room\": has 65 components (at most 64)"}),
    [](const auto& info) {
        // gtest accepts no spaces or punctuation in a parameter's name, so just letters and digits
        // are kept: "a UI text of 1 MB" becomes "aUItextof1MB". Two rows must not end up with the
        // same name. The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

// The accepted side of the limits in the table above: 65 components are refused there, 64 load
// here. This is a plain TEST, so it does not get the fixture of the same name and sets up its own
// world.
TEST(HostileSceneTest, TheMostAFileMayHoldStillLoads) {
    TypeRegistry types;
    registerEngineTypes(types);
    World world;
    world.setTypeRegistry(&types);
    AssetDatabase assets;
    // 59 levels of JSON (the scene's own two, two a generation, the leaf),
    // 64 components, a text of exactly 4096 bytes.
    std::string text = R"({"objects": [)" + nestedChildren(28) + R"(, {"name": "Room",
        "components": [)" +
                       repeat(R"({"type": "BoxCollider2D"},)", 63) +
                       R"({"type": "Text", "fields": {"text": ")" + std::string(4096, 't') +
                       R"("}}]}]})";
    EXPECT_THAT(loadSceneText(world, text, "scenes/Full.json", assets), ::testing::IsEmpty());
    // 63 colliders and one Text make 64, so the object's transform is not counted among its
    // components.
    EXPECT_EQ(world.findPath("Room")->components().size(), 64u);
}

TEST(HostileAssetTest, AreRefusedNamingTheSpriteAndFieldWhileTheOthersLoad) {
    // Puts `body` after a valid, empty sprite. The text before it is 32 characters long, so the
    // label of the first row, 10 characters further on, starts at column 43.
    auto sprite = [](const std::string& body) {
        return R"({"sprites": {"good": {}, "bad": )" + body + "}}";
    };
    // 2147483648 is one more than a 32-bit int holds, and -1e300 fits a double but not a float;
    // both must be caught by the range check before a narrowing conversion. In the last row 5
    // levels are open after 69 characters, so the 60th bracket is level 65, at column 129.
    const Hostile rows[] = {
        {"a 50 kB label", sprite(R"({"label": ")" + std::string(50'000, 'L') + R"("})"),
         "assets/a.json: line 1, column 43: a text of 50000 bytes (at most 4096)"},
        {"257 shapes",
         sprite(R"({"shapes": [)" + repeat(R"({"kind": "rect"},)", 256) + R"({"kind": "rect"}]})"),
         "sprite \"bad\": field \"shapes\": has 257 shapes (at most 256)"},
        {"a corner past the int range",
         sprite(R"({"shapes": [{"kind": "rect", "min": [2147483648, 0]}]})"),
         "sprite \"bad\": field \"shapes[0].min\": coordinates must be between -4 and 5 "
         "(fractions of the sprite's box), got [2.14748e+09, 0]"},
        {"a point beyond a float", sprite(R"({"shapes": [{"kind": "polygon",
            "points": [[0, 0], [1, 0], [0.5, -1e300]]}]})"),
         "field \"shapes[0].points[2]\": coordinates must be between -4 and 5"},
        {"a polygon of 300 corners",
         sprite(R"({"shapes": [{"kind": "polygon", "points": [)" + repeat("[0.5, 0.5],", 299) +
                "[0, 1]]}]}"),
         "field \"shapes[0].points\": has 300 points (at most 256)"},
        {"a list 100,000 deep in a colour",
         sprite(R"({"shapes": [{"kind": "rect", "fill": )" + nestedLists(100'000) + "}]}"),
         "assets/a.json: line 1, column 129: lists and objects nested deeper than 64 levels"},
    };
    for (const Hostile& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh database per row, since "good" left over from the row before would count as
        // defined twice.
        AssetDatabase db;
        LoadErrors errors = loadAssetText(row.text, "assets/a.json", db);
        ASSERT_THAT(errors, SizeIs(1));
        EXPECT_THAT(errors.front(), HasSubstr(row.error));
        EXPECT_EQ(db.get<Sprite>("bad"), nullptr);
        // A fault found while reading the text loses the whole file; one in a
        // sprite loses that sprite only.
        const bool textFault = row.error.find("line 1") != std::string::npos;
        // The first and last rows fail in the text itself, so "good" is lost with them; in the
        // other four it must load.
        EXPECT_EQ(db.get<Sprite>("good") != nullptr, !textFault);
    }
}

TEST(DescribeJsonTest, DescribesAnyValueWithoutWritingAllOfIt) {
    // Built by hand: the reader would refuse it.
    Json deep = 1;
    // Moving the value into its new list avoids copying the whole nest on each of the 100,000
    // passes.
    for (int i = 0; i < 100'000; ++i)
        deep = Json::array({std::move(deep)});
    // A cut description is 40 bytes long: 37 of the value and three dots. The next value takes 37
    // bytes in full and is written whole.
    EXPECT_EQ(describeJson(deep), repeat("[", 37) + "...");
    EXPECT_EQ(describeJson(Json::parse(R"({"a": [1, "x", null, {"b": true}], "c": 2.5})")),
              R"({"a":[1,"x",null,{"b":true}],"c":2.5})");
    // The opening quote counts towards the 37 bytes, which leaves 36 for letters, or 18 letters of
    // two bytes. There is no closing quote after a cut.
    EXPECT_EQ(describeJson(Json(std::string(10'000'000, 'q'))),
              "\"" + std::string(36, 'q') + "...");
    // A cut through a letter of two bytes is not an error.
    EXPECT_EQ(describeJson(Json(repeat("é", 30))), "\"" + repeat("é", 18) + "...");
}

// --- files that are not plain text files ----------------------------------

class HostileFileTest : public ::testing::Test {
  protected:
    // gtest makes a new fixture for each test, so the folder is made and removed around each one.
    // The process id in its name keeps test programs running at the same time apart.
    HostileFileTest()
        : dir_(std::filesystem::temp_directory_path() /
               ("lantern-hostile-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~HostileFileTest() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path file(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the path is returned. Binary mode keeps the size exact, which the rows at the cap
        // need.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    std::filesystem::path dir_;
};

// A plain open of a pipe waits for a writer, and none comes here, while /dev/zero has no end. A
// reader that did not check the kind of file first would hang or fill memory instead of failing.
TEST_F(HostileFileTest, OnlyRegularFilesWithinTheCapAreRead) {
    const std::filesystem::path fifo = dir_ / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Row {
        std::filesystem::path path;
        // The cap is inclusive: with 1024, a file of 1024 bytes is read and one of 1025 is
        // refused.
        std::size_t cap;
        const char* why;  // empty: read
    } rows[] = {
        {fifo, kMaxTextFileBytes, "is not a regular file (a device or a pipe?)"},
        {"/dev/zero", kMaxTextFileBytes, "is not a regular file (a device or a pipe?)"},
        {dir_, kMaxTextFileBytes, "is a folder, not a file"},
        {dir_ / "none.json", kMaxTextFileBytes, "no such file"},
        {file("big.txt", std::string(1025, 'b')), 1024, "is larger than 1 KiB, the most read"},
        {file("full.txt", std::string(1024, 'f')), 1024, ""},
        {file("empty.txt", ""), 1024, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.string());
        // The marker text shows whether a refused read wrote to its output.
        std::string text = "untouched", why;
        const bool read = readTextFile(row.path, text, &why, row.cap);
        // An empty `why` in the row means the read must succeed, and then the reason must stay
        // empty too.
        EXPECT_EQ(read, *row.why == 0);
        EXPECT_EQ(why, row.why);
        if (!read) {
            EXPECT_EQ(text, "untouched");
        }
    }
}

TEST_F(HostileFileTest, ASceneFileThatIsAPipeIsNamedInTheError) {
    const std::filesystem::path fifo = dir_ / "Kitchen.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TypeRegistry types;
    SceneDescription scene;
    // The error carries the name passed as second argument, not the path in the temporary folder.
    // The empty registry is enough because the file is refused before a component type is looked
    // up.
    EXPECT_THAT(
        parseSceneFile(fifo, "scenes/Kitchen.json", types, scene),
        ::testing::ElementsAre("scenes/Kitchen.json: is not a regular file (a device or a pipe?)"));
}

}  // namespace
}  // namespace engine
