// The house-ad dialog's timing, freezing and buttons, with the answers put
// straight into the game state.
#include "services/show_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "house_ad_support.h"
#include "platform/app/app_services.h"
#include "platform/backend/headless/recording_url_opener.h"
#include "services/game_manager.h"
#include "services/service_types.h"

namespace lantern {
namespace {

using ::testing::ElementsAre;
using namespace lantern::testing;

constexpr float kDt = 1.0f / 20;

std::vector<std::string> texts(engine::World& w, const char* kind) {
    std::vector<std::string> out;
    for (auto& e : w.events().ofKind(kind))
        out.push_back(e.text);
    return out;
}

// The game state starts with everything a dialog needs: a picture, a link to another app and an
// exact "true". Each test then spoils or uses one part of it. No web client takes part.
class ShowImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetServiceClassWideState();
        GameManager& gm = GameManager::Instance();
        auto picture = std::make_shared<Texture>();
        picture->width = 640;
        picture->height = 480;
        picture->rgba.assign(640u * 480 * 4, 255);
        gm.texture = picture;
        gm.link = "https://example.test/other-app";
        gm.boolyesno = "true";
        scene = buildDialogScene(world);
    }
    void TearDown() override { resetServiceClassWideState(); }

    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. The float step is slightly above 0.05, so 0.65
        // divided by it is just under 13 and would otherwise be cut to 12.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) {
            engine::FrameInput in;
            in.deltaTime = kDt;
            world.step(in);
        }
    }
    float dialogX() const { return scene.dialog->transform().localPosition().x; }

    engine::World world;
    DialogScene scene;
};

TEST_F(ShowImageTest, SlidesInOverTheDimmedBackdropAndFreezesTheGame) {
    scene.offer->showimage();
    // The app's own store page is logged first, whatever the downloaded link says.
    EXPECT_EQ(texts(world, "log").front(),
              "inside the functionhttps://store.example/store/apps/details?id=" +
                  std::string(engine::AppServices::kDefaultPackage));
    auto sprite = scene.dialog->getComponent<engine::Image>()->sprite;
    ASSERT_NE(sprite, nullptr);
    // 100 pixels make one world unit, so 640 x 480 becomes 6.4 x 4.8.
    EXPECT_EQ(sprite->size, (engine::Vec2{6.4f, 4.8f}));
    EXPECT_EQ(sprite->pivot, (engine::Vec2{0, 0}));
    EXPECT_EQ(sprite->pixels.get(), &GameManager::Instance().texture->rgba);
    EXPECT_EQ(sprite->pixelWidth, 640);
    EXPECT_EQ(sprite->pixelHeight, 480);

    // Four frames in, the dialog has not left its hidden place: a short delay comes before the
    // slide.
    run(0.2);
    EXPECT_FLOAT_EQ(dialogX(), ShowImage::kHiddenPosition.x);  // still waiting
    run(0.65);
    EXPECT_GT(dialogX(), 0);  // out-back overshoots before it settles
    // Game time still runs during the slide. Stopping it earlier would be wrong here, as the
    // freeze belongs to the dialog's arrival 0.9 s after the call.
    EXPECT_EQ(world.time().timeScale(), 1);
    run(0.05);
    EXPECT_FLOAT_EQ(dialogX(), 0);
    EXPECT_EQ(world.time().timeScale(), 0);
    EXPECT_EQ(scene.backdrop->color, ShowImage::kDimmed);
    // Reported on arrival and not when showimage() is called, so a dialog closed on its way in is
    // not counted as seen.
    EXPECT_THAT(texts(world, "analytics"),
                ElementsAre("design The People Who see Ad:Dialog Appearance:1"));
    EXPECT_EQ(scene.probe->calls, 0);

    // Frozen: nothing moves however long the child looks.
    run(5);
    EXPECT_FLOAT_EQ(dialogX(), 0);
    EXPECT_EQ(scene.backdrop->color, ShowImage::kDimmed);
}

TEST_F(ShowImageTest, PictureWhosePixelsDoNotFillItsSizeShowsTheStandIn) {
    auto odd = std::make_shared<Texture>();
    odd->width = 640;
    odd->height = 480;
    odd->rgba.assign(16, 255);
    GameManager::Instance().texture = odd;
    scene.offer->showimage();
    auto sprite = scene.dialog->getComponent<engine::Image>()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pixels, nullptr);
    EXPECT_FALSE(sprite->shapes.empty());
    EXPECT_EQ(sprite->size, (engine::Vec2{6.4f, 4.8f}));
}

