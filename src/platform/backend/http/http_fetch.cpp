/*
 * Runs a GET hop by hop on the calling thread. fetch() checks the limits and the address, then
 * calls runHop() for each address until a body arrives, an error ends it or a redirect is turned
 * down. Every hop builds its own client and gets only what is left of the shared deadline. Another
 * thread may call cancel() on the TransferControl meanwhile; that stops the registered client, and
 * runHop() turns the recorded reason into the error text.
 */
#include "platform/backend/http/http_fetch.h"

#include <httplib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "platform/backend/http/http_url.h"
#include "platform/backend/http/image_decode.h"

namespace engine::http {

// Registers the live socket client with its control for as long as a request
// runs on it, so cancel() never touches a client that is being destroyed.
class ActiveClient {
  public:
    // The reason is read and the client published under one lock. A cancel() therefore either came
    // first, and the client is not registered, or comes later and finds active_ to stop; none can
    // slip in between.
    ActiveClient(TransferControl& control, httplib::ClientImpl* client) : control_(control) {
        std::lock_guard lock(control_.mutex_);
        if (control_.reason_ == TransferControl::Reason::None) {
            control_.active_ = client;
            registered_ = true;
        }
    }
    ~ActiveClient() {
        std::lock_guard lock(control_.mutex_);
        control_.active_ = nullptr;
    }
    bool registered() const { return registered_; }

  private:
    TransferControl& control_;
    bool registered_ = false;
};

void TransferControl::cancel(Reason reason) {
    std::lock_guard lock(mutex_);
    // The first reason stays: a Shutdown that follows a Deadline is still reported as the
    // deadline.
    if (reason_ == Reason::None) {
        reason_ = reason;
    }
    // stop() runs with the mutex held, so ~ActiveClient has to wait and the client outlives the
    // call.
    if (active_) {
        active_->stop();
    }
}

TransferControl::Reason TransferControl::reason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

namespace {

constexpr double kLongestDeadlineSeconds = 3600.0;

WebResponse failed(int status, std::string error) {
    WebResponse r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// Never less than 1 ms: a remainder of 0.4 microseconds would otherwise be cut to a timeout of 0.
std::chrono::microseconds toMicros(Clock::duration d) {
    return std::max(std::chrono::duration_cast<std::chrono::microseconds>(d),
                    std::chrono::microseconds(1000));
}

std::string transportError(httplib::Error e, const HttpUrl& url, double connectSeconds) {
    const std::string where = url.host + ":" + std::to_string(url.port);
    switch (e) {
        case httplib::Error::ConnectionTimeout:
            return "connecting to " + where + " timed out after " + seconds(connectSeconds) + " s";
        case httplib::Error::Connection:
            return "could not connect to " + where;
        case httplib::Error::Read:
            return "reading the answer from " + where + " failed";
        case httplib::Error::Write:
            return "sending the request to " + where + " failed";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
            return "TLS with " + where + " failed: " + httplib::to_string(e);
        default:
            return "request to " + where + " failed: " + httplib::to_string(e);
    }
}

// What one hop came to: done with a body, redirect with a location, or neither, and then error
// says why.
struct Hop {
    bool done = false;  // body received
    bool redirect = false;
    int status = 0;
    std::string location;
    std::string body;
    std::string error;
};

Hop runHop(const HttpUrl& url, const WebRequest& request, Clock::time_point deadline,
           TransferControl& control) {
    Hop hop;
    const auto remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero()) {
        hop.error = deadlineMessage(request.deadlineSeconds);
        return hop;
    }
    std::unique_ptr<httplib::ClientImpl> client;
    if (url.scheme == "https") {
        client = std::make_unique<httplib::SSLClient>(url.host, url.port);
    } else {
        client = std::make_unique<httplib::ClientImpl>(url.host, url.port);
    }
    // The smallest of three: a connect timeout of 10 s and a deadline of 30 s with 4 s left give 4
    // s. Taking the minimum with deadlineSeconds while both are still doubles matters, since
    // validLimits() sets no upper bound on the connect timeout and a huge one would overflow the
    // cast.
    const auto connect = std::min<Clock::duration>(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            std::min(request.connectTimeoutSeconds, request.deadlineSeconds))),
        remaining);
    client->set_connection_timeout(toMicros(connect));
    // These bound a single wait on the socket, not the whole exchange. A server that sends a
    // little now and then could outlast them, which is why the body receiver checks the clock and
    // cancel() exists.
    client->set_read_timeout(toMicros(remaining));
    client->set_write_timeout(toMicros(remaining));
    // fetch() has to see each redirect itself to count it and to spot loops.
    client->set_follow_location(false);
    client->set_keep_alive(false);
    // The target goes out as it was parsed, so escapes already in it are not encoded again.
    client->set_url_encode(false);

