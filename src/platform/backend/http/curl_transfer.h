// One GET with its redirects on a libcurl easy handle.
//
// HttpWebClient drives every Transfer from its one transfer thread through a
// curl multi handle; a Transfer is never touched by two threads. Every limit
// of WebRequest is enforced here, each while the bytes arrive rather than once
// they are all in: header lines are counted as they come and the transfer is
// cut off past maxHeaderBytes, a body past maxBodyBytes likewise (a declared
// length over it is refused before any byte of the body), and every hop gets
// only what is left of the one deadline. Redirects are followed here, not by
// curl, so each one is checked (same host, never https to http, no loop)
// before anything is sent to it. Certificates are always verified; only http
// and https are spoken; no proxy, cookies or content decoding.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <set>
#include <string>

#include "platform/app/web_client.h"
#include "platform/backend/http/http_url.h"

namespace engine::http {

using Clock = std::chrono::steady_clock;

// Checks the request's limits before anything is sent (NaN, negative or
// absurd values would otherwise turn into no limit at all).
bool validLimits(const WebRequest& request, std::string* error);

std::string deadlineMessage(double seconds);

struct TransferSettings {
    // Certificates to trust instead of the system's (tests, own bundles).
    std::string caFile;
};

class Transfer {
  public:
    Transfer(WebRequest request, Clock::time_point deadline, const TransferSettings& settings);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Sets up the first hop. False when the request cannot start (a bad
    // address, the deadline already gone); result() then says why.
    bool begin();
    CURL* handle() const { return easy_; }
    // Curl finished the current hop with `code`. True when a redirect is to
    // be followed: the handle is set up for the next hop and goes back into
    // the multi handle. False when the transfer is over and result() is final.
    bool hopFinished(CURLcode code);
    // The deadline passed while curl still had the transfer.
    void expire();

    const WebRequest& request() const { return request_; }
    Clock::time_point deadline() const { return deadline_; }
    WebResponse& result() { return result_; }

  private:
    enum class Cut { None, Headers, Body, UnwantedBody };

    bool setUpHop();
    bool fail(int status, std::string error);
    bool followRedirect(int status);
    std::string transportError(CURLcode code) const;
    std::string where() const;
    long responseCode() const;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);

    WebRequest request_;
    Clock::time_point deadline_;
    TransferSettings settings_;
    CURL* easy_ = nullptr;
    HttpUrl url_;
    std::set<std::string> visited_;
    int redirects_ = 0;
    // Of the current hop.
    std::size_t headerBytes_ = 0;
    std::string location_;
    Cut cut_ = Cut::None;
    bool bodyStarted_ = false;
    bool connectCanTimeOut_ = false;  // the connect timeout is shorter than what is left
    int lastStatus_ = 0;
    char errorText_[CURL_ERROR_SIZE] = {};
    WebResponse result_;
};

}  // namespace engine::http
