/*
 * Checks how SoundManager plays effects and loops, and how one background music object survives a
 * change of room. Results are read from the world's event log, the number of sounds playing and
 * the calls recorded by the audio backend. The fixture builds the room and runs a frame first, so
 * the test bodies start with a room that has already been stepped.
 */
#include <gmock/gmock.h>

#include "core/room_fixture.h"
#include "platform/audio/audio.h"
#include "platform/backend/headless/recording_audio_backend.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using Call = engine::RecordingAudioBackend::Call;

class SoundManagerTest : public RoomTest {
  protected:
    SoundManagerTest() {
        buildRoom();
        frame();
    }
    // The cast is unchecked and holds only while the world runs on the recording backend.
    engine::RecordingAudioBackend& backend() {
        return static_cast<engine::RecordingAudioBackend&>(world.audio().backend());
    }
};

TEST_F(SoundManagerTest, TwoEffectsInOneFrameAreBothHeard) {
    sounds->PlayEffect(makeClip("clink"));
    sounds->PlayEffect(makeClip("clonk"));
    EXPECT_THAT(played(), ElementsAre("Sounds: clink", "Sounds: clonk"));
    EXPECT_EQ(world.audio().playingCount(), 2);
}

TEST_F(SoundManagerTest, ALoopReplacesTheLoopThatPlays) {
    sounds->StopLoop();  // nothing playing: nothing to hear
    EXPECT_TRUE(backend().calls.empty());
    sounds->PlayLoop(makeClip("fridge hum"));
    sounds->PlayLoop(makeClip("kettle"));
    EXPECT_EQ(sounds->loopSource->clip->name, "kettle");
    EXPECT_EQ(world.audio().playingCount(), 1);
    sounds->StopLoop();
    EXPECT_EQ(world.audio().playingCount(), 0);
    EXPECT_EQ(sounds->loopSource->clip, nullptr);
}

TEST_F(SoundManagerTest, MissingSourcesAreReportedNotFatal) {
    auto& bare = object("Bare Sounds").addComponent<SoundManager>();
    bare.PlayEffect(makeClip("clink"));
    bare.PlayLoop(makeClip("hum"));
    bare.StopLoop();
    EXPECT_TRUE(played().empty());
    // Three calls on a manager without sources leave two log lines, so one of them passes
    // silently.
    EXPECT_EQ(logs().size(), 2u);
    // The room already has a manager; the one added later takes over the shared instance.
    EXPECT_EQ(SoundManager::instance.get(), &bare);
}

TEST_F(SoundManagerTest, FirstMusicObjectOutlivesLoadsAndLaterCopiesRemoveThemselves) {
    // Returns the object's id: a copy is gone by the time the call returns.
    auto music = [&](const std::string& name) {
        auto& o = object(name);
        const std::uint64_t id = o.id();
        // Kept off until the clip and loop flag are set, so the source and controller become
        // active fully configured.
        o.setActive(false);
        auto& src = o.addComponent<engine::AudioSource>();
        src.clip = makeClip("theme", 60);
        src.loop = true;
        o.addComponent<BgSoundController>();
        o.setActive(true);
        return id;
    };
    const std::uint64_t firstId = music("Music");
    world.clearScene();  // the next room replaces this one
    // Looked up by id, since a reference to a removed object would dangle.
    ASSERT_NE(world.object(firstId), nullptr);

    const std::uint64_t copyId = music("Music");
    frame();
    EXPECT_EQ(world.object(copyId), nullptr);
    EXPECT_EQ(BgSoundController::Instance(),
              world.object(firstId)->getComponent<BgSoundController>());
    // The theme was started once, by the first object, and never stopped.
    EXPECT_THAT(played(), ElementsAre("Music: theme"));
    EXPECT_TRUE(world.events().ofKind("audio.stop").empty());
}

}  // namespace
}  // namespace lantern::testing