    enum class Abort { None, TooBig, Deadline } abort = Abort::None;
    const std::size_t cap = request.maxBodyBytes;
    // Declared after the client and so destroyed before it: active_ is cleared while the client
    // still exists.
    ActiveClient active(control, client.get());
    if (!active.registered()) {
        hop.error = deadlineMessage(request.deadlineSeconds);
        return hop;
    }
    // The first callback sees the status and headers before any body, the second each piece of the
    // body. Returning false from either ends the transfer and leaves an error in result, so the
    // real cause is carried out in hop and abort.
    auto result = client->Get(
        url.target, httplib::Headers{},
        [&](const httplib::Response& response) {
            hop.status = response.status;
            control.noteStatus(response.status);
            // A redirect status without a Location falls through to the next check and ends as a
            // plain "HTTP status 302".
            if (isRedirect(response.status) && response.has_header("Location")) {
                hop.redirect = true;
                hop.location = response.get_header_value("Location");
                return false;
            }
            if (response.status < 200 || response.status > 299) {
                return false;
            }
            if (response.has_header("Content-Length")) {
                const auto text = response.get_header_value("Content-Length");
                std::uint64_t length = 0;
                const auto [end, ec] =
                    std::from_chars(text.data(), text.data() + text.size(), length);
                // A number too big for 64 bits counts as too large as well. A length that is no
                // number is ignored, as the receiver below counts the bytes anyway.
                if (ec == std::errc::result_out_of_range || (ec == std::errc{} && length > cap)) {
                    abort = Abort::TooBig;
                    return false;
                }
            }
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (Clock::now() >= deadline) {
                abort = Abort::Deadline;
                return false;
            }
            // The body never exceeds cap, so the subtraction cannot wrap, while adding length to
            // the size could. With a cap of 100 and 90 bytes held, 10 more pass and 11 do not.
            if (length > cap - hop.body.size()) {
                abort = Abort::TooBig;
                return false;
            }
            hop.body.append(data, length);
            return true;
        });

    if (hop.redirect) {
        return hop;
    }
    // The order matters: a transfer stopped by a callback also has a failed result, so the causes
    // known here are tested before the transport's own error. A cancel counts even if the body
    // arrived whole.
    if (hop.status != 0 && (hop.status < 200 || hop.status > 299)) {
        hop.error = "HTTP status " + std::to_string(hop.status);
    } else if (abort == Abort::TooBig) {
        hop.error = "body larger than " + std::to_string(cap) + " bytes";
    } else if (abort == Abort::Deadline || control.reason() == TransferControl::Reason::Deadline ||
               (!result && Clock::now() >= deadline)) {
        hop.error = deadlineMessage(request.deadlineSeconds);
    } else if (control.reason() == TransferControl::Reason::Shutdown) {
        hop.error = "cancelled at shutdown";
    } else if (!result) {
        hop.error = transportError(result.error(), url, request.connectTimeoutSeconds);
    } else {
        hop.done = true;
    }
    return hop;
}

}  // namespace

bool validLimits(const WebRequest& request, std::string* error) {
    const auto bad = [&](const char* what) {
        if (error) {
            *error = std::string("invalid request limit: ") + what;
        }
        return false;
    };
    // NaN needs the isfinite() test, since both comparisons are false for it.
    if (!std::isfinite(request.deadlineSeconds) || request.deadlineSeconds <= 0 ||
        request.deadlineSeconds > kLongestDeadlineSeconds) {
        return bad("deadlineSeconds must be in (0, 3600]");
    }
    if (!std::isfinite(request.connectTimeoutSeconds) || request.connectTimeoutSeconds <= 0) {
        return bad("connectTimeoutSeconds must be positive");
    }
    if (request.maxRedirects < 0) {
        return bad("maxRedirects must not be negative");
    }
    // Refused before anything is sent: the download would be wasted.
    if (request.decodeImage && !validPictureLimits(request, error)) {
        return false;
    }
    return true;
}

std::string deadlineMessage(double s) {
    return "deadline of " + seconds(s) + " s exceeded";
}

WebResponse fetch(const WebRequest& request, Clock::time_point deadline, TransferControl& control) {
    std::string error;
    if (!validLimits(request, &error)) {
        return failed(0, error);
    }
    HttpUrl url;
    if (!parseHttpUrl(request.url, &url, &error)) {
        return failed(0, error);
    }
    // The starting address is in the set too, so a redirect straight back to it is already a loop.
    std::set<std::string> visited{url.toString()};
    for (int redirects = 0;; ++redirects) {
        Hop hop = runHop(url, request, deadline, control);
        if (hop.done) {
            WebResponse ok;
            ok.ok = true;
            ok.status = hop.status;
            ok.body = std::move(hop.body);
            return ok;
        }
        if (!hop.redirect) {
            return failed(hop.status, hop.error);
        }
        // redirects counts those already followed: with a maximum of 3 the fourth is refused, with
        // 0 the first.
        if (redirects >= request.maxRedirects) {
            return failed(hop.status, "too many redirects (more than " +
                                          std::to_string(request.maxRedirects) + ")");
        }
        HttpUrl next;
        if (!resolveRedirect(url, hop.location, &next, &error)) {
            return failed(hop.status, "bad redirect: " + error);
        }
        if (!visited.insert(next.toString()).second) {
            return failed(hop.status, "redirect loop at " + next.toString());
        }
        url = std::move(next);
    }
}

}  // namespace engine::http
