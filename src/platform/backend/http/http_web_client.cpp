/*
 * Takes requests from the caller's thread and works them off on two others. start() queues a job,
 * the transfer thread turns it into a Transfer on the curl multi handle and drives it through its
 * redirects or to its deadline, and complete() passes a picture on to the picture thread or files
 * the response for poll(). The mutex guards the queues, the answers and the stop flag, while the
 * transfers belong to the transfer thread alone. Both threads must have ended before the multi
 * handle is freed.
 */
#include "platform/backend/http/http_web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/backend/http/curl_transfer.h"
#include "platform/backend/http/image_decode.h"

namespace engine {

using http::Clock;
using http::Transfer;

namespace {

// The longest the transfer thread sleeps with nothing to do; start() and the
// destructor wake it at once, so this only bounds a missed wake-up.
constexpr int kLongestPollMs = 1000;

// Curl's global setup is wanted once per process; call_once also makes a second client wait until
// it is complete.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Job {
    WebRequestId id = 0;
    WebRequest request;
    Clock::time_point deadline;
};

struct PictureJob {
    WebRequestId id = 0;
    WebRequest request;
    WebResponse response;
};

}  // namespace

struct HttpWebClient::State {
    http::TransferSettings settings;
    CURLM* multi = nullptr;

    mutable std::mutex mutex;
    std::condition_variable picturesWaiting;
    std::deque<Job> incoming;
    std::deque<PictureJob> pictures;
    std::unordered_map<WebRequestId, WebResponse> finished;
    // An id enters in start() and leaves under the same lock that files its answer, so busy()
    // cannot turn false while an answer is still on its way. Requests refused in start() never
    // enter.
    std::set<WebRequestId> unanswered;
    WebRequestId nextId = 1;
    bool stopping = false;

    // The transfer thread's own.
    std::map<WebRequestId, std::unique_ptr<Transfer>> transfers;

    std::thread transferThread;
    std::thread pictureThread;

    void transferLoop();
    void pictureLoop();
    void startIncoming();
    void collectFinishedHops();
    void expireOverdue();
    int waitMs() const;
    void complete(WebRequestId id, Transfer& transfer);
    void answer(WebRequestId id, WebResponse response);
};

// Locks the mutex itself, so a caller must not hold it. pictureLoop() does hold it and therefore
// repeats these two steps.
void HttpWebClient::State::answer(WebRequestId id, WebResponse response) {
    std::lock_guard lock(mutex);
    finished[id] = std::move(response);
    unanswered.erase(id);
}

void HttpWebClient::State::complete(WebRequestId id, Transfer& transfer) {
    WebResponse& response = transfer.result();
    // Decoding on this thread would hold up every other transfer. The id stays in unanswered until
    // the picture is done.
    if (transfer.request().decodeImage && response.ok) {
        std::lock_guard lock(mutex);
        pictures.push_back({id, transfer.request(), std::move(response)});
        picturesWaiting.notify_one();
        return;
    }
    answer(id, std::move(response));
}

void HttpWebClient::State::startIncoming() {
    std::deque<Job> jobs;
    {
        std::lock_guard lock(mutex);
        // Swapping keeps the lock short, and answer() below needs the mutex free.
        jobs.swap(incoming);
    }
    for (Job& job : jobs) {
        auto transfer = std::make_unique<Transfer>(std::move(job.request), job.deadline, settings);
        if (!transfer->begin()) {
            answer(job.id, std::move(transfer->result()));
            continue;
        }
        if (curl_multi_add_handle(multi, transfer->handle()) != CURLM_OK) {
            WebResponse r;
            r.error = "could not start the transfer";
            answer(job.id, std::move(r));
            continue;
        }
        transfers[job.id] = std::move(transfer);
    }
}

void HttpWebClient::State::collectFinishedHops() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both are copied out first, because the message is no longer valid once the handle is
        // removed.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi, easy);
        auto it = std::find_if(transfers.begin(), transfers.end(), [easy](const auto& entry) {
            return entry.second->handle() == easy;
        });
        if (it == transfers.end()) {
            continue;
        }
        Transfer& transfer = *it->second;
        if (transfer.hopFinished(code)) {
            // The handle left the multi above and now goes back in, which starts the next hop. The
            // entry stays in transfers under the same id.
            if (curl_multi_add_handle(multi, transfer.handle()) == CURLM_OK) {
                continue;  // on to the redirect's target
            }
            // A blank response drops whatever the earlier hops left behind.
            transfer.result() = WebResponse{};
            transfer.result().error = "could not follow the redirect";
        }
        complete(it->first, transfer);
        transfers.erase(it);
    }
}

void HttpWebClient::State::expireOverdue() {
    const auto now = Clock::now();
    for (auto it = transfers.begin(); it != transfers.end();) {
        if (it->second->deadline() > now) {
            ++it;
            continue;
        }
        // The handle must be out of the multi before erase() destroys the Transfer that holds it.
        curl_multi_remove_handle(multi, it->second->handle());
        it->second->expire();
        complete(it->first, *it->second);
        it = transfers.erase(it);
    }
}

