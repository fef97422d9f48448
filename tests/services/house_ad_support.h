// Test support for the house ad: a loopback house-ad server whose answers
// each test scripts, and a minimal rocket-station canvas with the dialog.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/house_ad_listener.h"
#include "services/show_image.h"
#include "test_pictures.h"

namespace lantern::testing {

// Scripts are looked up by exact path, so a key must match the request's path character for
// character or the server answers 404.
inline const std::string kPicture = "/zobra-ads/api/getAdImg";
inline const std::string kLink = "/zobra-ads/api/getAdPs";
inline const std::string kStatus = "/zobra-ads/api/getAdStatus";

inline std::string encodePng(int width, int height) {
    // Sets all four channels of each pixel to 200, so a 2 x 3 picture is made from 24 equal bytes.
    return engine::testing::encodePng(
        width, height, 4,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200));
}

// A PNG signature and header that claims `side` x `side` pixels; no pixels.
inline std::string pngHeaderClaiming(unsigned side) {
    return engine::testing::pngHeaderClaiming(side, side);
}

// Maps request paths to scripted answers and sends 404 for the rest. Tests may change scripts
// while requests are being handled: mutex_ guards the map, and released_ is atomic because waiting
// answers poll it without the lock.
class HouseAdServer {
  public:
    using Connection = engine::testing::LoopbackConnection;
    using Answer = std::function<void(Connection&)>;

    HouseAdServer()
        : server_([this](const engine::testing::LoopbackRequest& q, Connection& c) {
              // Copied out under the lock and run after it is released. A stalled answer would
              // otherwise hold the mutex and block both answer() and other requests.
              Answer answer;
              {
                  std::lock_guard lock(mutex_);
                  if (auto it = answers_.find(q.path); it != answers_.end())
                      answer = it->second;
              }
              // Comes before the scripted answers, so a script set for this path has no effect. It
              // redirects to itself, so a client that follows it gets no further.
              if (q.path == "/loop")
                  c.send(engine::testing::redirectAnswer(302, "/loop"));
              else if (answer)
                  answer(c);
              else
                  c.send(engine::testing::httpAnswer(404, ""));
          }) {}
    // Runs before the members are destroyed, so a handler still waiting in stalled() or dripFed()
    // is let go first.
    ~HouseAdServer() { release(); }

    std::string base() const { return server_.base(); }
    void answer(const std::string& path, Answer a) {
        std::lock_guard lock(mutex_);
        // Replaces an earlier script for the path. A request already being answered goes on with
        // its own copy.
        answers_[path] = std::move(a);
    }
    std::vector<std::string> requests() const { return server_.requests(); }
    // Lets every stalled answer go.
    void release() { released_ = true; }

    static Answer body(std::string text, int status = 200) {
        return [text, status](Connection& c) { c.send(engine::testing::httpAnswer(status, text)); };
    }
    static Answer redirectLoop() {
        // The first hop leads from the scripted path to /loop, which then keeps redirecting to
        // itself.
        return [](Connection& c) { c.send(engine::testing::redirectAnswer(302, "/loop")); };
    }
    // Answers `text` only once release() is called.
    Answer stalled(std::string text) {
        return [this, text](Connection& c) {
            while (!released_)
                if (!c.pause(std::chrono::milliseconds(5)))
                    return;
            c.send(engine::testing::httpAnswer(200, text));
        };
    }
    // One byte every 50 ms for three seconds, unless released.
    Answer dripFed() {
        return [this](Connection& c) {
            if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                return;
            // Each send is one complete chunk of a single byte, and 60 of them at 50 ms make the
            // three seconds.
            for (int i = 0; i < 60 && !released_; ++i)
                if (!c.send("1\r\nt\r\n") || !c.pause(std::chrono::milliseconds(50)))
                    return;
            // The zero-length chunk ends the body properly, so a released transfer completes with
            // a short body instead of breaking off.
            c.send("0\r\n\r\n");
        };
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::atomic<bool> released_{false};
    // Declared last, so it is built after the state its handler uses and destroyed before it.
    engine::testing::LoopbackServer server_;
};

// Steps `world` at a fixed delta until `done` holds, sleeping a little
// between frames so the transfers can move; false after ten seconds.
inline bool stepUntil(engine::World& world, const std::function<bool()>& done) {
    // A steady clock keeps the limit unaffected by changes to the system time. done is tested
    // before the limit and before the first step, so a condition that already holds costs no
    // frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        engine::FrameInput in;
        // Game time moves 1/60 s a step however long the step really takes, so it does not follow
        // the real time of the transfers.
        in.deltaTime = 1.0f / 60;
        world.step(in);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Stands in for the rocket station on the main camera.
class AfterAdProbe : public engine::Component, public HouseAdListener {
  public:
    void afterAd() override { ++calls; }
    int calls = 0;
};

// Points to objects owned by the world, so the pointers are valid only while that world and those
// objects exist.
struct DialogScene {
    ShowImage* offer = nullptr;
    engine::GameObject* dialog = nullptr;
    engine::Image* backdrop = nullptr;
    AfterAdProbe* probe = nullptr;
};

inline DialogScene buildDialogScene(engine::World& w) {
    DialogScene s;
    engine::GameObject& camera = w.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    s.probe = &camera.addComponent<AfterAdProbe>();
    engine::GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& back = w.createObject("Backdrop", &canvas.transform());
    back.transform().setLocalPosition({600, 400, 0});
    s.backdrop = &back.addComponent<engine::Image>();
    s.backdrop->size = {1200, 800};
    // Starts fully transparent, so a later change of alpha shows that the backdrop was faded in.
    s.backdrop->color = {0, 0, 0, 0};
    s.dialog = &w.createObject("Dialog", &canvas.transform());
    s.dialog->transform().setLocalPosition(ShowImage::kHiddenPosition);
    s.dialog->addComponent<engine::Image>().size = {800, 500};
    s.offer = &w.createObject("House Ad").addComponent<ShowImage>();
    // Set after addComponent has returned. No frame is stepped in this function, so the references
    // are in place before the first update.
    s.offer->imageToDisplay = *s.dialog;
    s.offer->blackTexture = *s.backdrop;
    s.offer->storeWebAddress = "https://store.example";
    return s;
}

}  // namespace lantern::testing
