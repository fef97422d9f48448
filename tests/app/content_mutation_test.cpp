// The shipped scenes, assets and scripts, damaged at random but from fixed
// seeds: every damaged file is either refused with errors that name it or
// loaded and played for a few frames, never a crash or a hang (the sanitizer
// build catches what a plain build would let pass). A few hundred mutations a
// run keep it to seconds; a failure names the seed to replay it with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "game_types.h"
#include "platform/app/app_services.h"
#include "platform/base/text_file.h"
#include "platform/io/asset_files.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"
#include "platform/io/script.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern::testing {
namespace {

std::string contentFile(const std::string& relative) {
    std::string text, why;
    EXPECT_TRUE(engine::readTextFile(std::string(LANTERN_CONTENT_DIR) + "/" + relative, text, &why))
        << relative << ": " << why;
    return text;
}

// Damage of the kinds a broken disk, a careless edit or an attacker makes.
class Mutator {
  public:
    explicit Mutator(std::uint32_t seed) : rng_(seed) {}

    std::string operator()(std::string text) {
        const int edits = 1 + pick(2);
        for (int i = 0; i < edits && !text.empty(); ++i)
            mutate(text);
        return text;
    }

  private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    std::size_t at(const std::string& t) { return rng_() % t.size(); }

    // A whole scalar value (a number, true, false, null or a quoted text)
    // after a random place; an empty range when none is found.
    std::pair<std::size_t, std::size_t> scalar(const std::string& t) {
        for (int tries = 0; tries < 20; ++tries) {
            std::size_t i = t.find_first_of(":[,", at(t));
            if (i == std::string::npos)
                continue;
            i = t.find_first_not_of(" \n\t", i + 1);
            if (i == std::string::npos)
                continue;
            const char c = t[i];
            if (c == '"') {
                const std::size_t end = t.find('"', i + 1);
                // Keys are followed by ':'; only values are wanted.
                if (end != std::string::npos && t.find_first_not_of(" ", end + 1) != end + 1 &&
                    t[t.find_first_not_of(" ", end + 1)] == ':')
                    continue;
                if (end != std::string::npos && t[end + 1] != ':')
                    return {i, end + 1};
            } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == 't' ||
                       c == 'f' || c == 'n') {
                return {i, t.find_first_of(",]} \n", i)};
            }
        }
        return {0, 0};
    }

    void replaceScalar(std::string& t, const std::string& with) {
        auto [b, e] = scalar(t);
        if (e > b && e != std::string::npos)
            t.replace(b, e - b, with);
    }

    void mutate(std::string& t) {
        static const char* const kValues[] = {
            "2147483648", "-2147483649",   "1e39",   "-1e39",         "1e308", "-0", "0",  "-1",
            "65536",      "4294967296",    "null",   "true",          "\"\"",  "[]", "{}", "[[]]",
            "\"#zz\"",    "[1e30, -1e30]", "\"..\"", "\"/dev/zero\"", "0.5"};
        // Mostly values changed in place, which a reader accepts as often as
        // not and which reach the components; the rest damages the text.
        static const int kKinds[] = {3, 3, 3, 3, 3, 3, 3, 4, 5, 7, 7, 0, 1, 2, 6, 8};
        switch (kKinds[pick(std::size(kKinds))]) {
            case 0:  // one byte changed
                t[at(t)] = static_cast<char>(rng_() & 0xFF);
                break;
            case 1: {  // a stretch cut out
                const std::size_t i = at(t);
                t.erase(i, std::min<std::size_t>(1 + rng_() % 64, t.size() - i));
                break;
            }
            case 2: {  // a stretch repeated
                const std::size_t i = at(t);
                const std::string s = t.substr(i, 1 + rng_() % 200);
                t.insert(i, s);
                break;
            }
            case 3:  // a value replaced by an awkward one
                replaceScalar(t, kValues[pick(std::size(kValues))]);
                break;
            case 4:  // a long text in place of a value
                replaceScalar(t, "\"" + std::string(1 + rng_() % 6000, 'W') + "\"");
                break;
            case 5: {  // deep nesting in place of a value
                const std::size_t n = 1 + rng_() % 200;
                replaceScalar(t, std::string(n, '[') + "1" + std::string(n, ']'));
                break;
            }
            case 6:  // cut short
                t.resize(at(t));
                break;
            case 7: {  // a list grown long: what follows a '[' written again and again
                const std::size_t i = t.find('[', at(t));
                if (i == std::string::npos)
                    break;
                const std::size_t end = t.find_first_of("]", i);
                const std::string item = t.substr(i + 1, std::min<std::size_t>(end - i - 1, 120));
                if (item.empty())
                    break;
                std::string more;
                for (int k = 0; k < 300; ++k)
                    more += item + ",";
                t.insert(i + 1, more);
                break;
            }
            default: {  // half a stretch of lines moved behind the other half
                const std::size_t a = t.rfind('\n', at(t)), b = t.find('\n', at(t));
                if (a == std::string::npos || b == std::string::npos || a >= b)
                    break;
                std::rotate(t.begin() + static_cast<std::ptrdiff_t>(a),
                            t.begin() + static_cast<std::ptrdiff_t>((a + b) / 2),
                            t.begin() + static_cast<std::ptrdiff_t>(b));
                break;
            }
        }
    }

