/*
 * Carries one GET request through its redirects on a single curl easy handle, under one deadline
 * for all hops. begin checks the request and sets up the first hop; the caller runs the handle and
 * passes curl's result to hopFinished, which either sets up the next hop or leaves the final
 * answer in result_. While a hop runs, onHeader and onBody enforce the size limits and note in
 * cut_ why they stopped it. Redirects are followed here and not by curl, so that each target is
 * checked first.
 */
#include "platform/backend/http/curl_transfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/backend/http/image_decode.h"

namespace engine::http {
namespace {

constexpr double kLongestDeadlineSeconds = 3600.0;

// Other 3xx codes, such as 300 and 304, are not followed and end as a plain status error.
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// %g drops trailing zeros: 30.0 prints as "30" and 2.5 as "2.5".
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// The cast cuts toward zero, so less than one millisecond left gives 0; a time already past by
// more gives a negative number.
long millisecondsUntil(Clock::time_point t) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
    return static_cast<long>(left.count());
}

// Only s is lowered, so prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Curl hands over header lines with their line ending, which must not become part of a redirect
// address. The result points into the same buffer as s.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

bool isTlsError(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Reports the first bad limit; error may be null. The isfinite tests are needed because NaN
// compares false with everything and would pass the range checks.
bool validLimits(const WebRequest& request, std::string* error) {
    const auto bad = [&](const char* what) {
        if (error) {
            *error = std::string("invalid request limit: ") + what;
        }
        return false;
    };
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
    if (request.maxHeaderBytes == 0) {
        return bad("maxHeaderBytes must be positive");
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

// From setUpHop on, curl holds a pointer to this object, so it must stay at its address while the
// handle is in use.
Transfer::Transfer(WebRequest request, Clock::time_point deadline, const TransferSettings& settings)
    : request_(std::move(request)), deadline_(deadline), settings_(settings) {}

Transfer::~Transfer() {
    if (easy_) {
        curl_easy_cleanup(easy_);
    }
}

// True means the handle is ready to run; false means result_ already holds the failure.
bool Transfer::begin() {
    std::string error;
    if (!validLimits(request_, &error)) {
        return fail(0, error);
    }
    if (!parseHttpUrl(request_.url, &url_, &error)) {
        return fail(0, error);
    }
    easy_ = curl_easy_init();
    if (!easy_) {
        return fail(0, "could not start a transfer");
    }
    // The first address counts as visited, so a redirect back to it is caught as a loop.
    visited_.insert(url_.toString());
    return setUpHop();
}

// Returns false so that callers can fail and return in one statement. The whole result is
// replaced, which also drops a partly received body.
bool Transfer::fail(int status, std::string error) {
    result_ = WebResponse{};
    result_.status = status;
    result_.error = std::move(error);
    return false;
}

bool Transfer::setUpHop() {
    const long left = millisecondsUntil(deadline_);
    // Zero must not reach curl, which reads a timeout of 0 as no limit.
    if (left <= 0) {
        return fail(lastStatus_, deadlineMessage(request_.deadlineSeconds));
    }
    // Rounding up turns 0.0004 s into 1 ms and not 0, which would select curl's default. The upper
    // bound caps a 10 s connect limit at 4000 ms when only 4 s remain.
    const long connect =
        std::clamp(static_cast<long>(std::ceil(request_.connectTimeoutSeconds * 1000.0)), 1L, left);
    // When both limits are equal, a timeout is the deadline's, and hopFinished words the error
    // accordingly.
    connectCanTimeOut_ = connect < left;
    // These belong to one hop, so the header limit starts afresh after a redirect. visited_,
    // redirects_ and lastStatus_ carry on across hops.
    headerBytes_ = 0;
    location_.clear();
    cut_ = Cut::None;
    bodyStarted_ = false;
    errorText_[0] = '\0';
    result_.body.clear();

    // Options are set anew for every hop, so nothing of the last one lingers.
    curl_easy_reset(easy_);
    const std::string address = url_.toString();
    // curl_easy_setopt is variadic and reads the exact type it expects, hence the long literals
    // below. Curl copies string options, so address may be a local.
    const auto set = [&](CURLoption option, auto value) { curl_easy_setopt(easy_, option, value); };
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_PRIVATE, this);
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, connect);
    set(CURLOPT_TIMEOUT_MS, left);
    // A larger size_t would turn negative in curl_off_t. Curl can apply this limit early when the
    // server announces a size; onBody counts what really arrives.
    constexpr auto kLargest = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
    set(CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min(request_.maxBodyBytes, kLargest)));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty()) {
        set(CURLOPT_CAINFO, settings_.caFile.c_str());
    }
    // The body arrives as sent: no compressed answer to inflate behind the
    // body cap's back.
    set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Requests go straight to the server; a proxy from the environment would
    // see (and could change) every answer.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_ERRORBUFFER, errorText_);
    return true;
}

// Returning anything but length makes curl abort the transfer. Lines of interim answers count
// toward the limit too.
std::size_t Transfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    // Written as a subtraction so that nothing can overflow: with a limit of 100 and 90 bytes
    // read, a line of 11 exceeds the 10 left.
    if (length > t.request_.maxHeaderBytes - std::min(t.headerBytes_, t.request_.maxHeaderBytes)) {
        t.cut_ = Cut::Headers;
        return 0;
    }
    t.headerBytes_ += length;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        t.location_.clear();  // a new answer (after an interim 1xx)
    } else if (startsWithIgnoringCase(line, "location:")) {
        // Nine is the length of "location:". If the header is repeated, the last one counts.
        t.location_ = trimmed(line.substr(9));
    }
    return length;
}

