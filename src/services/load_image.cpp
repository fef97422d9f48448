/*
 * Requests the house ad's picture, link and status from one server address and stores successful
 * answers in GameManager, where they outlast the scene. The three requests are independent:
 * answers may come in any order, and one failure does not stop the others. Each callback finds the
 * component again, clears its request id, logs and returns on failure, and otherwise stores the
 * answer. A nonzero id therefore marks a request still running, which onDestroy() cancels.
 */
#include "services/load_image.h"

#include <algorithm>
#include <cmath>

#include "platform/app/app_services.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"
#include "services/analytics.h"
#include "services/game_manager.h"

namespace lantern {
namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned. The comparison is case-sensitive.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::string LoadImage::addressOf(const std::string& base, const char* path) {
    if (!startsWith(base, "http://") && !startsWith(base, "https://"))
        return {};
    std::string b = base;
    // The paths bring their own leading slash, so a base ending in "//" loses both of its own.
    while (!b.empty() && b.back() == '/')
        b.pop_back();
    return b + path;
}

engine::WebLimits LoadImage::limits(std::size_t cap) const {
    // A scene may tune the waits, but never into no limit at all.
    const auto within = [](float v, float fallback, float most) {
        // With fallback 3 and most 10, the values 0, -1, NaN and infinity give 3, 0.5 stays 0.5,
        // and 60 becomes 10. Infinity is tested before the minimum is taken, so it means the
        // default and not the longest wait.
        return std::isfinite(v) && v > 0 ? std::min(v, most) : fallback;
    };
    engine::WebLimits l;
    l.connectTimeoutSeconds = within(connectTimeoutSeconds, 3, kLongestWaitSeconds);
    l.deadlineSeconds = within(deadlineSeconds, 5, kLongestWaitSeconds);
    l.maxRedirects = 3;
    l.maxBodyBytes = cap;
    return l;
}

void LoadImage::start() {
    const bool reachable = world().app().internetReachable();
    // An empty path turns addressOf() into a plain validity test. Only a bad address is logged;
    // without a connection nothing is requested and nothing is written.
    if (reachable && addressOf(serverBaseUrl, "").empty())
        world().log("house ad: no usable server address (\"" + engine::printable(serverBaseUrl) +
                    "\"); nothing requested");
    else if (reachable) {
        requestPicture(serverBaseUrl);
        requestLink(serverBaseUrl);
        requestStatus(serverBaseUrl);
    }
    // Runs in every case, including offline or with an unusable address.
    Analytics::init(world());
}

void LoadImage::onDestroy() {
    // Answers that arrive after the scene is gone have nobody to go to.
    for (engine::WebRequestId id : {Link, linkRequest_, statusRequest_})
        if (id != 0)
            world().app().web().cancel(id);
}

void LoadImage::requestPicture(const std::string& base) {
    WebUrl = addressOf(base, kPicturePath);
    // A blank stand-in until the picture arrives; only a decoded picture
    // replaces the global one.
    auto blank = std::make_shared<Texture>();
    // 4 x 4 pixels of four bytes each make 64 zero bytes, a fully transparent picture.
    blank->width = 4;
    blank->height = 4;
    blank->rgba.assign(4 * 4 * 4, 0);
    tex = std::move(blank);
    // The callback holds this reference instead of a plain pointer, because the answer may come
    // after the component is gone.
    engine::Ref<LoadImage> self(this);
    // The body cap and the side limit bound different things. A body within 2 MiB may still unpack
    // to many more pixels; 2048 x 2048 at four bytes each is 16 MiB.
    engine::WebLimits picture = limits(kPictureCap);
    picture.decodeImage = true;
    picture.maxImageWidth = kLargestPictureSide;
    picture.maxImageHeight = kLargestPictureSide;
    Link = world().app().web().get(WebUrl, picture, [self](const engine::WebResponse& r) {
        LoadImage* me = self.get();
        if (!me || me->destroyed())
            return;
        me->Link = 0;
        engine::World& w = me->world();
        // This covers the transfer only. An answer can arrive in full and still hold no usable
        // picture, which is tested separately below.
        if (!r.ok) {
            w.log("house ad: picture request failed: " + engine::printable(r.error));
            return;
        }
        // Decoded by the client off the main thread; this frame only
        // takes the pixels.
        if (!r.picture) {
            w.log("house ad: picture refused: " + engine::printable(r.imageError.empty()
                                                                        ? "no picture in the answer"
                                                                        : r.imageError));
            return;
        }
        // Both places share the same pixels without a copy, and GameManager's share keeps them
        // alive after this component is gone.
        me->tex = r.picture;
        GameManager::Instance().texture = r.picture;
        Analytics::LogEvent(w, "Image is Loaded", "Image is Loaded", 1);
    });
}

void LoadImage::requestLink(const std::string& base) {
    engine::Ref<LoadImage> self(this);
    linkRequest_ = world().app().web().get(
        addressOf(base, kLinkPath), limits(kTextCap), [self](const engine::WebResponse& r) {
            LoadImage* me = self.get();
            if (!me || me->destroyed())
                return;
            me->linkRequest_ = 0;
            engine::World& w = me->world();
            if (!r.ok) {
                w.log("house ad: link request failed: " + engine::printable(r.error));
                return;
            }
            // Kept and reported exactly as sent; the dialog decides on its
            // checked form (ShowImage::checkedLink).
            GameManager::Instance().link = r.body;
            w.log(engine::printable(r.body));
            // The body becomes the middle part of the event id: an answer of "abc" is reported as
            // "The Game Link is :abc:1".
            Analytics::LogEvent(w, "The Game Link is ", r.body, 1);
            w.log("The Game Link is" + engine::printable(r.body));
        });
}

void LoadImage::requestStatus(const std::string& base) {
    engine::Ref<LoadImage> self(this);
    statusRequest_ = world().app().web().get(
        addressOf(base, kStatusPath), limits(kTextCap), [self](const engine::WebResponse& r) {
            LoadImage* me = self.get();
            if (!me || me->destroyed())
                return;
            me->statusRequest_ = 0;
            engine::World& w = me->world();
            if (!r.ok) {
                w.log("house ad: status request failed: " + engine::printable(r.error));
                return;
            }
            w.log(engine::printable(r.body));
            // Stored as text without interpreting it. An empty but successful answer also replaces
            // the previous status, and unlike the other two requests this one reports no analytics
            // event.
            GameManager::Instance().boolyesno = r.body;
        });
}

}  // namespace lantern
