// The loading screen, the loading splash and the screen fader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/loading_scene.h"
#include "shell/screen_fader.h"
#include "shell_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::HasSubstr;

// Bar, text, travelling icon and fader, as the loading screen scene has them.
std::string loadingScreen(bool withIcon = true, bool withFader = true) {
    // The fragment begins with its own comma because it follows the Canvas object in the list.
    // Without the fader it is empty, so the text stays valid JSON either way.
    std::string fader = withFader ? R"(,
      {"name": "Fader", "components": [
        {"type": "ScreenFader", "fields": {"FadingTexture": "black"}}]})"
                                  : "";
    // The bar's fill of 0.3 and the icon's z of 5 differ on purpose from what the running screen
    // produces, so the tests can tell written values from values left over from the scene.
    return std::string(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera"}]},
      {"name": "Screen", "components": [
        {"type": "LoadingScene", "fields": {
          "LoadingBar": "Canvas/Bar", "percentageText": "Canvas/Text",
          "iconToMove": )") +
           (withIcon ? "\"Canvas/Bar/Icon\"" : "null") + R"(,
          "startingPosition": -200, "endingPosition": 200}}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "transform": {"position": [600, 300]},
         "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0.3}}],
         "children": [{"name": "Icon", "transform": {"position": [-200, 40, 5]},
                       "components": [{"type": "Image"}]}]},
        {"name": "Text", "components": [{"type": "Text"}]}]})" +
           fader + "]}";
}

class LoadingScreenTest : public ShellTest {
  protected:
    float fill() { return component<engine::Image>("Canvas/Bar").fillAmount(); }
    std::string text() { return component<engine::Text>("Canvas/Text").text; }
    // Local to the bar, its parent, because startingPosition and endingPosition (-200 and 200) are
    // measured there and not in the world.
    engine::Vec3 icon() { return object("Canvas/Bar/Icon").transform().localPosition(); }
};

// The bar fills at 0.6 per second, so a frame of 0.5 / 0.6 s adds exactly half. The frame lengths
// are passed in by hand to land on chosen fill values.
TEST_F(LoadingScreenTest, FillsAtItsRateThenFadesOutAndLeavesTheFrameAfterItIsFull) {
    ASSERT_TRUE(load("LoadingScene", loadingScreen()).empty());
    // The first frame starts the bar from empty, whatever the scene set.
    frame({}, 0.5f / 0.6f);
    // Had the bar gone on from the scene's 0.3, it would read 0.8 here.
    EXPECT_NEAR(fill(), 0.5f, 1e-5);
    EXPECT_EQ(text(), "Loading: 50%");
    // Halfway between the ends: -200 + 0.5 * 400 = 0. The y of the scene is kept, while z goes
    // from 5 to 0.
    EXPECT_NEAR(icon().x, 0, 1e-3);
    EXPECT_EQ(icon().y, 40);
    EXPECT_EQ(icon().z, 0);

    // The extra 0.01 s carries the sum to about 1.006, so the exact comparisons below show that
    // fill, text and icon stop at their ends.
    frame({}, 0.5f / 0.6f + 0.01f);
    EXPECT_EQ(fill(), 1);
    EXPECT_EQ(text(), "Loading: 100%");
    EXPECT_EQ(icon().x, 200);
    // In the frame that fills the bar nothing leaves yet: the fader still clears, and the one load
    // on record is that of the loading screen itself.
    EXPECT_EQ(ScreenFader::instance->FadingDirection, ScreenFader::kFadeIn);
    EXPECT_TRUE(events("scene.load").size() == 1);

    frame();  // the frame after the bar became full asks for the next scene
    EXPECT_EQ(ScreenFader::instance->FadingDirection, ScreenFader::kFadeOut);
    EXPECT_TRUE(component<LoadingScene>("Screen").barFilled);
    EXPECT_EQ(scene(), "LoadingScene");
    // The request does not change the scene within its own frame, so the test has to step on
    // before it looks for the menu.
    frames(2);
    EXPECT_EQ(scene(), "1.MainScene");
}