std::size_t Transfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    // Set before any check, so hopFinished can tell an out-of-memory result during the headers
    // from one during the body.
    t.bodyStarted_ = true;
    const long status = t.responseCode();
    // The body of a redirect or an error page is of no use.
    if (status < 200 || status > 299) {
        t.cut_ = Cut::UnwantedBody;
        return 0;
    }
    std::string& body = t.result_.body;
    // The body never grows past the limit, so the subtraction cannot wrap: with a limit of 10 and
    // 8 bytes held, a chunk of 3 is refused whole.
    if (length > t.request_.maxBodyBytes - body.size()) {
        t.cut_ = Cut::Body;
        return 0;
    }
    body.append(data, length);
    return length;
}

long Transfer::responseCode() const {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// Returns true when another hop is ready to run and false when result_ is final. The status is
// judged before curl's code because a stopped callback makes curl report a write error: a 404 with
// a page must read "HTTP status 404".
bool Transfer::hopFinished(CURLcode code) {
    const long status = responseCode();
    const int shown = static_cast<int>(status);
    if (status != 0) {
        // Kept for later failures: if the hop after a 302 cannot connect, the error still carries
        // 302.
        lastStatus_ = shown;
    }
    // Curl holds one header line of up to 100 KiB before handing it over;
    // a longer one ends the transfer as if memory had run out.
    if (cut_ == Cut::Headers || (code == CURLE_OUT_OF_MEMORY && !bodyStarted_)) {
        return fail(shown, "headers larger than " + std::to_string(request_.maxHeaderBytes) +
                               " bytes from " + where());
    }
    if (isRedirect(status) && !location_.empty()) {
        return followRedirect(shown);
    }
    // A redirect status without a Location header ends here as well.
    if (status != 0 && (status < 200 || status > 299)) {
        return fail(shown, "HTTP status " + std::to_string(status));
    }
    if (cut_ == Cut::Body || code == CURLE_FILESIZE_EXCEEDED) {
        return fail(shown, "body larger than " + std::to_string(request_.maxBodyBytes) + " bytes");
    }
    if (code == CURLE_OK && status != 0) {
        // The body is moved out first, because resetting result_ would clear it.
        std::string body = std::move(result_.body);
        result_ = WebResponse{};
        result_.ok = true;
        result_.status = shown;
        result_.body = std::move(body);
        return false;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t connected = 0;
        curl_easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connected);
        // The connect time stays 0 until a connection is made. Only then, with a connect limit
        // shorter than the time left and the deadline not yet reached, is the connect limit to
        // blame.
        if (connected == 0 && connectCanTimeOut_ && Clock::now() < deadline_) {
            return fail(lastStatus_, "connecting to " + where() + " timed out after " +
                                         seconds(request_.connectTimeoutSeconds) + " s");
        }
        return fail(lastStatus_, deadlineMessage(request_.deadlineSeconds));
    }
    return fail(lastStatus_, transportError(code));
}

bool Transfer::followRedirect(int status) {
    // With maxRedirects 3, redirects_ passes at 0, 1 and 2 and the fourth redirect is refused;
    // with 0 the first one is.
    if (redirects_ >= request_.maxRedirects) {
        return fail(status,
                    "too many redirects (more than " + std::to_string(request_.maxRedirects) + ")");
    }
    HttpUrl next;
    std::string error;
    if (!resolveRedirect(url_, location_, &next, &error)) {
        return fail(status, "bad redirect: " + error);
    }
    if (!redirectAllowed(url_, next, &error)) {
        return fail(status, error);
    }
    if (!visited_.insert(next.toString()).second) {
        return fail(status, "redirect loop at " + next.toString());
    }
    // Replaced only after every check, since resolving and redirectAllowed need the address that
    // sent the redirect.
    url_ = std::move(next);
    ++redirects_;
    return setUpHop();
}

// Ends the request from outside curl's own timeout. easy_ is null if begin has not created the
// handle.
void Transfer::expire() {
    // The answer may have begun: say its status, as curl's own timeout would.
    if (const long status = easy_ ? responseCode() : 0; status != 0) {
        lastStatus_ = static_cast<int>(status);
    }
    fail(lastStatus_, deadlineMessage(request_.deadlineSeconds));
}

std::string Transfer::where() const {
    // A colon in the host marks an IPv6 address, which needs brackets to keep the port apart:
    // "::1" and 443 give "[::1]:443".
    const bool v6 = url_.host.find(':') != std::string::npos;
    return (v6 ? "[" + url_.host + "]" : url_.host) + ":" + std::to_string(url_.port);
}

std::string Transfer::transportError(CURLcode code) const {
    // The error buffer is more specific but may be empty; setUpHop clears it, so its text is from
    // this hop.
    const std::string detail = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return "could not connect to " + where();
        case CURLE_COULDNT_RESOLVE_HOST:
            return "could not find the host " + url_.host;
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_WEIRD_SERVER_REPLY:
            return "reading the answer from " + where() + " failed: " + detail;
        case CURLE_SEND_ERROR:
            return "sending the request to " + where() + " failed";
        default:
            if (isTlsError(code)) {
                return "TLS with " + where() + " failed: " + detail;
            }
            return "request to " + where() + " failed: " + detail;
    }
}

}  // namespace engine::http
