#include "platform/backend/http/system_url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace engine {

SystemUrlOpener::SystemUrlOpener(std::string program) : program_(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() {
    reapFinished();
}

bool SystemUrlOpener::open(const std::string& url, std::string* whyNot) {
    reapFinished();
    if (!isOpenableUrl(url, whyNot)) {
        return false;
    }
    // The opener must not read the game's terminal (its output may still go
    // to the log), nor keep the game's sockets and files open in a browser
    // that outlives us.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // Whatever the game blocks or ignores (a broken pipe, say) is not the
    // opener's business.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    sigaddset(&reset, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (whyNot) {
            *whyNot = "could not start " + program_ + ": " + std::strerror(rc);
        }
        return false;
    }
    std::lock_guard lock(mutex_);
    children_.push_back(pid);
    return true;
}

std::size_t SystemUrlOpener::reapFinished() {
    std::lock_guard lock(mutex_);
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // -1 means someone else reaped it already; either way it is gone.
        return r == pid || (r == -1 && errno == ECHILD);
    });
    return children_.size();
}

}  // namespace engine
