/*
 * Answers requests from disk without any thread: start() maps the URL to a file, reads it and
 * decodes a wanted picture before it returns, then parks the finished response under a new id.
 * poll() hands that response out once and forgets it. Nothing is locked, so calls from several
 * threads must not overlap.
 */
#include "platform/backend/http/fixture_web_client.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/backend/http/http_url.h"
#include "platform/backend/http/image_decode.h"

namespace engine {

FixtureWebClient::FixtureWebClient(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string FixtureWebClient::fixtureFor(const std::string& url,
                                         std::filesystem::path* file) const {
    http::HttpUrl parsed;
    std::string why;
    if (!http::parseHttpUrl(url, &parsed, &why))
        return why;
    // Without a '?' find() gives npos and substr() keeps the whole target.
    std::string path = parsed.target.substr(0, parsed.target.find('?'));
    std::filesystem::path relative;
    std::size_t from = 0;
    while (from < path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        const std::string part = path.substr(from, to - from);
        // Only names inside the folder: "." and ".." would walk out of it.
        if (part == "." || part == "..")
            return "no fixture for " + path + " (a path with . or ..)";
        // Empty parts are skipped, so "/api//img/" reads api/img, and the path stays relative.
        if (!part.empty())
            relative /= part;
        from = to + 1;
    }
    if (relative.empty())
        return "no fixture for " + path;
    const std::filesystem::path candidate = folder_ / relative;
    // With an error code the check answers false on a file system error instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec))
        return "no fixture for " + path;
    *file = candidate;
    return {};
}

WebResponse FixtureWebClient::answer(const WebRequest& request) const {
    WebResponse r;
    std::filesystem::path file;
    r.error = fixtureFor(request.url, &file);
    if (!r.error.empty())
        return r;
    std::ifstream in(file, std::ios::binary);
    // One byte past the cap is enough to know the body is too large.
    const std::size_t cap = std::min<std::size_t>(request.maxBodyBytes, kMostBodyBytes);
    std::string body;
    body.resize(cap + 1);
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    // A file shorter than the buffer ends with both eof and fail set, which is the normal case.
    // Fail without eof means the file did not open or the read broke.
    if (in.bad() || (!in && !in.eof())) {
        r.error = "cannot read fixture " + file.string();
        return r;
    }
    body.resize(static_cast<std::size_t>(in.gcount()));
    r.status = 200;
    // The status stays 200 here although the request fails.
    if (body.size() > cap) {
        r.error = "body larger than " + std::to_string(cap);
        return r;
    }
    r.ok = true;
    r.body = std::move(body);
    if (request.decodeImage)
        decodeResponsePicture(request, r);
    return r;
}

WebRequestId FixtureWebClient::start(const WebRequest& request) {
    const WebRequestId id = nextId_++;
    finished_[id] = answer(request);
    return id;
}

std::optional<WebResponse> FixtureWebClient::poll(WebRequestId id) {
    // An id that is unknown or already taken gives nullopt.
    auto it = finished_.find(id);
    if (it == finished_.end())
        return std::nullopt;
    WebResponse r = std::move(it->second);
    finished_.erase(it);
    return r;
}

}  // namespace engine
