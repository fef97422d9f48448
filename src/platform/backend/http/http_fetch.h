// One GET with all of its redirects, run to the end on the calling thread.
//
// This is the blocking half of HttpWebClient: the client runs it on a worker
// and keeps the frame loop out of it. Every limit in WebRequest is enforced
// here; TransferControl lets another thread break a transfer that the socket
// layer would otherwise keep alive (a server that trickles its headers).
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/app/web_client.h"

namespace httplib {
class ClientImpl;
}

namespace engine::http {

using Clock = std::chrono::steady_clock;

class TransferControl {
  public:
    enum class Reason { None, Deadline, Shutdown };

    // Thread-safe and repeatable; a transfer cancelled before it starts never
    // opens a connection.
    void cancel(Reason reason);
    Reason reason() const;
    // Last HTTP status seen, so whoever reports a cancelled transfer can say it.
    int lastStatus() const { return lastStatus_.load(); }
    void noteStatus(int status) { lastStatus_ = status; }

  private:
    friend class ActiveClient;
    mutable std::mutex mutex_;
    httplib::ClientImpl* active_ = nullptr;
    Reason reason_ = Reason::None;
    std::atomic<int> lastStatus_{0};
};

// Checks the request's limits before anything is sent (NaN, negative or
// absurd values would otherwise turn into no limit at all).
bool validLimits(const WebRequest& request, std::string* error);

std::string deadlineMessage(double seconds);

WebResponse fetch(const WebRequest& request, Clock::time_point deadline, TransferControl& control);

}  // namespace engine::http
