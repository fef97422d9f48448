#include "platform/base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor however the read ends.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool refuse(std::string* whyNot, std::string why) {
    if (whyNot)
        *whyNot = std::move(why);
    return false;
}

}  // namespace

std::string describeByteCount(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* whyNot,
                  std::size_t maxBytes) {
    // Opened without waiting, then looked at through the descriptor: a FIFO
    // would block an ordinary open until a writer came, and checking the name
    // first leaves a moment in which it could be swapped for one.
    OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return refuse(whyNot, "no such file");
        return refuse(whyNot, std::string("cannot be opened: ") + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0)
        return refuse(whyNot, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(whyNot, S_ISDIR(st.st_mode) ? "is a folder, not a file"
                                                  : "is not a regular file (a device or a pipe?)");
    auto tooLarge = [&] {
        return refuse(whyNot, "is larger than " + describeByteCount(maxBytes) + ", the most read");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return tooLarge();
    // The size may change while reading: read to the end, but never past the cap.
    std::string text;
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    while (true) {
        if (have == text.size()) {
            if (text.size() > maxBytes)
                return tooLarge();
            text.resize(std::min(maxBytes + 1, text.size() * 2 + 4096));
        }
        const ssize_t got = ::read(file.fd(), text.data() + have, text.size() - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refuse(whyNot, std::string("read failed: ") + std::strerror(errno));
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    if (have > maxBytes)
        return tooLarge();
    text.resize(have);
    out = std::move(text);
    return true;
}

}  // namespace engine
