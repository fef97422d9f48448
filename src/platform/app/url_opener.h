// Opening a link outside the game (store page, web page).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False, with the reason in *whyNot when given, if the link was not opened.
    virtual bool open(const std::string& url, std::string* whyNot) = 0;
};

// Opens nothing and says so: what the app services have until an opener is
// plugged in.
class NoUrlOpener final : public UrlOpener {
  public:
    bool open(const std::string&, std::string* whyNot) override {
        if (whyNot)
            *whyNot = "no link opener installed";
        return false;
    }
};

// The links the game may hand to the system: http, https and market, with the
// scheme in any case, printable ASCII only (no spaces or control characters),
// something after the scheme, and no user information before the host
// ("https://store.example@evil.example/" leads to evil.example). Everything
// else (file:, javascript:, a bare word) is refused with the reason in *whyNot
// when given.
bool isOpenableUrl(std::string_view url, std::string* whyNot);

}  // namespace engine
