/*
 * Checks when sounds start, end and stop by stepping a world by chosen amounts of time and reading
 * what it left behind. Calls on an audio source show up as audio.play and audio.stop events in the
 * world and as calls on the audio backend. Most checks compare the event texts in order; one test
 * reads the backend's recorded calls instead. Clip lengths and step sizes together decide what is
 * still playing at each check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/headless/recording_audio_backend.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

std::shared_ptr<const AudioClip> clip(std::string name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = length;
    return c;
}

// One world with a single source at Kitchen/Speaker and clips of 0.3, 0.5 and 1.0 s, so that one
// step can end a clip and leave the others running.
class AudioTest : public ::testing::Test {
  protected:
    void frame(float dt = 0.1f) {
        FrameInput in;
        in.deltaTime = dt;
        world.step(in);
    }
    // "kind text" for every sound event, in order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& e : world.events().events())
            if (e.kind.rfind("audio.", 0) == 0)
                out.push_back(e.kind + " " + e.text);
        return out;
    }
    World world;
    GameObject& room = world.createObject("Kitchen");
    GameObject& speaker = world.createObject("Speaker", &room.transform());
    AudioSource& source = speaker.addComponent<AudioSource>();
    std::shared_ptr<const AudioClip> tap = clip("tap", 0.3f);
    std::shared_ptr<const AudioClip> pop = clip("pop", 0.5f);
    std::shared_ptr<const AudioClip> hum = clip("hum", 1.0f);
};

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLengthWithoutStopRecords) {
    source.playOneShot(tap);
    frame();
    source.playOneShot(pop);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(world.audio().playingCount(), 2);
    frame();
    frame();  // 0.3 s: tap is over
    EXPECT_EQ(world.audio().playingCount(), 1);
    // Three more steps bring the clock to 0.6 s; pop began at 0.1 s and lasts 0.5 s, so it is over
    // too.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_THAT(sounds(),
                ElementsAre("audio.play Kitchen/Speaker: tap", "audio.play Kitchen/Speaker: pop"));
    auto plays = world.events().ofKind("audio.play");
    EXPECT_DOUBLE_EQ(plays[0].time, 0);
    EXPECT_NEAR(plays[1].time, 0.1, 1e-6);
}

TEST_F(AudioTest, PlayReplacesTheLoopThatPlaysAndLoopsNeverEnd) {
    source.loop = true;
    source.clip = hum;
    source.play();
    frame(5);
    EXPECT_TRUE(source.isPlaying());
    source.clip = pop;
    // The stop record that this causes names hum although the clip field already says pop: it goes
    // by what is playing.
    source.play();
    frame(5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(world.audio().playingCount(), 1);
    EXPECT_THAT(sounds(),
                ElementsAre("audio.play Kitchen/Speaker: hum", "audio.stop Kitchen/Speaker: hum",
                            "audio.play Kitchen/Speaker: pop"));
}

TEST_F(AudioTest, StopSilencesMainClipAndOneShotsAndIsQuietWhenNothingPlays) {
    source.clip = hum;
    source.play();
    source.playOneShot(tap);
    source.playOneShot(pop);
    frame(0.4f);  // tap has ended by itself
    // Hum and pop still run at 0.4 s, so the first stop records those two and the second has
    // nothing left to record.
    source.stop();
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_THAT(sounds(),
                ElementsAre("audio.play Kitchen/Speaker: hum", "audio.play Kitchen/Speaker: tap",
                            "audio.play Kitchen/Speaker: pop", "audio.stop Kitchen/Speaker: hum",
                            "audio.stop Kitchen/Speaker: pop"));
}

TEST_F(AudioTest, ClipsRunOnUnscaledTime) {
    // With a scale of 0 the scaled clock stands still, yet the 0.3 s clip must still end on the
    // third 0.1 s step.
    world.time().setTimeScale(0);
    source.clip = tap;
    source.play();
    frame();
    frame();
    EXPECT_TRUE(source.isPlaying());
    frame();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeFollowsEnablingAndDisablingStops) {
    // Activation is held back while the components get their fields, because the clip has to be
    // set before waking starts it.
    world.setBatchActivation(true);
    auto& radio = world.createObject("Radio");
    auto& music = radio.addComponent<AudioSource>();
    music.clip = hum;
    music.loop = true;
    auto& quiet = radio.addComponent<AudioSource>();
    quiet.clip = tap;
    quiet.playOnAwake = false;
    world.setBatchActivation(false);
    world.activateSubtree(radio);
    frame();
    // Off and on again gives one stop and a second play, and destroying the object gives the last
    // stop.
    radio.setActive(false);
    radio.setActive(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    world.destroy(radio);
    EXPECT_THAT(sounds(), ElementsAre("audio.play Radio: hum", "audio.stop Radio: hum",
                                      "audio.play Radio: hum", "audio.stop Radio: hum"));
}

TEST_F(AudioTest, DisabledSourceDoesNotPlay) {
    source.setEnabled(false);
    source.clip = tap;
    source.play();
    source.playOneShot(pop);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(world.events().ofKind("log").size(), 2u);
}

TEST_F(AudioTest, BackendGetsVoicesAndANewBackendTakesOverRunningLoops) {
    // The cast to a reference throws std::bad_cast unless the world's backend is the recording
    // one.
    auto& recorder = dynamic_cast<RecordingAudioBackend&>(world.audio().backend());
    source.clip = hum;
    source.loop = true;
    source.volume = 0.5f;
    source.play();
    source.playOneShot(tap, 0.5f);
    // Changing the source's volume updates both running voices, hence four calls. The one-shot
    // keeps its own factor: 0.5 x 0.5 = 0.25 at first, then 0.8 x 0.5 = 0.4.
    source.setVolume(0.8f);
    ASSERT_EQ(recorder.calls.size(), 4u);
    EXPECT_EQ(recorder.calls[0].clip, "hum");
    EXPECT_TRUE(recorder.calls[0].loop);
    EXPECT_FLOAT_EQ(recorder.calls[1].volume, 0.25f);
    EXPECT_NE(recorder.calls[0].voice, recorder.calls[1].voice);
    EXPECT_FLOAT_EQ(recorder.calls[3].volume, 0.4f);  // the one-shot, rescaled

    auto next = std::make_unique<RecordingAudioBackend>();
    auto* device = next.get();
    // The new device is told about the loop alone, at its current volume; the one-shot that was
    // still running is not handed over.
    world.audio().setBackend(std::move(next));
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].clip, "hum");
    EXPECT_FLOAT_EQ(device->calls[0].volume, 0.8f);
    source.stop();
    EXPECT_EQ(device->calls.back().kind, RecordingAudioBackend::Call::Kind::Stop);
}

TEST_F(AudioTest, RegisteredFieldsAndOperations) {
    TypeRegistry types;
    registerAudioTypes(types);
    world.setTypeRegistry(&types);
    const TypeInfo* info = types.find("AudioSource");
    ASSERT_NE(info, nullptr);
    for (auto name : {"clip", "loop", "volume", "playOnAwake"})
        EXPECT_NE(info->findField(name), nullptr) << name;
    source.clip = tap;
    EXPECT_EQ(types.invoke(speaker, "Play"), 1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(types.invoke(speaker, "Stop"), 1);
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace engine