TEST_F(LoadingScreenTest, WithoutAnIconOnlyTheBarAndTheTextChange) {
    ASSERT_TRUE(load("LoadingScene", loadingScreen(false)).empty());
    // Taken before any frame runs, so an exact match afterwards proves that a null iconToMove
    // leaves the icon untouched, z included.
    const engine::Vec3 before = icon();
    frame({}, 0.25f);
    // 0.25 s at 0.6 per second is 0.15.
    EXPECT_NEAR(fill(), 0.15f, 1e-5);
    EXPECT_EQ(text(), "Loading: 15%");
    EXPECT_EQ(icon(), before);
}

// Only entry 0 of the table is in the build list (and 1, the map, which the
// town lists under the same name); the farm names lead nowhere, as does any
// number outside the table: the bar fills, the screen fades out and stays.
TEST_F(LoadingScreenTest, LeadsToTheTableEntryOfSceneNumber) {
    const struct {
        int sceneNumber;
        const char* leadsTo;
    } cases[] = {{0, "1.MainScene"},  {1, "2.SelectionScene"}, {2, "LoadingScene"},
                 {7, "LoadingScene"}, {8, "LoadingScene"},     {-1, "LoadingScene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sceneNumber);
        // The number is static and outlives a scene change, which is how a caller hands it to the
        // loading screen. It is set before the load so that the screen finds it from its first
        // frame.
        LoadingScene::SceneNumber = c.sceneNumber;
        ASSERT_TRUE(load("LoadingScene", loadingScreen()).empty());
        // Filling takes 1 / 0.6 = 1.67 s and covering the screen 1 / 0.8 = 1.25 s, about 2.9 s
        // together, so after 4 s a screen that stays has finished both.
        run(4);
        EXPECT_EQ(scene(), c.leadsTo);
        // The fader belongs to the loading scene, so it is only looked at where that scene is
        // still the current one.
        if (std::string(c.leadsTo) == "LoadingScene") {
            EXPECT_EQ(ScreenFader::instance->FadingDirection, ScreenFader::kFadeOut);
            EXPECT_EQ(ScreenFader::instance->a, 1);
        }
    }
}

// The number is there as soon as the call returns, but the loading screen itself only opens in the
// frames after it.
TEST_F(LoadingScreenTest, LoadSceneSetsTheNumberAndOpensTheLoadingScreen) {
    ASSERT_TRUE(load("1.MainScene", R"({"objects": []})").empty());
    LoadingScene::LoadScene(world, 1);
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    frames(2);
    EXPECT_EQ(scene(), "LoadingScene");
}

TEST_F(LoadingScreenTest, AScreenWithoutAFaderIsRefusedNamingTheFader) {
    const engine::LoadErrors errors = load("LoadingScene", loadingScreen(true, false));
    ASSERT_EQ(errors.size(), 1u);
    // The one message must name the scene's file, the component that needs something and the
    // component it needs, so that whoever edits the scene can find the place.
    EXPECT_THAT(errors[0], HasSubstr("scenes/LoadingScene.json"));
    EXPECT_THAT(errors[0], HasSubstr("\"LoadingScene\""));
    EXPECT_THAT(errors[0], HasSubstr("no \"ScreenFader\""));
}

// Odd turns go to the mediated network and even ones to the engine's, except that the fifth goes
// to video.
TEST_F(LoadingScreenTest, TheAdRotationGivesEveryFifthTurnToTheVideoNetwork) {
    const char* turns[] = {"mediated audience network", "engine ad network",
                           "mediated audience network", "engine ad network", "video ad network"};
    for (int i = 0; i < 5; ++i) {
        LoadingScene::showRandomAd(world);
        // The log numbers turns from 1 while the loop counts from 0. Each line must appear exactly
        // once, so a repeated or skipped turn fails.
        EXPECT_EQ(
            logged("Loading screen ad " + std::to_string(i + 1) + ": the " + turns[i] + "'s turn"),
            1);
    }
    // The counter still reads 5 after the fifth turn; it does not start over there.
    EXPECT_EQ(LoadingScene::AdCount, 5);
}

// --- the fader ---------------------------------------------------------------

TEST_F(LoadingScreenTest, TheFaderClearsPerOverlayDrawAndCoversAgainWhenTurned) {
    ASSERT_TRUE(load("LivingRoom", R"({"objects": [{"name": "Fader", "components": [
        {"type": "ScreenFader", "fields": {"FadingTexture": "black"}}]}]})")
                    .empty());
    frame();
    // One draw per frame, covering the whole 1200 by 800 screen. The later checks read the same
    // entry again for the newest alpha.
    ASSERT_EQ(overlay.size(), 1u);
    EXPECT_EQ(overlay[0].depth, -1000);
    EXPECT_EQ(overlay[0].rect, (engine::ScreenRect{0, 0, 1200, 800}));
    EXPECT_EQ(overlay[0].sprite->name, "black");
    // The cover starts opaque and loses 0.8 per second, so a single frame takes off 0.8 * kDt.
    EXPECT_FLOAT_EQ(overlay[0].color.a, 1 - 0.8f * kDt);
    run(1.25);
    EXPECT_EQ(overlay[0].color.a, 0);  // clear after 1 / 0.8 s, and kept at 0

    // Turning the direction does not reset the alpha: it climbs from 0, reaching 0.5 * 0.8 = 0.4
    // after half a second.
    component<ScreenFader>("Fader").sceneLoaded(ScreenFader::kFadeOut);
    run(0.5);
    EXPECT_NEAR(overlay[0].color.a, 0.4f, 1e-5);
    // Two more seconds would bring it to 2.0, but it is held at 1.
    run(2);
    EXPECT_EQ(overlay[0].color.a, 1);
}

