// The house-ad dialog of the rocket station: decides once, when the station
// opens, whether the server's answers allow it; slides it in over a darkened
// backdrop and freezes the game behind it; the close and install buttons
// slide it out, unfreeze the game and hand over to the station.
#pragma once

#include <optional>
#include <string>

#include "platform/anim/tween.h"
#include "platform/base/math.h"
#include "platform/scene/handle.h"
#include "platform/ui/ui_widgets.h"

namespace lantern {

class ShowImage : public engine::Component {
  public:
    static constexpr float kSlideSeconds = 0.7f;
    static constexpr float kSlideDelay = 0.2f;
    static constexpr float kFadeSeconds = 1;
    static constexpr engine::Color kDimmed{0, 0, 0, 0.5f};
    static constexpr engine::Color kClear{0, 0, 0, 0};
    static constexpr engine::Vec3 kHiddenPosition{-11112.95f, -1.66f, 1};
    static constexpr const char* kStoreDetailsPath = "/store/apps/details?id=";

    engine::Ref<engine::GameObject> imageToDisplay;  // the dialog, with an Image
    engine::Ref<engine::Image> blackTexture;         // full-screen backdrop
    // Scheme and host of the store's web pages, as the server's links write
    // them; this app's own page is never promoted to itself.
    std::string storeWebAddress;

    std::string mygamelink;

    // The link the dialog acts on. GameManager keeps the server's answer as
    // sent; showing the dialog and opening the link go by this form of it:
    // trailing line breaks dropped (a text answer often ends in one), and
    // nothing the system may not open (isOpenableUrl: file:, javascript:,
    // user information before the host, control bytes). Empty, with the
    // reason in *whyNot when given, when there is no such link.
    static std::optional<std::string> checkedLink(const std::string& sent, std::string* whyNot);

    void showimage();
    void crossbutton();
    void adLinkbutton();

    // From the decision until a button closes it.
    bool dialogOpen() const { return open_; }

    void onDestroy() override;

  private:
    void present();
    void close(bool install);
    void afterAd();

    bool open_ = false;
    bool froze_ = false;
    engine::TweenHandle slideIn_;
    engine::TweenHandle fadeIn_;
};

}  // namespace lantern
