// The main menu: play, the privacy panel, the exit popup; and the menu music
// that each entry replaces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/collider2d.h"
#include "shell/main_scene.h"
#include "shell_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Play at (-3, 0), privacy at (3, 0); the popup's yes at (-2, 2) and no at
// (2, 2) sit elsewhere, so a hit on one is never a hit on another.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera"}]},
  {"name": "Menu", "components": [
    {"type": "MainMenu", "fields": {"btnPlay": "Play", "btnPrivacyPolicy": "Privacy",
      "pp": "Privacy Panel", "rateUsPopup": "Exit Popup",
      "btnYes": "Exit Popup/Yes", "btnNo": "Exit Popup/No"}},
    {"type": "MainScene", "fields": {"bgMusicInstance": "Music"}}]},
  {"name": "Music", "components": [
    {"type": "AudioSource", "fields": {"clip": "music", "loop": true}}]},
  {"name": "wrong-button", "components": [
    {"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": false}}]},
  {"name": "Play", "transform": {"position": [-3, 0]},
   "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 2]}}]},
  {"name": "Privacy", "transform": {"position": [3, 0]},
   "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 2]}}]},
  {"name": "Privacy Panel", "active": false, "components": [{"type": "Canvas"}], "children": [
    {"name": "OK", "components": [{"type": "Image"}, {"type": "Button", "fields": {
      "onClick": [{"target": "Menu", "method": "okButton"}]}}]}]},
  {"name": "Exit Popup", "active": false, "children": [
    {"name": "Yes", "transform": {"position": [-2, 2]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]},
    {"name": "No", "transform": {"position": [2, 2]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]}]}
]})";

// World positions of the buttons in kMenu. The popup itself has no offset, so its children's local
// positions are also their world positions.
constexpr engine::Vec3 kPlay{-3, 0, 0}, kPrivacy{3, 0, 0}, kYes{-2, 2, 0}, kNo{2, 2, 0};

class MainMenuTest : public ShellTest {
  protected:
    // The frame after the load lets the menu start before a test sends its first tap or key.
    void SetUp() override {
        ASSERT_TRUE(load("1.MainScene", kMenu).empty());
        frame();
    }
    bool shown(const char* path) { return object(path).activeSelf(); }
    // A button can be out of use in two ways, hidden or visible with its collider off. This needs
    // both to be right, while shown() looks only at the object's own active flag.
    bool reacts(const char* path) {
        return component<engine::BoxCollider2D>(path).enabled() && shown(path);
    }
    // Counts only the click of the wrong-button object, since the menu music is recorded among the
    // same audio.play events.
    int buttonSounds() {
        int n = 0;
        for (auto& e : events("audio.play"))
            n += e == "wrong-button: click";
        return n;
    }
    bool quit() { return world.app().quitRequested(); }
};

TEST_F(MainMenuTest, ShowsTheBannerAndPlayLeadsToTheSplash) {
    EXPECT_THAT(events("ad"), ::testing::Contains(HasSubstr("engine.showBanner")));
    tapAt(kPlay);
    EXPECT_EQ(scene(), "LoadingSplash");
}

// With a splash that loads, the menu would be gone before the second tap. Taking the scene away
// keeps the menu there to receive it.
TEST_F(MainMenuTest, ASecondTapOnPlayDoesNothing) {
    removeScene("LoadingSplash");  // the splash cannot load: the menu stays
    tapAt(kPlay);
    tapAt(kPlay);
    EXPECT_EQ(scene(), "1.MainScene");
    EXPECT_FALSE(reacts("Play"));
    // Each attempt to load the missing splash logs one refusal, so a count of 1 shows that the
    // second tap never asked again.
    int refused = 0;
    for (auto& line : events("log"))
        refused += line.find("cannot load \"LoadingSplash\"") != std::string::npos;
    EXPECT_EQ(refused, 1);
}