TEST_F(ShowImageTest, CloseAndInstallUnfreezeSlideOutAndHandOver) {
    // Both rounds use the same scene, which also shows that the dialog can be opened again after
    // it was closed.
    for (bool install : {false, true}) {
        SCOPED_TRACE(install ? "install" : "close");
        world.events().clear();
        scene.probe->calls = 0;
        scene.offer->showimage();
        // 20 frames, past the 0.9 s at which the dialog arrives and the game freezes.
        run(1);
        ASSERT_EQ(world.time().timeScale(), 0);
        world.events().clear();
        install ? scene.offer->adLinkbutton() : scene.offer->crossbutton();
        // Checked before another frame runs: the press itself restarts time and hands play on,
        // without waiting for the slide out.
        EXPECT_EQ(world.time().timeScale(), 1);
        EXPECT_EQ(scene.probe->calls, 1);
        // The second part of the text is the same for both buttons; the first part tells them
        // apart.
        EXPECT_THAT(texts(world, "analytics"),
                    ElementsAre(install ? "design The People Who Press Install Button:Cross "
                                          "Button Press:1"
                                        : "design The People Who Press Cross Button:Cross "
                                          "Button Press:1"));
        EXPECT_EQ(texts(world, "url.open").size(), install ? 1u : 0u);
        run(1);
        // The slide out ends exactly at the hidden position, so the next opening starts from the
        // same place.
        EXPECT_EQ(scene.dialog->transform().localPosition(), ShowImage::kHiddenPosition);
        EXPECT_EQ(scene.backdrop->color, ShowImage::kClear);
        EXPECT_EQ(world.time().timeScale(), 1);
    }
}

TEST_F(ShowImageTest, PressesAfterTheFirstDoNothing) {
    scene.offer->showimage();
    run(1);
    scene.offer->adLinkbutton();
    // The dialog is still sliding out at this point, yet its buttons no longer count: no second
    // link, hand-over or report.
    scene.offer->adLinkbutton();
    scene.offer->crossbutton();
    EXPECT_EQ(scene.probe->calls, 1);
    EXPECT_EQ(texts(world, "url.open").size(), 1u);
    EXPECT_EQ(texts(world, "analytics").size(), 2u);  // appearance, one press
}

TEST_F(ShowImageTest, ClosedWhileSlidingInTheGameDoesNotFreezeLater) {
    scene.offer->showimage();
    // Ten of the 18 frames the dialog takes to arrive.
    run(0.5);
    scene.offer->crossbutton();
    // Runs well past the moment the freeze was due, so a step left over from the opening would
    // show.
    run(2);
    EXPECT_EQ(world.time().timeScale(), 1);
    EXPECT_EQ(scene.dialog->transform().localPosition(), ShowImage::kHiddenPosition);
    EXPECT_EQ(scene.backdrop->color, ShowImage::kClear);
    EXPECT_EQ(
        texts(world, "analytics"),
        std::vector<std::string>{"design The People Who Press Cross Button:Cross Button Press:1"});
}

TEST_F(ShowImageTest, LinkTheSystemMayNotOpenShowsNoDialogAndPlayGoesOn) {
    // Set after the scene was built, which works because showimage() reads the link when it is
    // called.
    GameManager::Instance().link = "javascript:alert(1)";
    scene.offer->showimage();
    EXPECT_FALSE(scene.offer->dialogOpen());
    EXPECT_EQ(scene.probe->calls, 1);
    EXPECT_THAT(texts(world, "analytics"), ElementsAre("design Ad is not come:Ad is not come:1"));
    run(1);
    // With no dialog open the install button opens nothing, and the hand-over made by the fallback
    // is not repeated.
    scene.offer->adLinkbutton();
    auto& opener = dynamic_cast<engine::RecordingUrlOpener&>(world.app().urlOpener());
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(scene.probe->calls, 1);
    EXPECT_EQ(world.time().timeScale(), 1);
}

// This app's own page is never promoted, with a line break after it or not.
TEST_F(ShowImageTest, OwnStorePageIsRecognisedInItsCheckedForm) {
    GameManager::Instance().link = "https://store.example/store/apps/details?id=" +
                                   std::string(engine::AppServices::kDefaultPackage) + "\r\n";
    scene.offer->showimage();
    EXPECT_FALSE(scene.offer->dialogOpen());
    EXPECT_EQ(scene.probe->calls, 1);
}

TEST_F(ShowImageTest, LeavingTheSceneWithTheDialogUpUnfreezesTheGame) {
    scene.offer->showimage();
    run(1);
    ASSERT_EQ(world.time().timeScale(), 0);
    // The time scale belongs to the world and outlives the scene. If the dialog did not restore it
    // on its way out, the next scene would start frozen. No frame runs before the check, so it has
    // to happen during the clearing.
    world.clearScene();
    EXPECT_EQ(world.time().timeScale(), 1);
}

}  // namespace
}  // namespace lantern
