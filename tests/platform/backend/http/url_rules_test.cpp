/*
 * Checks the text rules that decide which addresses may be opened outside the program and which
 * the HTTP client may fetch or follow. Each test walks a table of cases and prints the failing
 * input with the result. The HTTP tests build on one another: parseHttpUrl splits a text into an
 * HttpUrl, resolveRedirect combines such a base with a Location value, and redirectAllowed judges
 * two parsed addresses. Reasons for refusal come back through a string pointer, for which several
 * calls here pass nullptr.
 */
#include <gtest/gtest.h>

#include "platform/app/url_opener.h"
#include "platform/backend/http/http_url.h"

namespace {

using engine::http::HttpUrl;

TEST(OpenableUrl, AcceptsOnlyWebAndStoreSchemes) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://example.com/app", true},
        {"https://example.com/store/apps/details?id=a.b", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=a.b", true},
        {"Market://details?id=a.b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com/app", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/a\nb", false},
        {"https://example.com/\tb", false},
        {"https://example.com/\x7f", false},
        {"https://ex\xc3\xa4mple.com/", false},
        {"https:example.com", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"market:", false},
        {":foo", false},
        {"-https://example.com", false},
        {"https://store.example@evil.example/", false},
        {"https://user:pw@example.com/app", false},
        {"market://details@evil?id=a.b", false},
        {"https://example.com/app?mail=a@b.example", true},
        {"https://example.com/@user", true},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(engine::isOpenableUrl(c.url, &why), c.allowed) << c.url;
        // The reason must be empty exactly when the address is allowed, so a refusal without an
        // explanation fails too.
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
    }
    // Every character here is legal, so the length alone (20 + 5000 = 5020) must cause the
    // refusal. The null pointer shows that a caller may leave out the reason.
    EXPECT_FALSE(engine::isOpenableUrl("https://example.com/" + std::string(5000, 'a'), nullptr));
}

TEST(HttpUrl, SplitsWhatTheSocketLayerNeeds) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
    };
    // The target is what goes into the request line: the fragment is dropped, and a missing path
    // becomes "/", so "?id=1" turns into "/?id=1". IPv6 brackets are removed from the host, and
    // http without a port gives 80.
    const Case cases[] = {
        {"http://Example.com", "http", "example.com", 80, "/"},
        {"HTTPS://h.example:8443/a/b?x=1#frag", "https", "h.example", 8443, "/a/b?x=1"},
        {"http://127.0.0.1:9000?id=1", "http", "127.0.0.1", 9000, "/?id=1"},
        {"http://[::1]:81/p", "http", "::1", 81, "/p"},
    };
    for (const auto& c : cases) {
        HttpUrl url;
        std::string error;
        ASSERT_TRUE(engine::http::parseHttpUrl(c.text, &url, &error)) << c.text << ": " << error;
        EXPECT_EQ(url.scheme, c.scheme);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.target, c.target);
    }
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535, and "8x" must not be read
    // as 8.
    for (const char* bad :
         {"ftp://h/", "h/path", "http://", "http://h:0/", "http://h:65536/", "http://h:8x/",
          "http://user:pw@h/", "http://h/a b", "http://h/\r\n", "http://[::1/"}) {
        HttpUrl url;
        std::string error;
        EXPECT_FALSE(engine::http::parseHttpUrl(bad, &url, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(HttpUrl, ResolvesRedirectLocations) {
    HttpUrl base;
    // The base has its own port, a directory and a query, so the results show which of these a
    // relative location keeps.
    ASSERT_TRUE(engine::http::parseHttpUrl("http://h:8080/dir/page?q=1", &base, nullptr));
    struct Case {
        const char* location;
        const char* resolved;
    };
    // "next" replaces the last path segment, giving /dir/next, while "?q=2" keeps /dir/page and
    // replaces just the query. In "sub/a:b" the colon follows a slash, so "sub/a" must not be
    // taken for a scheme.
    const Case cases[] = {
        {"https://other/x", "https://other/x"}, {"//other:81/y", "http://other:81/y"},
        {"/top?z=2", "http://h:8080/top?z=2"},  {"next", "http://h:8080/dir/next"},
        {"?q=2", "http://h:8080/dir/page?q=2"}, {"sub/a:b", "http://h:8080/dir/sub/a:b"},
    };
    for (const auto& c : cases) {
        HttpUrl next;
        std::string error;
        ASSERT_TRUE(engine::http::resolveRedirect(base, c.location, &next, &error))
            << c.location << ": " << error;
        EXPECT_EQ(next.toString(), c.resolved) << c.location;
    }
    // A line break inside a target would split the request line when sent, so it is refused along
    // with foreign schemes and an empty location.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:x", "/a b", "/a\r\nX: y"}) {
        HttpUrl next;
        EXPECT_FALSE(engine::http::resolveRedirect(base, bad, &next, nullptr)) << bad;
    }
}

TEST(HttpUrl, RedirectsStayOnTheHostAndNeverGoDownToHttp) {
    struct Case {
        const char* from;
        const char* to;
        const char* refusal;  // part of the reason; nullptr when allowed
    };
    const Case cases[] = {
        {"http://h/a", "http://h:8080/b", nullptr},
        {"http://h/a", "https://h/b", nullptr},
        {"https://h/a", "https://h/b", nullptr},
        {"https://H/a", "https://h/b", nullptr},
        {"https://h/a", "http://h/b", "from https to http"},
        {"http://h/a", "http://other/b", "another host refused (other)"},
        {"https://h/a", "https://h.evil/b", "another host"},
        {"http://127.0.0.1/a", "http://localhost/b", "another host"},
    };
    for (const auto& c : cases) {
        HttpUrl from, to;
        ASSERT_TRUE(engine::http::parseHttpUrl(c.from, &from, nullptr));
        ASSERT_TRUE(engine::http::parseHttpUrl(c.to, &to, nullptr));
        std::string why;
        EXPECT_EQ(engine::http::redirectAllowed(from, to, &why), c.refusal == nullptr)
            << c.from << " -> " << c.to;
        if (c.refusal) {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        }
    }
}

}  // namespace
