/*
 * Queues web requests and delivers their answers from poll(). get() hands a request to the current
 * client and keeps its callback under the returned id; poll() asks the client about each id and
 * runs the callbacks of those finished. Replacing the client moves waiting callbacks to a second
 * list, which the next poll() answers with an error.
 */
#include "platform/app/web.h"

#include <algorithm>

namespace engine {

Web::Web() : client_(std::make_unique<OfflineWebClient>()) {}

Web::~Web() = default;

void Web::setClient(std::unique_ptr<WebClient> client) {
    if (!client)
        client = std::make_unique<OfflineWebClient>();
    // The ids came from the old client and mean nothing to its replacement, so these are not
    // polled again.
    for (auto& p : pending_)
        orphaned_.push_back(std::move(p));
    pending_.clear();
    client_ = std::move(client);
}

WebRequestId Web::get(std::string url, const WebLimits& limits, Done done) {
    WebRequest r;
    r.url = std::move(url);
    r.connectTimeoutSeconds = limits.connectTimeoutSeconds;
    r.deadlineSeconds = limits.deadlineSeconds;
    r.maxRedirects = limits.maxRedirects;
    r.maxBodyBytes = limits.maxBodyBytes;
    r.maxHeaderBytes = limits.maxHeaderBytes;
    r.decodeImage = limits.decodeImage;
    r.maxImageWidth = limits.maxImageWidth;
    r.maxImageHeight = limits.maxImageHeight;
    WebRequestId id = client_->start(r);
    pending_.push_back({id, std::move(done)});
    return id;
}

void Web::cancel(WebRequestId id) {
    // Only the callback is cleared; a pending entry stays and counts as in flight until its answer
    // is collected and discarded.
    for (auto* list : {&pending_, &orphaned_})
        for (auto& p : *list)
            if (p.id == id)
                p.done = nullptr;
}

void Web::poll() {
    std::vector<std::pair<Done, WebResponse>> finished;
    for (auto& p : orphaned_) {
        WebResponse r;
        r.error = "request cancelled";
        finished.emplace_back(std::move(p.done), std::move(r));
    }
    orphaned_.clear();
    // Collect first, then call: a callback may start requests or cancel others.
    std::vector<Pending> still;
    for (auto& p : pending_) {
        if (auto r = client_->poll(p.id))
            finished.emplace_back(std::move(p.done), std::move(*r));
        else
            still.push_back(std::move(p));
    }
    // Put back before the callbacks run, so that a get() made from one adds to this list and is
    // kept.
    pending_ = std::move(still);
    for (auto& [done, response] : finished)
        if (done)
            done(response);
}

WebRequestId OfflineWebClient::start(const WebRequest&) {
    started_.push_back(nextId_);
    return nextId_++;
}

std::optional<WebResponse> OfflineWebClient::poll(WebRequestId id) {
    auto it = std::find(started_.begin(), started_.end(), id);
    if (it == started_.end())
        return std::nullopt;
    // Forgetting the id makes a second poll return nothing.
    started_.erase(it);
    WebResponse r;
    r.error = "network off";
    return r;
}

}  // namespace engine