TEST_F(LoadingScreenTest, AFaderWithoutATextureIsRefused) {
    const engine::LoadErrors errors =
        load("LivingRoom", R"({"objects": [{"name": "Fader", "components": [
        {"type": "ScreenFader"}]}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("field \"FadingTexture\": is empty"));
}

// --- the loading splash ---------------------------------------------------------

TEST_F(LoadingScreenTest, TheSplashEndsWithAnInterstitialThenTheMap) {
    ASSERT_TRUE(load("LoadingSplash", R"({"objects": [
      {"name": "Splash", "components": [
        {"type": "Animator", "fields": {"clips": ["splash"], "defaultState": "splash"}},
        {"type": "Loading"}]}]})")
                    .empty());
    // The two runs bracket the end of the clip, which falls between 1.9 s and 2.1 s. No ad may
    // appear before it.
    run(1.9);
    EXPECT_EQ(scene(), "LoadingSplash");
    EXPECT_TRUE(events("ad").empty());
    run(0.2);
    EXPECT_EQ(scene(), "2.SelectionScene");
    std::vector<std::string> ads = events("ad");
    ASSERT_GE(ads.size(), 2u);
    // Read from the end, so that earlier ad events do not matter: the interstitial is shown first
    // and the next one is requested after it.
    EXPECT_EQ(ads[ads.size() - 2], "mediation.showInterstitial audience");
    EXPECT_THAT(ads.back(), HasSubstr("mediation.loadInterstitial"));
}

// The splash leaves only when its animation calls loadingEnd. The curtain clip makes no such call,
// so the scene is turned down at load instead of staying on the splash forever.
TEST_F(LoadingScreenTest, ASplashWhoseAnimationNeverEndsIsRefused) {
    const engine::LoadErrors errors = load("LoadingSplash", R"({"objects": [
      {"name": "Splash", "components": [
        {"type": "Animator", "fields": {"clips": ["curtain-open"]}}, {"type": "Loading"}]}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("calls loadingEnd"));
}

}  // namespace
}  // namespace lantern::testing
