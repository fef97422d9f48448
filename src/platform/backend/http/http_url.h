// The small part of URL handling the transport needs: split an http(s) address
// into what the socket layer wants, and resolve a redirect's Location against
// the address that answered it.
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

}  // namespace engine::http
