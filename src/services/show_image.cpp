/*
 * Decides whether a house ad may be shown, slides its dialog in, and gets the player past it. When
 * the ad is refused, a video is asked for and control goes to the listener on the main camera
 * straight away; when it is shown, that handover waits for one of the two buttons. `open_` spans
 * the time from the decision to the button press, while `froze_` is true only between the end of
 * the slide-in and the release of game time. They are kept apart because the dialog can be closed,
 * or the scene left, before the slide has finished.
 */
#include "services/show_image.h"

#include "platform/anim/tween_manager.h"
#include "platform/app/app_services.h"
#include "platform/app/url_opener.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "services/analytics.h"
#include "services/game_manager.h"
#include "services/house_ad_listener.h"
#include "services/kavo_ads_manager.h"

namespace lantern {
namespace {

// Both callbacks hold a handle, not a pointer, so a fade that outlasts its image reads a default
// colour and writes nothing.
engine::TweenHandle fadeTo(engine::World& world, engine::Image& image, engine::Color to) {
    engine::Ref<engine::Image> ref(image);
    return world.tweens().colorTween(
        image, [ref] { return ref ? ref->color : engine::Color{}; }, to, ShowImage::kFadeSeconds,
        [ref](engine::Color c) {
            if (engine::Image* i = ref.get())
                i->color = c;
        });
}

}  // namespace

// Only line breaks at the end are removed, so "abc\r\n" becomes "abc", while a break inside the
// text stays and goes on to the URL check.
std::optional<std::string> ShowImage::checkedLink(const std::string& sent, std::string* whyNot) {
    std::string link = sent;
    while (!link.empty() && (link.back() == '\n' || link.back() == '\r'))
        link.pop_back();
    if (!engine::isOpenableUrl(link, whyNot))
        return std::nullopt;
    return link;
}

void ShowImage::showimage() {
    // kStoreDetailsPath begins with a slash, so storeWebAddress must not end in one, or the
    // comparison with the server's link below would not match.
    mygamelink = storeWebAddress + kStoreDetailsPath + world().app().packageIdentifier();
    world().log("inside the function" + mygamelink);
    const GameManager& gm = GameManager::Instance();
    std::string why;
    const auto link = gm.link.empty() ? std::nullopt : checkedLink(gm.link, &why);
    if (!gm.link.empty() && !link)
        world().log("house ad: link refused (" + why + "): " + engine::printable(gm.link));
    // The answer must be exactly "true"; "True", or "true" followed by a line break, counts as no.
    // The link is compared after trimming, so a trailing line break cannot hide that it is this
    // app's own page.
    const bool allowed =
        gm.boolyesno == "true" && link && gm.texture != nullptr && *link != mygamelink;
    engine::GameObject* dialog = imageToDisplay.get();
    engine::Image* picture = dialog ? dialog->getComponent<engine::Image>() : nullptr;
    if (allowed && !picture)
        world().log("house ad: imageToDisplay has no Image; offering the video instead");
    if (allowed && picture) {
        picture->sprite = spriteFromTexture(gm.texture, {0, 0});
        present();
        return;
    }
    KavoAdsManager::ShowEngineVideoAd(world());
    Analytics::LogEvent(world(), "Ad is not come", "Ad is not come", 1);
    afterAd();
}

void ShowImage::present() {
    open_ = true;
    if (engine::Image* back = blackTexture.get())
        fadeIn_ = fadeTo(world(), *back, kDimmed);
    engine::Ref<ShowImage> self(this);
    // The slide ends after 0.2 + 0.7 = 0.9 seconds and the fade takes 1, so the fade is still
    // running when the completion stops game time.
    slideIn_ =
        world()
            .tweens()
            .localMoveX(imageToDisplay->transform(), 0, kSlideSeconds)
            .setDelay(kSlideDelay)
            .setEase(engine::Ease::OutBack)
            .setOnComplete([self] {
                ShowImage* me = self.get();
                if (!me || me->destroyed() || !me->open_)
                    return;
                Analytics::LogEvent(me->world(), "The People Who see Ad", "Dialog Appearance", 1);
                // Game time stops here, so the backdrop would stay a
                // step short of its shade: finish it now.
                me->fadeIn_.kill();
                if (engine::Image* back = me->blackTexture.get())
                    back->color = kDimmed;
                me->world().time().setTimeScale(0);
                me->froze_ = true;
            });
}

void ShowImage::crossbutton() {
    close(false);
}

void ShowImage::adLinkbutton() {
    close(true);
}

void ShowImage::close(bool install) {
    // A second press while the dialog slides out (or a press when none was
    // shown) must not reopen links or start the station twice.
    if (!open_)
        return;
    open_ = false;
    // Closed before it finished sliding in: its completion would freeze the
    // game again after this close.
    slideIn_.kill();
    fadeIn_.kill();
    // Time must run again before the tweens below start, since they move on game time.
    world().time().setTimeScale(1);
    froze_ = false;
    if (install)
        Analytics::LogEvent(world(), "The People Who Press Install Button", "Cross Button Press",
                            1);
    else
        Analytics::LogEvent(world(), "The People Who Press Cross Button", "Cross Button Press", 1);
    if (engine::Image* back = blackTexture.get())
        fadeTo(world(), *back, kClear);
    if (engine::GameObject* dialog = imageToDisplay.get())
        world()
            .tweens()
            .localMove(dialog->transform(), kHiddenPosition, kSlideSeconds)
            .setDelay(kSlideDelay)
            .setEase(engine::Ease::OutBack);
    if (install) {
        const std::string& sent = GameManager::Instance().link;
        world().app().openUrl(checkedLink(sent, nullptr).value_or(sent));
    }
    afterAd();
}

// A missing camera and a camera without a listener end the same way, with a log line and no
// handover.
void ShowImage::afterAd() {
    engine::Camera* camera = world().render().mainCamera();
    HouseAdListener* listener =
        camera ? camera->gameObject().getComponent<HouseAdListener>() : nullptr;
    if (!listener) {
        world().log("house ad: no listener on the main camera to hand over to");
        return;
    }
    listener->afterAd();
}

void ShowImage::onDestroy() {
    // Leaving the scene with the dialog up must not leave the next one frozen.
    if (froze_)
        world().time().setTimeScale(1);
    froze_ = false;
}

}  // namespace lantern
