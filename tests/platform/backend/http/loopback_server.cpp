/*
 * Runs a small HTTP or HTTPS server on the loopback address, with answers written by a handler
 * that the test supplies. One thread accepts connections and starts another thread for each; that
 * thread reads the request head, records the request, calls the handler with a stream to write to,
 * and closes the connection. Plain and TLS streams hide the transport from the handler. Waits are
 * cut into short steps, so that the threads soon notice the shared stopping flag, and the
 * destructor relies on this when it joins them.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace engine::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kStepMs = 20;            // how often a wait looks at `stopping`
constexpr auto kLongestHeadWait = 5s;  // for the client's request head
constexpr std::size_t kLongestHead = 64 * 1024;

// Waits for `events` on `fd` in short steps until it comes, the server stops
// or `until` passes.
bool waitFor(int fd, short events, const std::atomic<bool>& stopping,
             std::chrono::steady_clock::time_point until) {
    while (!stopping && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, kStepMs);
        // A hang-up or an error also counts as ready; the read or write that follows reports it.
        if (r > 0) {
            return true;
        }
        if (r < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

// Adds reading and byte counting to the connection that a handler sees. It does not own the
// descriptor, which serve() closes. total_ is shared by the threads of the connections, hence
// atomic.
class Stream : public LoopbackConnection {
  public:
    Stream(int fd, const std::atomic<bool>* stopping, std::atomic<std::size_t>* total)
        : LoopbackConnection(stopping), fd_(fd), total_(total) {}
    // > 0 bytes read, 0 nothing yet, < 0 closed or failed.
    virtual long readSome(char* into, std::size_t most) = 0;
    virtual void finish() {}
    int fd() const { return fd_; }

  protected:
    void count(std::size_t n) {
        sent_ += n;
        *total_ += n;
    }
    int fd_;
    std::atomic<std::size_t>* total_;
};

class PlainStream final : public Stream {
  public:
    using Stream::Stream;
    bool send(std::string_view bytes) override {
        while (!bytes.empty()) {
            if (stopping()) {
                return false;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the test program. MSG_DONTWAIT returns on a full buffer, so that
            // stopping() is looked at again.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                count(static_cast<std::size_t>(n));
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, kStepMs);
            } else {
                return false;
            }
        }
        return true;
    }
    long readSome(char* into, std::size_t most) override {
        const ssize_t n = ::recv(fd_, into, most, MSG_DONTWAIT);
        if (n > 0) {
            return n;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return 0;
        }
        // recv gives 0 when the peer has closed, but 0 means "nothing yet" to the callers of
        // readSome, so a close and an error both become -1.
        return -1;
    }
};

class TlsStream final : public Stream {
  public:
    TlsStream(int fd, SSL* ssl, const std::atomic<bool>* stopping, std::atomic<std::size_t>* total)
        : Stream(fd, stopping, total), ssl_(ssl) {}
    // SSL_free leaves the descriptor open, as SSL_set_fd does not hand over its ownership.
    ~TlsStream() override { SSL_free(ssl_); }

    bool handshake() {
        const auto until = std::chrono::steady_clock::now() + kLongestHeadWait;
        for (;;) {
            const int r = SSL_accept(ssl_);
            if (r == 1) {
                return true;
            }
            if (!retry(SSL_get_error(ssl_, r), until)) {
                return false;
            }
        }
    }
    bool send(std::string_view bytes) override {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (!bytes.empty()) {
            if (stopping()) {
                return false;
            }
            // After a "want" result OpenSSL expects the same call again, and bytes stays unchanged
            // until something has been written.
            const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
            if (n > 0) {
                count(static_cast<std::size_t>(n));
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (!retry(SSL_get_error(ssl_, n), until)) {
                return false;
            }
        }
        return true;
    }
    long readSome(char* into, std::size_t most) override {
        const int n = SSL_read(ssl_, into, static_cast<int>(most));
        if (n > 0) {
            return n;
        }
        const int e = SSL_get_error(ssl_, n);
        return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? 0 : -1;
    }
    void finish() override { SSL_shutdown(ssl_); }

  private:
    // True means that the socket is ready and the call can be repeated; other errors, a stop or
    // the deadline give false. Either direction can come up in any call, since TLS may have to
    // read in order to write and the reverse.
    bool retry(int error, std::chrono::steady_clock::time_point until) {
        if (error == SSL_ERROR_WANT_READ) {
            return waitFor(fd_, POLLIN, *stopping_, until);
        }
        if (error == SSL_ERROR_WANT_WRITE) {
            return waitFor(fd_, POLLOUT, *stopping_, until);
        }
        return false;
    }
    SSL* ssl_;
};

// Reads until the blank line that ends the head has arrived. On failure head keeps what came so
// far, from which serve() decides whether to answer at all.
bool readHead(Stream& stream, const std::atomic<bool>& stopping, std::string& head) {
    const auto until = std::chrono::steady_clock::now() + kLongestHeadWait;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        // Not a request line at all (a TLS hello to a plain server, say).
        if (head.size() > kLongestHead || (!head.empty() && (head[0] < 'A' || head[0] > 'Z'))) {
            return false;
        }
        const long n = stream.readSome(buf, sizeof buf);
        if (n < 0) {
            return false;
        }
        if (n > 0) {
            head.append(buf, static_cast<std::size_t>(n));
        } else if (!waitFor(stream.fd(), POLLIN, stopping, until)) {
            return false;
        }
    }
    return true;
}

// "GET /a?x=1 HTTP/1.1" gives method GET, target /a?x=1 and path /a. A line without a space
// becomes the method, with target and path empty.
LoopbackRequest parseRequestLine(const std::string& head) {
    LoopbackRequest r;
    const std::string line = head.substr(0, head.find("\r\n"));
    const auto space = line.find(' ');
    r.method = line.substr(0, space);
    if (space != std::string::npos) {
        const auto second = line.find(' ', space + 1);
        r.target = line.substr(
            space + 1, second == std::string::npos ? std::string::npos : second - space - 1);
    }
    r.path = r.target.substr(0, r.target.find('?'));
    return r;
}

[[noreturn]] void tlsFailure(const char* what) {
    ERR_print_errors_fp(stderr);
    throw std::runtime_error(std::string("loopback server: ") + what);
}

}  // namespace

// Returns false if the server stops first. A pause of 50 ms is slept as about 20, 20 and 10, so a
// stop is noticed within one step.
bool LoopbackConnection::pause(std::chrono::milliseconds ms) {
    const auto until = std::chrono::steady_clock::now() + ms;
    while (!stopping()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            return true;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            until - now, std::chrono::milliseconds(kStepMs)));
    }
    return false;
}

// A server context with a fresh key and a self-signed certificate for
// 127.0.0.1, written to a temporary PEM file for clients that trust it.
struct LoopbackServer::Tls {
    SSL_CTX* context = nullptr;
    std::string file;

    Tls() {
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        X509* cert = X509_new();
        if (!key || !cert) {
            tlsFailure("cannot make a key");
        }
        // The field counts from zero: 2 means X.509 version 3, which extensions need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Clients connect by address, so the address must be among the alternative names. CA:TRUE
        // lets the certificate act as its own issuer in a trust file.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signed last, since the signature covers the fields and extensions set above.
        if (!X509_sign(cert, key, EVP_sha256())) {
            tlsFailure("cannot sign the certificate");
        }
        context = SSL_CTX_new(TLS_server_method());
        if (!context || SSL_CTX_use_certificate(context, cert) != 1 ||
            SSL_CTX_use_PrivateKey(context, key) != 1) {
            tlsFailure("cannot set up the TLS context");
        }
        const char* dir = std::getenv("TMPDIR");
        std::string path = std::string(dir && *dir ? dir : "/tmp") + "/loopback_cert_XXXXXX";
        // mkstemp replaces the X characters in path itself, so path holds the real name
        // afterwards.
        const int fd = ::mkstemp(path.data());
        FILE* out = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
        if (!out || PEM_write_X509(out, cert) != 1) {
            tlsFailure("cannot write the certificate");
        }
        std::fclose(out);
        file = path;
        // The context keeps its own references to the certificate and the key, so these can go.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~Tls() {
        SSL_CTX_free(context);
        if (!file.empty()) {
            std::remove(file.c_str());
        }
    }
};

LoopbackServer::LoopbackServer(Handler handler) : LoopbackServer(std::move(handler), Options{}) {}

LoopbackServer::LoopbackServer(Handler handler, Options options) : handler_(std::move(handler)) {
    if (options.tls) {
        tls_ = std::make_unique<Tls>();
        certificateFile_ = tls_->file;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system pick a free one; getsockname then reads the choice
    // back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (listener_ >= 0) {
            ::close(listener_);
        }
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    // Started last, when the members it uses are set. The socket already listens, so a client may
    // connect as soon as the constructor returns.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    // The acceptor goes first because it alone adds to connections_. After that the list can be
    // walked without the lock, and the listener is closed when nobody polls it any more.
    acceptor_.join();
    for (auto& t : connections_) {
        t.join();
    }
    ::close(listener_);
}

std::string LoopbackServer::base() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kStepMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd) {
    std::unique_ptr<Stream> stream;
    if (tls_) {
        SSL* ssl = SSL_new(tls_->context);
        SSL_set_fd(ssl, fd);
        auto tls = std::make_unique<TlsStream>(fd, ssl, &stopping_, &bytesSent_);
        // A failed handshake leaves stream empty: no request is read or recorded, and the
        // descriptor is still closed at the end.
        if (tls->handshake()) {
            stream = std::move(tls);
        }
    } else {
        stream = std::make_unique<PlainStream>(fd, &stopping_, &bytesSent_);
    }
    std::string head;
    const bool complete = stream && readHead(*stream, stopping_, head);
    if (stream && !complete && !head.empty()) {
        stream->send(httpAnswer(400, "bad request"));  // as a real server would
    }
    if (complete) {
        const LoopbackRequest request = parseRequestLine(head);
        {
            // Recorded before the handler runs, so requests() also shows a request whose answer is
            // still being sent. The lock is released first, so a slow handler holds up nobody.
            std::lock_guard lock(mutex_);
            requests_.push_back(request.method + " " + request.target);
        }
        handler_(request, *stream);
        stream->finish();
        // Half-close, then wait (briefly) for the client to close: closing
        // at once could reset the connection under an answer not yet read.
        ::shutdown(fd, SHUT_WR);
        const auto until = std::chrono::steady_clock::now() + 200ms;
        char sink[1024];
        // What the client still sends is thrown away; the loop ends when it closes, on an error,
        // on a stop or after 200 ms.
        while (waitFor(fd, POLLIN, stopping_, until) && ::recv(fd, sink, sizeof sink, 0) > 0) {
        }
    }
    // The stream goes before the descriptor, which its SSL object still refers to.
    stream.reset();
    ::close(fd);
}

// Content-Length is the size of body, 5 for "true\n". Each extra header must bring its own line
// end, because only the blank line is added after them.
std::string httpAnswer(int status, std::string_view body, std::string_view headers) {
    std::string out = "HTTP/1.1 " + std::to_string(status) +
                      " Answer\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n";
    out.append(headers);
    out.append("\r\n");
    out.append(body);
    return out;
}

std::string redirectAnswer(int status, std::string_view location) {
    return httpAnswer(status, "", "Location: " + std::string(location) + "\r\n");
}

// The returned handler owns the text, so it does not depend on the caller's string and gives the
// same answer to each request.
LoopbackServer::Handler always(std::string answer) {
    return [answer = std::move(answer)](const LoopbackRequest&, LoopbackConnection& c) {
        c.send(answer);
    };
}

}  // namespace engine::testing
