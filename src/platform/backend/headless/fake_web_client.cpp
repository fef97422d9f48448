/*
 * Answers are settled when a request starts and handed out later by poll. start copies the script
 * for the URL, applies the body limit and the picture rules, and files the result under a new id;
 * poll counts down the delay and then gives the result away once. A hanging request is never
 * removed, so busy stays true from then on.
 */
#include "platform/backend/headless/fake_web_client.h"

#include <algorithm>

namespace engine {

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

// start looks in scripts_ first, so an older script must go or it would win over the hang.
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
            // A scripted 200 with 11 bytes against a limit of 10 keeps its status but loses its
            // body and gains an error.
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

// With a delay of 2 the first two polls return nothing and the third returns the answer. An
// unknown or already collected id also returns nothing, just like one still running.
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