// The time until the next thing is due: curl's own timer, the nearest deadline or the longest
// sleep. Curl's -1 means it has no timer. Deadlines round up, so 0.4 ms left waits 1 ms instead of
// spinning at 0; with 200 ms from curl and 50.3 ms to a deadline the result is 51.
int HttpWebClient::State::waitMs() const {
    long curlMs = -1;
    curl_multi_timeout(multi, &curlMs);
    long ms = curlMs < 0 ? kLongestPollMs : std::min<long>(curlMs, kLongestPollMs);
    const auto now = Clock::now();
    for (const auto& [id, transfer] : transfers) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(transfer->deadline() - now);
        ms = std::min<long>(ms, std::max<long>(0, left.count()));
    }
    return static_cast<int>(ms);
}

void HttpWebClient::State::transferLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                break;
            }
        }
        // Finished hops are collected before deadlines are checked, so a transfer that completed
        // in this round keeps its real answer even if its time has just run out.
        startIncoming();
        int running = 0;
        curl_multi_perform(multi, &running);
        collectFinishedHops();
        expireOverdue();
        // A wake-up sent while this thread is not polling makes the next poll return at once, so a
        // job queued since startIncoming() does not wait out the timeout.
        curl_multi_poll(multi, nullptr, 0, waitMs(), nullptr);
    }
    for (auto& [id, transfer] : transfers) {
        curl_multi_remove_handle(multi, transfer->handle());
    }
    transfers.clear();
}

void HttpWebClient::State::pictureLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        // The predicate covers spurious wake-ups and pictures queued while this thread was
        // decoding.
        picturesWaiting.wait(lock, [&] { return stopping || !pictures.empty(); });
        // Tested before the queue, so pictures still waiting at shutdown are dropped.
        if (stopping) {
            return;
        }
        PictureJob job = std::move(pictures.front());
        pictures.pop_front();
        // The job is a local by now, so decoding needs no lock, and start(), poll() and the
        // transfer thread can go on meanwhile.
        lock.unlock();
        decodeResponsePicture(job.request, job.response);
        lock.lock();
        finished[job.id] = std::move(job.response);
        unanswered.erase(job.id);
    }
}

HttpWebClient::HttpWebClient() : HttpWebClient(Options{}) {}

HttpWebClient::HttpWebClient(Options options) : state_(std::make_unique<State>()) {
    initialiseCurlOnce();
    state_->settings.caFile = std::move(options.caFile);
    state_->multi = curl_multi_init();
    if (!state_->multi) {
        return;  // every request is answered with a failure (see start)
    }
    state_->transferThread = std::thread([s = state_.get()] { s->transferLoop(); });
    // No destructor runs when this constructor throws, so the first thread and the multi handle
    // have to be cleared up here.
    try {
        state_->pictureThread = std::thread([s = state_.get()] { s->pictureLoop(); });
    } catch (...) {
        // The thread that did start must be joined, or its std::thread ends
        // the process when it is destroyed.
        {
            std::lock_guard lock(state_->mutex);
            state_->stopping = true;
        }
        curl_multi_wakeup(state_->multi);
        state_->transferThread.join();
        curl_multi_cleanup(state_->multi);
        throw;
    }
}

HttpWebClient::~HttpWebClient() {
    {
        // Set under the mutex, or the picture thread could test its predicate, miss the
        // notification and then sleep for good.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    if (state_->multi) {
        curl_multi_wakeup(state_->multi);
    }
    state_->picturesWaiting.notify_all();
    if (state_->transferThread.joinable()) {
        state_->transferThread.join();
    }
    if (state_->pictureThread.joinable()) {
        state_->pictureThread.join();
    }
    if (state_->multi) {
        curl_multi_cleanup(state_->multi);
    }
}

WebRequestId HttpWebClient::start(const WebRequest& request) {
    std::string error;
    const bool valid = http::validLimits(request, &error);
    std::lock_guard lock(state_->mutex);
    const WebRequestId id = state_->nextId++;
    // A refused request still gets an id and its failure through poll(), like any other.
    if (!valid || !state_->multi) {
        WebResponse r;
        r.error = valid ? "web transfers are not available" : error;
        state_->finished[id] = std::move(r);
        return id;
    }
    // The clock starts here, so time spent in the queue counts too. validLimits() has capped the
    // seconds, which keeps the cast in range.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(request.deadlineSeconds));
    state_->incoming.push_back(Job{id, request, deadline});
    state_->unanswered.insert(id);
    curl_multi_wakeup(state_->multi);
    return id;
}

std::optional<WebResponse> HttpWebClient::poll(WebRequestId id) {
    std::lock_guard lock(state_->mutex);
    // Pending, unknown and already collected ids look the same to the caller: nullopt.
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
    return !state_->unanswered.empty();
}

}  // namespace engine
