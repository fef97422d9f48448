/*
 * Runs the URL opener with real programs and checks what reaches the child process and what is
 * refused before one starts. In the first test a shell script stands in for the browser and
 * records its arguments in a file, which the test reads after the child has exited. Script and
 * record live in a scratch folder that goes away with the test. The second test covers a refused
 * scheme, an accepted link and a program that does not exist.
 */
#include "platform/backend/http/system_url_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The opener's children are real processes; waiting for them to exit is the
// one place here that needs a bounded wait.
bool waitForChildren(engine::SystemUrlOpener& opener) {
    // A child that hangs makes this return false after about ten seconds and does not block the
    // test run.
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Each call collects children that have exited; a result of zero ends the wait.
    while (opener.reapFinished() > 0) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A folder of the test's own under the temporary folder, removed with all
// it holds when the test ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = testing::TempDir() + "/opener_test_XXXXXX";
        // mkdtemp replaces the X's in place, hence the writable data(). On failure path_ stays
        // empty, which the test asserts against and the destructor skips.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

TEST(SystemUrlOpener, PassesTheLinkAsOneArgumentWithoutAShellOrOurFiles) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string script = folder.path() + "/record_opener_args.sh";
    const std::string out = folder.path() + "/record_opener_args.out";
    {
        // The enclosing block closes the stream, so the script is completely written before it is
        // run.
        std::ofstream s(script);
        // Records argument count, first argument and whether the given descriptor number exists in
        // the script's own process, joined by '|'.
        s << "#!/bin/sh\n"
             "leak=closed; [ -e /proc/$$/fd/$LANTERN_OPENER_FD ] && leak=inherited\n"
             "printf '%s|%s|%s' \"$#\" \"$1\" \"$leak\" > \"$LANTERN_OPENER_OUT\"\n";
    }
    // A descriptor the game left open without close-on-exec.
    const int gameFile = ::open(script.c_str(), O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which a child may well have open for itself; this
    // also catches a failed open.
    ASSERT_GE(gameFile, 3);
    ASSERT_EQ(::setenv("LANTERN_OPENER_FD", std::to_string(gameFile).c_str(), 1), 0);
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    ASSERT_EQ(::setenv("LANTERN_OPENER_OUT", out.c_str(), 1), 0);

    engine::SystemUrlOpener opener(script);
    // Full of characters a shell would act on. Had one parsed the link, the recorded argument
    // would differ or the count would not be 1.
    const std::string url = "https://example.com/a?x=1&y=$(touch${IFS}/tmp/p);z='q'|`id`";
    std::string why;
    ASSERT_TRUE(opener.open(url, &why)) << why;
    ASSERT_TRUE(waitForChildren(opener));

    std::stringstream recorded;
    recorded << std::ifstream(out).rdbuf();
    EXPECT_EQ(recorded.str(), "1|" + url + "|closed");
    ::close(gameFile);
}

TEST(SystemUrlOpener, RefusesBadLinksAndMissingPrograms) {
    // This program ignores its argument and exits at once, so an accepted link opens nothing.
    engine::SystemUrlOpener opener("/bin/true");
    std::string why;
    EXPECT_FALSE(opener.open("file:///etc/passwd", &why));
    EXPECT_NE(why.find("not allowed"), std::string::npos) << why;
    // No child to wait for shows that the link was refused before a process was started.
    EXPECT_EQ(opener.reapFinished(), 0u);

    EXPECT_TRUE(opener.open("market://details?id=a.b", &why)) << why;
    EXPECT_TRUE(waitForChildren(opener));

    engine::SystemUrlOpener missing("/nonexistent/opener");
    EXPECT_FALSE(missing.open("https://example.com", &why));
    EXPECT_NE(why.find("could not start /nonexistent/opener"), std::string::npos) << why;
}

}  // namespace
