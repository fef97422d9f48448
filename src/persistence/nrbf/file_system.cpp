#include "persistence/nrbf/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace lantern::save {

namespace {

Status errnoFailure(std::string_view what, const std::filesystem::path& path, int err) {
    return Status::failure(std::string(what) + " " + path.string() + ": " + std::strerror(err));
}

class PosixFile final : public WritableFile {
  public:
    PosixFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

    Status write(std::span<const uint8_t> bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errnoFailure("cannot write", path_, errno);
            }
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        }
        return Status::success();
    }

    Status sync() override {
        if (::fsync(fd_) != 0)
            return errnoFailure("cannot flush", path_, errno);
        return Status::success();
    }

    Status close() override {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return errnoFailure("cannot close", path_, errno);
        return Status::success();
    }

  private:
    int fd_;
    std::filesystem::path path_;
};

}  // namespace

bool PosixFileSystem::exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

Status PosixFileSystem::read(const std::filesystem::path& path, std::size_t maxBytes,
                             std::vector<uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errnoFailure("cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return errnoFailure("cannot inspect", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::failure(path.string() + " is not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return Status::failure(path.string() + " is " + std::to_string(st.st_size) +
                               " bytes, more than the limit of " + std::to_string(maxBytes));
    }
    out.assign(static_cast<std::size_t>(st.st_size), 0);
    std::size_t done = 0;
    // The size may change under us; read what is there, never past the limit.
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return errnoFailure("cannot read", path, err);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    ::close(fd);
    return Status::success();
}

Status PosixFileSystem::create(const std::filesystem::path& path,
                               std::unique_ptr<WritableFile>& out) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errnoFailure("cannot create", path, errno);
    out = std::make_unique<PosixFile>(fd, path);
    return Status::success();
}

Status PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return Status::failure("cannot rename " + from.string() + " to " + to.string() + ": " +
                               std::strerror(errno));
    }
    return Status::success();
}

Status PosixFileSystem::remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return errnoFailure("cannot remove", path, errno);
    return Status::success();
}

Status PosixFileSystem::syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errnoFailure("cannot open directory", dir, errno);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    // Some file systems cannot sync a directory at all; that is not a failed write.
    if (rc != 0 && err != EINVAL && err != ENOTSUP)
        return errnoFailure("cannot flush directory", dir, err);
    return Status::success();
}

}  // namespace lantern::save
