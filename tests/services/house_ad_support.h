// Test support for the house ad: a loopback house-ad server whose answers
// each test scripts, and a minimal rocket-station canvas with the dialog.
#pragma once

#include <httplib.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/house_ad_listener.h"
#include "services/show_image.h"

namespace lantern::testing {

inline const std::string kPicture = "/zobra-ads/api/getAdImg";
inline const std::string kLink = "/zobra-ads/api/getAdPs";
inline const std::string kStatus = "/zobra-ads/api/getAdStatus";

inline std::string encodePng(int width, int height) {
    std::vector<unsigned char> px(static_cast<std::size_t>(width * height * 4), 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &out, width, height, 4, px.data(), width * 4);
    return out;
}

// A PNG signature and header that claims `side` x `side` pixels; no pixels.
inline std::string pngHeaderClaiming(unsigned side) {
    std::string h("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int copy = 0; copy < 2; ++copy)
        for (int shift = 24; shift >= 0; shift -= 8)
            h += static_cast<char>((side >> shift) & 0xff);
    h += std::string("\x08\0\0\0\0\0\0\0\0", 9);
    return h;
}

class HouseAdServer {
  public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    HouseAdServer() {
        server_.Get(R"(/zobra-ads/api/\w+)",
                    [this](const httplib::Request& q, httplib::Response& r) {
                        Answer answer;
                        {
                            std::lock_guard lock(mutex_);
                            requests_.push_back(q.method + " " + q.target);
                            auto it = answers_.find(q.path);
                            if (it != answers_.end())
                                answer = it->second;
                        }
                        if (answer)
                            answer(q, r);
                        else
                            r.status = 404;
                    });
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HouseAdServer() {
        release();
        server_.stop();
        thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& path, Answer a) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(a);
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Lets every stalled answer go.
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }

    static Answer body(std::string text, int status = 200) {
        return [text, status](const httplib::Request&, httplib::Response& r) {
            r.status = status;
            r.set_content(text, "text/plain");
        };
    }
    static Answer redirectLoop() {
        return [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); };
    }
    // Answers `text` only once release() is called.
    Answer stalled(std::string text) {
        return [this, text](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return released_; });
            r.set_content(text, "application/octet-stream");
        };
    }
    // One byte every 50 ms for three seconds, unless released.
    Answer dripFed() {
        return [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider(
                "text/plain", [this](std::size_t, httplib::DataSink& sink) {
                    for (int i = 0; i < 60; ++i) {
                        {
                            std::lock_guard lock(mutex_);
                            if (released_)
                                break;
                        }
                        if (!sink.write("t", 1))
                            return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                    sink.done();
                    return true;
                });
        };
    }

  private:
    httplib::Server server_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    int port_ = 0;
    std::thread thread_;
};

// Steps `world` at a fixed delta until `done` holds, sleeping a little
// between frames so the transfers can move; false after ten seconds.
inline bool stepUntil(engine::World& world, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        engine::FrameInput in;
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
    s.backdrop->color = {0, 0, 0, 0};
    s.dialog = &w.createObject("Dialog", &canvas.transform());
    s.dialog->transform().setLocalPosition(ShowImage::kHiddenPosition);
    s.dialog->addComponent<engine::Image>().size = {800, 500};
    s.offer = &w.createObject("House Ad").addComponent<ShowImage>();
    s.offer->imageToDisplay = *s.dialog;
    s.offer->blackTexture = *s.backdrop;
    s.offer->storeWebAddress = "https://store.example";
    return s;
}

}  // namespace lantern::testing
