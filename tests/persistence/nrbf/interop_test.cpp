// Our files against the platform's own serializer (run under Mono): it must read every
// value our writer stores, and our reader must read every value it stores. The C#
// counterpart is interop/LevelInterop.cs; without mcs and mono the tests are skipped.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/test_support.h"

namespace lantern::save {
namespace {

namespace fs = std::filesystem;

// Tries the PATH entries in order and returns the first one holding an executable of that name. An
// unset PATH reads as an empty list, so the result is nullopt, as when nothing matches.
std::optional<fs::path> onPath(std::string_view tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / tool;
        // An empty entry would make the candidate a bare file name, looked up in the current
        // directory, so it is passed over.
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Keeps spaces and shell characters in s literal. Nothing is escaped, so s must not contain a
// single quote itself.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// The record in the counterpart's text form.
std::string toText(const MyLevelData& d) {
    std::ostringstream out;
    const auto line = [&](const char* name, std::size_t n, auto item) {
        out << name << ' ' << n;
        for (std::size_t i = 0; i < n; ++i)
            out << ' ' << item(i);
        out << '\n';
    };
    // Floats travel as the eight hex digits of their bit pattern, so no decimal rounding can hide
    // a difference and -0 stays distinct from 0. For example, 1.5 becomes 3fc00000; the ninth char
    // of buf holds the terminator.
    const auto bits = [](float f) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(f));
        return std::string(buf);
    };
    const auto floats = [&](const char* name, const std::vector<float>& v) {
        line(name, v.size(), [&](std::size_t i) { return bits(v[i]); });
    };
    const auto ints = [&](const char* name, const std::vector<int32_t>& v) {
        line(name, v.size(), [&](std::size_t i) { return std::to_string(v[i]); });
    };
    const auto bools = [&](const char* name, const std::vector<bool>& v) {
        line(name, v.size(), [&](std::size_t i) { return std::string(v[i] ? "1" : "0"); });
    };
    floats("arrayOfPositionsX", d.arrayOfPositionsX);
    floats("arrayOfPositionsY", d.arrayOfPositionsY);
    floats("arrayOfPositionsZ", d.arrayOfPositionsZ);
    floats("arrayOfLocalScaleX", d.arrayOfLocalScaleX);
    ints("arrayOfBaseSortingOrder", d.arrayOfBaseSortingOrder);
    line("arrayOfSortingLayerName", d.arrayOfSortingLayerName.size(), [&](std::size_t i) {
        const auto& s = d.arrayOfSortingLayerName[i];
        // An empty name would leave nothing between two separators, so it is written as ~ to keep
        // the item count true.
        return s.empty() ? std::string("~") : test::hex({s.begin(), s.end()});
    });
    bools("arrayOfIsAllowToDrag", d.arrayOfIsAllowToDrag);
    bools("arrayOfActiveStatus", d.arrayOfActiveStatus);
    ints("arrayOfGeneratorObjectUsed", d.arrayOfGeneratorObjectUsed);
    bools("arrayOfSwitcherObjectsUsed", d.arrayOfSwitcherObjectsUsed);
    ints("arrayOfStateChangerObjectsUsed", d.arrayOfStateChangerObjectsUsed);
    line("arrayOfStructure", d.arrayOfStructure.size(), [&](std::size_t i) {
        return std::to_string(d.arrayOfStructure[i].childIndex) + ":" +
               std::to_string(d.arrayOfStructure[i].parentIndex);
    });
    // The single value goes out as a list of one: -12.75 gives "CameraX 1 c14c0000".
    floats("CameraX", {d.CameraX});
    return out.str();
}

// Nine records, the same on each run because the seeds are fixed. Both directions of the exchange
// use them.
std::vector<MyLevelData> samples() {
    MyLevelData empty(0, 0, 0, 0, 0);
    empty.CameraX = -12.75f;
    std::vector<MyLevelData> out = {test::smallRecord(), empty};
    for (uint32_t seed = 100; seed < 106; ++seed)
        out.push_back(test::randomRecord(seed, 40));
    // More distinct layer names than our writer keeps in its short list.
    MyLevelData names(60, 3, 0, 0, 0);
    // With 60 elements and i % 25 there are 25 distinct names, each used at least twice, so
    // repeats are covered as well.
    for (std::size_t i = 0; i < names.arrayOfSortingLayerName.size(); ++i)
        names.arrayOfSortingLayerName[i] = "Layer " + std::to_string(i % 25);
    out.push_back(names);
    return out;
}

// The compiled counterpart and its directory are static, so one compilation serves a whole suite.
// InteropStyles inherits the setup and teardown and goes through them again for its own suite.
class Interop : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const auto mcs = onPath("mcs");
        const auto mono = onPath("mono");
        // Leaving mono_ empty is the signal by which SetUp skips each test.
        if (!mcs || !mono)
            return;
        // The process id keeps test programs running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("nrbf_interop_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        exe_ = dir_ / "LevelInterop.exe";
        const std::string cmd = quoted(mcs->string()) + " -nologo -out:" + quoted(exe_.string()) +
                                " " + quoted(LANTERN_INTEROP_SOURCE) + " > " +
                                quoted((dir_ / "mcs.log").string()) + " 2>&1";
        // Only the outcome is stored here; SetUp turns a failed compilation into a failure of each
        // test.
        compiled_ = std::system(cmd.c_str()) == 0;
        mono_ = *mono;
    }
    static void TearDownTestSuite() {
        // dir_ is still empty when the tools were not found, and then there is nothing to remove.
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    void SetUp() override {
        // This check must come before the one on compiled_, which is also false when the tools are
        // missing.
        if (mono_.empty())
            GTEST_SKIP() << "mcs or mono is not installed";
        ASSERT_TRUE(compiled_) << "mcs failed, see " << (dir_ / "mcs.log");
    }

    // Runs the counterpart; its standard output and errors go to out and err.
    static int run(const std::string& args, const fs::path& out) {
        // args goes to the shell as it stands, so callers quote the paths in it.
        const std::string cmd = quoted(mono_.string()) + " " + quoted(exe_.string()) + " " + args +
                                " > " + quoted(out.string()) + " 2>&1";
        const int rc = std::system(cmd.c_str());
        // A command that did not exit normally gives -1, which the callers' comparison with 0 also
        // rejects.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    // A file that cannot be opened reads as an empty string.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static inline fs::path dir_;
    static inline fs::path exe_;
    static inline fs::path mono_;
    static inline bool compiled_ = false;
};

TEST_F(Interop, PlatformSerializerReadsEveryValueWeWrite) {
    int i = 0;
    for (const auto& record : samples()) {
        // The library name is passed to both sides, so a name other than the default is exercised
        // too.
        for (const std::string& library :
             {std::string(kDefaultLibraryName), std::string("Rooms")}) {
            EncodeOptions options;
            options.libraryName = library;
            const auto bytes = encode(record, options);
            const fs::path file = dir_ / ("ours" + std::to_string(i++) + ".dat");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the counterpart opens it.
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            const fs::path out = dir_ / "read.txt";
            ASSERT_EQ(run("read " + quoted(library) + " " + quoted(file.string()), out), 0)
                << slurp(out);
            // Output and errors share one file, so a stray message from the counterpart would also
            // break this comparison. The number shown counts files from 1, two for each record.
            EXPECT_EQ(slurp(out), toText(record)) << "sample " << i;
        }
    }
}

// Both of the platform's styles: full member types, and member types only where the
// reader cannot know them (primitive members then come raw).
class InteropStyles : public Interop, public testing::WithParamInterface<const char*> {};

TEST_P(InteropStyles, WeReadEveryValueThePlatformSerializerWrites) {
    // The style is the last argument, unquoted, so the empty style adds no argument at all.
    const std::string style = GetParam();
    int i = 0;
    for (const auto& record : samples()) {
        const fs::path text = dir_ / ("theirs" + std::to_string(i) + ".txt");
        const fs::path file = dir_ / ("theirs" + std::to_string(i++) + ".dat");
        // The record reaches the counterpart as text, so this direction does not depend on our
        // encoder.
        std::ofstream(text) << toText(record);
        const fs::path out = dir_ / "write.txt";
        ASSERT_EQ(
            run("write " + quoted(text.string()) + " " + quoted(file.string()) + " " + style, out),
            0)
            << slurp(out);
        const std::string bytes = slurp(file);
        const auto back =
            decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(back.ok()) << "sample " << i << ": " << back.error().describe();
        EXPECT_TRUE(sameBits(back.value(), record)) << "sample " << i;
    }
}

// A test name cannot have an empty part, so the empty style is listed as "typed".
INSTANTIATE_TEST_SUITE_P(Styles, InteropStyles, testing::Values("", "lean"), [](const auto& info) {
    return std::string(*info.param ? info.param : "typed");
});

}  // namespace
}  // namespace lantern::save