TEST_F(MainMenuTest, PrivacyPanelStopsTheButtonsUntilOk) {
    tapAt(kPrivacy);
    EXPECT_TRUE(shown("Privacy Panel"));
    EXPECT_EQ(buttonSounds(), 1);
    // The panel leaves the buttons visible and only turns their colliders off, unlike the exit
    // popup, which hides them.
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(reacts("Play"));
    EXPECT_FALSE(reacts("Privacy"));
    tapAt(kPlay);
    EXPECT_EQ(scene(), "1.MainScene");

    // OK is a UI button whose onClick calls okButton on the Menu object. That closes the panel,
    // plays the click and turns the colliders back on.
    click("Privacy Panel/OK");
    EXPECT_FALSE(shown("Privacy Panel"));
    EXPECT_EQ(buttonSounds(), 2);
    EXPECT_TRUE(reacts("Play"));
    EXPECT_TRUE(reacts("Privacy"));
}

TEST_F(MainMenuTest, ExitPopupOpensOnTheBackKeyAndStaysOnASecondOne) {
    // Hidden, the popup's buttons take no taps.
    tapAt(kYes);
    // The popup starts inactive, so its colliders must not answer even though yes and no have
    // their places in the world.
    tapAt(kNo);
    EXPECT_FALSE(quit());
    EXPECT_EQ(buttonSounds(), 0);

    back();
    EXPECT_TRUE(shown("Exit Popup"));
    EXPECT_FALSE(shown("Play"));
    EXPECT_FALSE(shown("Privacy"));
    // The back key opens the popup but does not toggle it; only yes or no gets the child out of
    // it.
    back();
    EXPECT_TRUE(shown("Exit Popup"));

    tapAt(kPlay);  // hidden: nothing
    EXPECT_EQ(scene(), "1.MainScene");
    // No undoes everything the popup did, so both buttons are visible and answer again.
    tapAt(kNo);
    EXPECT_FALSE(shown("Exit Popup"));
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_TRUE(reacts("Play"));
    EXPECT_TRUE(reacts("Privacy"));
    EXPECT_FALSE(quit());

    // The popup has to open again after a no, and only yes asks the app to quit, exactly once.
    back();
    tapAt(kYes);
    EXPECT_TRUE(quit());
    EXPECT_THAT(events("app.quit"), ElementsAre(""));
}

// The panel and the popup block the buttons separately, by collider and by visibility. Closing the
// popup must lift only its own block, or the menu would react beneath the open panel.
TEST_F(MainMenuTest, ExitPopupOverThePrivacyPanelLeavesThePanelOpen) {
    tapAt(kPrivacy);
    back();
    EXPECT_TRUE(shown("Exit Popup"));
    EXPECT_TRUE(shown("Privacy Panel"));
    tapAt(kNo);
    EXPECT_TRUE(shown("Privacy Panel"));
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(reacts("Play"));  // until OK
    click("Privacy Panel/OK");
    EXPECT_TRUE(reacts("Play"));
}

// BgMusic is static and the music object outlives its scene, so a second entry could leave two
// tracks playing unless the old one is replaced.
TEST_F(MainMenuTest, EachEntryKeepsOnlyItsOwnMusic) {
    engine::GameObject* first = world.findPath("Music");
    ASSERT_EQ(MainScene::BgMusic.get(), first);
    tapAt(kPlay);  // the music plays on through the splash
    EXPECT_EQ(MainScene::BgMusic.get(), first);
    // The same object as before, found in the world after the menu's scene has gone.
    EXPECT_EQ(world.findPath("Music"), first);

    // Enters the menu a second time. The pointer in first is not used from here on, because the
    // object behind it is replaced.
    world.scenes().loadScene(0);
    frame();
    frame();
    std::vector<engine::GameObject*> music;
    // Walks the whole world, because a lookup by path returns a single object and would not show a
    // second one left behind.
    world.forEachObject([&](engine::GameObject& o) {
        if (o.name() == "Music")
            music.push_back(&o);
    });
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(MainScene::BgMusic.get(), music[0]);
    EXPECT_TRUE(music[0]->activeInHierarchy());
    // The total covers every sound, so it also shows that the tap on play makes no click.
    EXPECT_EQ(events("audio.play").size(), 2u);  // once per entry
}

// The menu finds its click sound by object name. Renaming that one object is enough to have the
// load turned down with the missing name in the message.
TEST_F(MainMenuTest, AMenuWithoutItsButtonSoundIsRefused) {
    const engine::LoadErrors errors =
        load("1.MainScene", replaced(kMenu, "\"wrong-button\"", "\"right-button\""));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("\"wrong-button\""));
}

}  // namespace
}  // namespace lantern::testing
