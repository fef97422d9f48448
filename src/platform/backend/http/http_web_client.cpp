#include "platform/backend/http/http_web_client.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backend/http/http_fetch.h"
#include "platform/backend/http/image_decode.h"

namespace engine {

using http::Clock;
using http::TransferControl;

namespace {

// How often the watchdog repeats a cancel that the socket layer has not acted
// on yet (it can only break a socket once one exists).
constexpr auto kRecancelInterval = std::chrono::milliseconds(50);

struct Job {
    WebRequestId id = 0;
    WebRequest request;
    Clock::time_point deadline;
    std::shared_ptr<TransferControl> control;
};

// A request that has not been handed to its worker's end yet. `answered`
// means the watchdog already gave the caller its failure. `decoding`: the
// body arrived in time and its picture is being decoded; the deadline bounds
// the network, and the decode is bounded by the picture limits, so the
// watchdog leaves it be rather than throw a finished download away.
struct Tracked {
    Clock::time_point deadline;
    double deadlineSeconds = 0;
    std::shared_ptr<TransferControl> control;
    bool answered = false;
    bool decoding = false;
};

}  // namespace

struct HttpWebClient::State {
    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable watchdogWake;
    std::deque<Job> queue;
    std::map<WebRequestId, Tracked> tracked;
    std::unordered_map<WebRequestId, WebResponse> finished;
    WebRequestId nextId = 1;
    bool stopping = false;
    std::vector<std::thread> workers;
    std::thread watchdog;

    void workerLoop();
    void watchdogLoop();
};

void HttpWebClient::State::workerLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        workAvailable.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) {
            return;
        }
        Job job = std::move(queue.front());
        queue.pop_front();
        if (auto it = tracked.find(job.id); it == tracked.end() || it->second.answered) {
            tracked.erase(job.id);
            continue;
        }
        lock.unlock();
        WebResponse response = http::fetch(job.request, job.deadline, *job.control);
        lock.lock();
        auto it = tracked.find(job.id);
        if (it != tracked.end() && !it->second.answered && job.request.decodeImage && response.ok) {
            // Decoded here, so the frame that receives the picture only
            // takes it; a 1024 x 768 picture would cost that frame ~10 ms.
            it->second.decoding = true;
            lock.unlock();
            decodeResponsePicture(job.request, response);
            lock.lock();
            it = tracked.find(job.id);
        }
        if (it != tracked.end()) {
            if (!it->second.answered) {
                finished[job.id] = std::move(response);
            }
            tracked.erase(it);
        }
    }
}

void HttpWebClient::State::watchdogLoop() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        const auto now = Clock::now();
        std::vector<std::shared_ptr<TransferControl>> overdue;
        std::optional<Clock::time_point> wake;
        const auto wakeBy = [&](Clock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
        for (auto& [id, t] : tracked) {
            if (t.decoding) {
                continue;
            }
            if (t.deadline > now) {
                wakeBy(t.deadline);
                continue;
            }
            if (!t.answered) {
                t.answered = true;
                WebResponse r;
                r.status = t.control->lastStatus();
                r.error = http::deadlineMessage(t.deadlineSeconds);
                finished[id] = std::move(r);
            }
            overdue.push_back(t.control);
            wakeBy(now + kRecancelInterval);
        }
        if (!overdue.empty()) {
            // stop() on a client may wait for its connect() to return; poll()
            // must not wait with it, so the lock is released first.
            lock.unlock();
            for (auto& control : overdue) {
                control->cancel(TransferControl::Reason::Deadline);
            }
            lock.lock();
        }
        if (stopping) {
            break;
        }
        if (wake) {
            watchdogWake.wait_until(lock, *wake);
        } else {
            watchdogWake.wait(lock);
        }
    }
}

HttpWebClient::HttpWebClient() : HttpWebClient(Options{}) {}

HttpWebClient::HttpWebClient(Options options) : state_(std::make_unique<State>()) {
    const int count = std::max(1, options.workers);
    try {
        for (int i = 0; i < count; ++i) {
            state_->workers.emplace_back([s = state_.get()] { s->workerLoop(); });
        }
        state_->watchdog = std::thread([s = state_.get()] { s->watchdogLoop(); });
    } catch (...) {
        // A thread that did start must be joined, or its std::thread ends the
        // process when it is destroyed.
        {
            std::lock_guard lock(state_->mutex);
            state_->stopping = true;
        }
        state_->workAvailable.notify_all();
        for (auto& worker : state_->workers) {
            worker.join();
        }
        throw;
    }
}

HttpWebClient::~HttpWebClient() {
    std::vector<std::shared_ptr<TransferControl>> running;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        for (auto& [id, t] : state_->tracked) {
            running.push_back(t.control);
        }
    }
    state_->workAvailable.notify_all();
    state_->watchdogWake.notify_all();
    for (auto& control : running) {
        control->cancel(TransferControl::Reason::Shutdown);
    }
    for (auto& worker : state_->workers) {
        worker.join();
    }
    state_->watchdog.join();
}

WebRequestId HttpWebClient::start(const WebRequest& request) {
    std::string error;
    const bool valid = http::validLimits(request, &error);
    std::lock_guard lock(state_->mutex);
    const WebRequestId id = state_->nextId++;
    if (!valid) {
        WebResponse r;
        r.error = error;
        state_->finished[id] = std::move(r);
        return id;
    }
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(request.deadlineSeconds));
    auto control = std::make_shared<TransferControl>();
    state_->tracked[id] = Tracked{deadline, request.deadlineSeconds, control, false};
    state_->queue.push_back(Job{id, request, deadline, std::move(control)});
    state_->workAvailable.notify_one();
    state_->watchdogWake.notify_one();
    return id;
}

std::optional<WebResponse> HttpWebClient::poll(WebRequestId id) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->finished.find(id);
    if (it == state_->finished.end()) {
        return std::nullopt;
    }
    WebResponse r = std::move(it->second);
    state_->finished.erase(it);
    return r;
}

bool HttpWebClient::busy() const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->tracked.begin(), state_->tracked.end(),
                       [](const auto& entry) { return !entry.second.answered; });
}

}  // namespace engine
