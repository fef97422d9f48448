#include "platform/app/web.h"

#include <algorithm>

namespace engine {

Web::Web() : client_(std::make_unique<FakeWebClient>()) {}

Web::~Web() = default;

void Web::setClient(std::unique_ptr<WebClient> client) {
    if (!client)
        client = std::make_unique<FakeWebClient>();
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
    pending_ = std::move(still);
    for (auto& [done, response] : finished)
        if (done)
            done(response);
}

// --- fake ----------------------------------------------------------------------

void FakeWebClient::respond(const std::string& url, WebResponse response, int delayPolls) {
    hanging_.erase(url);
    scripts_[url] = {std::move(response), std::max(0, delayPolls)};
}

void FakeWebClient::respondOk(const std::string& url, std::string body, int delayPolls) {
    WebResponse r;
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    respond(url, std::move(r), delayPolls);
}

void FakeWebClient::hang(const std::string& url) {
    scripts_.erase(url);
    hanging_[url] = true;
}

WebRequestId FakeWebClient::start(const WebRequest& request) {
    requests_.push_back(request);
    Running run;
    if (auto it = scripts_.find(request.url); it != scripts_.end()) {
        run.response = it->second.response;
        run.pollsLeft = it->second.delayPolls;
        // A body over the request's limit fails as the real client does.
        if (run.response.body.size() > request.maxBodyBytes) {
            run.response = WebResponse{};
            run.response.status = it->second.response.status;
            run.response.error = "body larger than " + std::to_string(request.maxBodyBytes);
        }
        // As the real client: a picture only for a request that asked for one
        // and whose transfer succeeded.
        if (!request.decodeImage || !run.response.ok) {
            run.response.picture = nullptr;
            run.response.imageError.clear();
        }
        const bool scriptedPicture = run.response.picture || !run.response.imageError.empty();
        if (request.decodeImage && run.response.ok && !scriptedPicture) {
            if (decoder_)
                decoder_(request, run.response);
            else
                run.response.imageError = "no picture decoder installed";
        }
    } else if (hanging_.count(request.url)) {
        run.forever = true;
    } else {
        run.response.error = "network off";
    }
    WebRequestId id = nextId_++;
    running_[id] = std::move(run);
    return id;
}

std::optional<WebResponse> FakeWebClient::poll(WebRequestId id) {
    auto it = running_.find(id);
    if (it == running_.end() || it->second.forever)
        return std::nullopt;
    if (it->second.pollsLeft > 0) {
        --it->second.pollsLeft;
        return std::nullopt;
    }
    WebResponse r = std::move(it->second.response);
    running_.erase(it);
    return r;
}

}  // namespace engine