    std::mt19937 rng_;
};

class ContentMutationTest : public GameTest {
  protected:
    ContentMutationTest() {
        engine::registerEngineTypes(types);
        registerGameTypes(types);
    }
    // A fresh world with the content folder and its assets, as a new process
    // has (the asset files are read once: each load of them takes a while).
    std::unique_ptr<engine::World> freshWorld() {
        resetGameClassWideState();
        auto w = std::make_unique<engine::World>();
        w->setTypeRegistry(&types);
        w->app().setDataDirectory(data);
        if (!assets_) {
            EXPECT_THAT(w->scenes().setContentDirectory(LANTERN_CONTENT_DIR), ::testing::IsEmpty());
            assets_ = std::make_unique<engine::AssetDatabase>(w->scenes().assets());
        } else {
            w->scenes().assets() = *assets_;
        }
        return w;
    }
    static void expectNamed(const engine::LoadErrors& errors, const std::string& file) {
        for (const std::string& e : errors)
            EXPECT_EQ(e.rfind(file + ": ", 0), 0u) << e;
    }
    engine::TypeRegistry types;
    std::unique_ptr<engine::AssetDatabase> assets_;
};

TEST_F(ContentMutationTest, DamagedScenesAreRefusedOrPlayed) {
    const char* const scenes[] = {"Kitchen", "LivingRoom", "1.MainScene", "Bathroom", "Garden"};
    std::uint32_t seed = 1;
    for (const char* scene : scenes) {
        const std::string file = std::string("scenes/") + scene + ".json";
        const std::string original = contentFile(file);
        for (int i = 0; i < 80; ++i, ++seed) {
            SCOPED_TRACE(file + ", seed " + std::to_string(seed));
            const std::string text = Mutator(seed)(original);
            auto world = freshWorld();
            const engine::LoadErrors errors =
                engine::loadSceneText(*world, text, file, world->scenes().assets());
            expectNamed(errors, file);
            if (errors.empty())
                for (int f = 0; f < 3; ++f)
                    world->step({});
        }
    }
}

TEST_F(ContentMutationTest, DamagedAssetFilesAreRefusedNamingTheFileOrLoaded) {
    const char* const files[] = {"assets/kitchen.json", "assets/shell.json",
                                 "assets/playroom-rigs.json", "assets/house.json"};
    std::uint32_t seed = 1000;
    for (const char* file : files) {
        const std::string original = contentFile(file);
        for (int i = 0; i < 50; ++i, ++seed) {
            SCOPED_TRACE(std::string(file) + ", seed " + std::to_string(seed));
            engine::AssetDatabase db;
            expectNamed(engine::loadAssetText(Mutator(seed)(original), file, db), file);
        }
    }
}

TEST_F(ContentMutationTest, DamagedScriptsAreRefusedOrPlayed) {
    const std::string original = [] {
        std::string text, why;
        EXPECT_TRUE(
            engine::readTextFile(std::string(LANTERN_SCRIPTS_DIR) + "/play.txt", text, &why));
        return text;
    }();
    auto world = freshWorld();
    ASSERT_THAT(world->scenes().loadNow("Kitchen"), ::testing::IsEmpty());
    for (std::uint32_t seed = 2000; seed < 2150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const engine::ParsedScript parsed = engine::parseScript(Mutator(seed)(original));
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.error.rfind("line ", 0), 0u) << parsed.error;
            continue;
        }
        // A script may be long (waits of hours): a few frames of it show it plays.
        engine::ScriptPlayer player(parsed.commands, 1.0f / 60);
        std::string error;
        engine::FrameInput frame;
        for (int f = 0; f < 30 && player.nextFrame(*world, frame, error); ++f) {
            world->step(frame);
            frame = {};
        }
    }
}

}  // namespace
}  // namespace lantern::testing
