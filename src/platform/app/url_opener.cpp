#include "platform/app/url_opener.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Far longer than any store link; a longer one is a broken or hostile answer.
constexpr std::size_t kLongestUrl = 4096;

bool refuse(std::string* whyNot, std::string reason) {
    if (whyNot) {
        *whyNot = std::move(reason);
    }
    return false;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url, std::string* whyNot) {
    if (url.empty()) {
        return refuse(whyNot, "empty URL");
    }
    if (url.size() > kLongestUrl) {
        return refuse(whyNot, "URL longer than " + std::to_string(kLongestUrl) + " characters");
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            return refuse(whyNot, "URL contains a space, a control character or a non-ASCII byte");
        }
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return refuse(whyNot, "URL has no scheme");
    }
    const auto scheme = url.substr(0, colon);
    const auto rest = url.substr(colon + 1);
    constexpr std::array<std::string_view, 3> allowed{"http", "https", "market"};
    bool known = false;
    for (auto name : allowed) {
        known = known || equalsIgnoreCase(scheme, name);
    }
    if (!known) {
        return refuse(whyNot, "scheme '" + std::string(scheme) + "' is not allowed");
    }
    // A web link without a host would be guessed at by the opener.
    if (!equalsIgnoreCase(scheme, "market") &&
        (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
         rest[2] == '#')) {
        return refuse(whyNot, "web URL has no host");
    }
    if (rest.empty()) {
        return refuse(whyNot, "URL has nothing after the scheme");
    }
    // "https://store.example@evil.example/" goes to evil.example: whatever
    // stands before an '@' only makes a link look like another.
    if (rest.starts_with("//")) {
        const auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        if (authority.find('@') != std::string_view::npos) {
            return refuse(whyNot, "URL carries user information (before an '@')");
        }
    }
    return true;
}

}  // namespace engine
