// Sound through real SDL drivers: the disk driver records what the mixer
// plays, and a driver that cannot open leaves the game running silently.
// The audio device runs on SDL's own thread, so the recording is read with
// a bounded deadline, as the network tests do with their loopback server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sound_synth.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

std::shared_ptr<AudioClip> chime(const std::string& name = "chime") {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = 0.4f;
    SoundRecipe up;
    up.frequency = 440;
    up.frequencyEnd = 880;
    SoundRecipe noise;
    noise.wave = SoundRecipe::Wave::Noise;
    noise.frequency = 3000;
    c->recipe = {up, noise};
    return c;
}

class AudioDriverTest : public ::testing::Test {
  protected:
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
    std::vector<std::string> said;
    SdlAudio::Say sayInto() {
        return [this](const std::string& line) { said.push_back(line); };
    }
};

TEST_F(AudioDriverTest, DiskDriverRecordsAudibleSamplesOfAPlayedClip) {
    const std::string file = ::testing::TempDir() + "lantern_disk_audio.raw";
    std::remove(file.c_str());
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
    std::int64_t loudest = 0;
    {
        SdlAudio audio("", sayInto());
        ASSERT_TRUE(audio.soundOn()) << audio.offReason();
        EXPECT_EQ(audio.driver(), "disk");
        EXPECT_TRUE(said.empty());
        audio.play(1, *chime(), false, 1.0f);
        EXPECT_EQ(audio.playingCount(), 1);
        // Bounded wait for the device thread to write the clip out.
        for (int tries = 0; tries < 500 && loudest < 1000; ++tries) {
            SDL_Delay(10);
            std::ifstream in(file, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                const auto s =
                    static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                              (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
                loudest = std::max<std::int64_t>(loudest, std::abs(s));
            }
        }
    }
    EXPECT_GE(loudest, 1000);
    std::remove(file.c_str());
}

TEST_F(AudioDriverTest, WithoutADeviceTheGameRunsOnAndSaysOnceThatSoundIsOff) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no_such_driver");
    World world;
    auto backend = std::make_unique<SdlAudio>("", sayInto());
    SdlAudio& audio = *backend;
    EXPECT_FALSE(audio.soundOn());
    EXPECT_TRUE(audio.mixing());  // fell back to the dummy driver
    EXPECT_EQ(audio.driver(), "dummy");
    world.audio().setBackend(std::move(backend));

    auto& o = world.createObject("radio");
    auto& src = o.addComponent<AudioSource>();
    src.clip = chime("song");
    src.loop = true;
    src.play();
    src.playOneShot(chime("ding"));
    FrameInput f;
    for (int i = 0; i < 30; ++i)
        world.step(f);
    src.stop();
    world.step(f);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("sound is off"), std::string::npos);
}

TEST(SoundSynthTest, RecipesGiveDistinctRepeatableSoundsOfTheClipLength) {
    auto a = chime("a"), b = chime("b");
    b->recipe[0].frequency = 220;
    AudioClip plainX, plainY;
    plainX.name = "x";
    plainY.name = "y";
    const auto sa = synthesiseClip(*a, 22050), sb = synthesiseClip(*b, 22050);
    EXPECT_EQ(sa.size(), static_cast<std::size_t>(0.4f * 22050 + 0.5f));
    EXPECT_EQ(sa, synthesiseClip(*a, 22050));
    EXPECT_NE(sa, sb);
    // Undesigned clips differ by name.
    EXPECT_NE(synthesiseClip(plainX, 22050), synthesiseClip(plainY, 22050));
    float peak = 0;
    for (float s : sa)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    // The envelope starts and ends each clip in silence: no clicks.
    EXPECT_NEAR(sa.front(), 0, 0.01f);
    EXPECT_NEAR(sa.back(), 0, 0.05f);
}

TEST(SoundSynthTest, BrokenRecipeValuesGiveSafeSamples) {
    AudioClip c;
    c.name = "odd";
    c.length = 0.1f;
    SoundRecipe r;
    r.frequency = -5;
    r.frequencyEnd = std::numeric_limits<float>::infinity();
    r.attack = std::numeric_limits<float>::quiet_NaN();
    r.volume = 7;
    c.recipe = {r};
    for (float s : synthesiseClip(c, 8000))
        ASSERT_TRUE(std::isfinite(s) && std::abs(s) <= 1.0f);
    c.length = -1;
    EXPECT_TRUE(synthesiseClip(c, 8000).empty());
}

}  // namespace
}  // namespace engine::sdl
