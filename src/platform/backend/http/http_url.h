// The small part of URL handling the transport needs: check and split an
// http(s) address, resolve a redirect's Location against the address that
// answered it, and decide whether that redirect may be followed.
#pragma once

#include <string>
#include <string_view>

namespace engine::http {

struct HttpUrl {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // without brackets for IPv6 literals
    int port = 0;        // explicit or the scheme's default
    std::string target;  // path and query sent in the request line, never empty

    std::string toString() const;
};

// Accepts only absolute http:// and https:// addresses made of printable ASCII
// without spaces and without user credentials. The fragment is dropped.
bool parseHttpUrl(std::string_view text, HttpUrl* out, std::string* error);

// Location may be absolute, scheme-relative ("//host/p"), host-relative ("/p")
// or relative to the directory of `base`.
bool resolveRedirect(const HttpUrl& base, std::string_view location, HttpUrl* out,
                     std::string* error);

// Whether a redirect from `from` may be followed to `to`: the same host, and
// never from https down to plain http (the answer could then be changed on
// the way). The reason goes to *why when it may not.
bool redirectAllowed(const HttpUrl& from, const HttpUrl& to, std::string* why);

}  // namespace engine::http
