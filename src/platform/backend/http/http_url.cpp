/*
 * Takes http(s) addresses apart and puts them together again. parseHttpUrl() checks the bytes,
 * cuts off scheme and fragment and leaves host and port to parseAuthority(). resolveRedirect()
 * sends a Location with its own host back through parseHttpUrl() and otherwise replaces only the
 * target in a copy of the base. Both write *out only on success; on failure they return false and
 * put the reason in *error.
 */
#include "platform/backend/http/http_url.h"

#include <cctype>
#include <charconv>

namespace engine::http {
namespace {

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast keeps a negative char from reaching tolower(), where it would be undefined
        // behaviour.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Everything after this point goes into a request line, so a byte that could
// end or split that line has to be refused here.
bool printableAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return true;
}

bool validHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool validV6Char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// Splits "host:8080" into "host" and ":8080", and "[::1]:8080" into "::1" and ":8080". The colon
// stays in rest, so "host:" with an empty port is told apart from "host" and refused, as is
// anything else after the bracket.
bool parseAuthority(std::string_view authority, int defaultPort, HttpUrl* out, std::string* error) {
    if (authority.find('@') != std::string_view::npos) {
        return fail(error, "credentials in URL are not supported");
    }
    std::string_view host;
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return fail(error, "unterminated IPv6 address in URL");
        }
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
        for (char c : host) {
            if (!validV6Char(c)) {
                return fail(error, "invalid IPv6 address in URL");
            }
        }
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
        for (char c : host) {
            if (!validHostChar(c)) {
                return fail(error, "invalid character in host name");
            }
        }
    }
    if (host.empty()) {
        return fail(error, "URL has no host");
    }
    int port = defaultPort;
    if (!rest.empty()) {
        if (rest.front() != ':' || rest.size() == 1) {
            return fail(error, "invalid port in URL");
        }
        const auto digits = rest.substr(1);
        // from_chars() stops at the first byte that is no digit, so "80x" is caught only by
        // comparing end. A minus sign is parsed and then fails the range check.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (ec != std::errc{} || end != digits.data() + digits.size() || port < 1 || port > 65535) {
            return fail(error, "invalid port in URL");
        }
    }
    out->host = lower(host);
    out->port = port;
    return true;
}

}  // namespace

std::string HttpUrl::toString() const {
    // Only an IPv6 host can hold a colon, as validHostChar() refuses it in names.
    const bool v6 = host.find(':') != std::string::npos;
    std::string s = scheme;
    s.append("://");
    if (v6) {
        s.append("[").append(host).append("]");
    } else {
        s.append(host);
    }
    if (port != (scheme == "https" ? 443 : 80)) {
        s.append(":").append(std::to_string(port));
    }
    return s.append(target);
}

bool parseHttpUrl(std::string_view text, HttpUrl* out, std::string* error) {
    if (!printableAscii(text)) {
        return fail(error, "URL contains spaces, control characters or non-ASCII bytes");
    }
    const auto sep = text.find("://");
    if (sep == std::string_view::npos) {
        return fail(error, "URL has no scheme");
    }
    HttpUrl url;
    url.scheme = lower(text.substr(0, sep));
    if (url.scheme != "http" && url.scheme != "https") {
        return fail(error, "unsupported URL scheme '" + url.scheme + "' (only http and https)");
    }
    auto rest = text.substr(sep + 3);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        rest = rest.substr(0, hash);
    }
    const auto pathStart = rest.find_first_of("/?");
    if (!parseAuthority(rest.substr(0, pathStart), url.scheme == "https" ? 443 : 80, &url, error)) {
        return false;
    }
    url.target = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    if (url.target.front() == '?') {
        url.target.insert(url.target.begin(), '/');
    }
    *out = std::move(url);
    return true;
}

bool resolveRedirect(const HttpUrl& base, std::string_view location, HttpUrl* out,
                     std::string* error) {
    if (location.empty()) {
        return fail(error, "redirect without a Location");
    }
    if (!printableAscii(location)) {
        return fail(error, "redirect Location contains spaces, control characters or non-ASCII");
    }
    if (location.starts_with("//")) {
        return parseHttpUrl(base.scheme + ":" + std::string(location), out, error);
    }
    const auto colon = location.find(':');
    const auto firstSlash = location.find_first_of("/?#");
    if (colon != std::string_view::npos && colon < firstSlash) {
        return parseHttpUrl(location, out, error);
    }
    HttpUrl next = base;
    std::string target(location.substr(0, location.find('#')));
    // Reached by a Location that is only a fragment, such as "#top".
    if (target.empty()) {
        return fail(error, "redirect without a Location");
    }
    // A bare query keeps the path: "/a/b?x=1" with "?y=2" gives "/a/b?y=2".
    if (target.front() == '?') {
        next.target = base.target.substr(0, base.target.find('?')) + target;
    } else if (target.front() != '/') {
        // The old query goes first, since it may hold slashes of its own. Then "/a/b?x=1" with "c"
        // gives "/a/c".
        const auto path = base.target.substr(0, base.target.find('?'));
        next.target = path.substr(0, path.rfind('/') + 1) + target;
    } else {
        next.target = target;
    }
    *out = std::move(next);
    return true;
}

// Hosts compare exactly because parsing made them lower case. A different port, or a step up from
// http to https, passes.
bool redirectAllowed(const HttpUrl& from, const HttpUrl& to, std::string* why) {
    if (from.scheme == "https" && to.scheme == "http") {
        return fail(why, "redirect from https to http refused (" + to.toString() + ")");
    }
    if (from.host != to.host) {
        return fail(why, "redirect to another host refused (" + to.host + ")");
    }
    return true;
}

}  // namespace engine::http
