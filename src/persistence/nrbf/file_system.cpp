/*
 * Implements the save's file operations directly on POSIX calls and turns errno into a result with
 * a readable message. Descriptors are owned by small classes: one closes at the end of a scope,
 * one belongs to a file being written, and one keeps a lock alive. A durable replacement can be
 * put together from these calls in order: createUnique, write, sync, close, rename, then
 * syncDirectory on the folder. Reading and locking each stand on their own.
 */
#include "persistence/nrbf/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace lantern::save {

namespace {

std::string errnoText(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

Status errnoFailure(std::string_view what, const std::filesystem::path& path, int err) {
    return Status::failure(errnoText(what, path, err));
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Leaves -1 behind, so the destructor closes nothing and the caller owns the descriptor.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// Owns its descriptor until close() is called; fd_ is -1 from then on, and the destructor closes
// only a file that was never closed explicitly, without reporting an error.
class PosixFile final : public WritableFile {
  public:
    PosixFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // One ::write may accept only part of the data, so the loop drops what was taken and offers
    // the rest: after 4096 of 10000 bytes, the next call gets 5904. An interrupted call is
    // repeated with the same span, and an empty span succeeds without any call.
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
        // fd_ is cleared before the close, so the destructor cannot close the same number again,
        // even when this close reports an error; by then the number may belong to another file.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            return errnoFailure("cannot close", path_, errno);
        return Status::success();
    }

  private:
    int fd_;
    std::filesystem::path path_;
};

class PosixLock final : public HeldLock {
  public:
    explicit PosixLock(int fd) : fd_(fd) {}
    ~PosixLock() override { ::close(fd_); }  // closing releases the lock

  private:
    int fd_;
};

ReadResult readFailure(ReadResult::Outcome outcome, std::string error) {
    return ReadResult{outcome, std::move(error)};
}

}  // namespace

Probe PosixFileSystem::probe(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return {S_ISREG(st.st_mode) ? Entry::RegularFile : Entry::Other, {}};
    // ENOTDIR means that a parent in the path is not a directory, so nothing can stand at this
    // name either.
    if (errno == ENOENT || errno == ENOTDIR)
        return {Entry::Missing, {}};
    return {Entry::Unknown, errnoText("cannot look at", path, errno)};
}

ReadResult PosixFileSystem::read(const std::filesystem::path& path, std::size_t maxBytes,
                                 std::vector<uint8_t>& out) {
    out.clear();
    // Non-blocking, so that a pipe or device at the name is refused instead of waited
    // on; not through a symbolic link, which is not a save of ours.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    if (fd.get() < 0) {
        // errno is copied first because building the message makes further calls that may change
        // it.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return readFailure(ReadResult::Missing, errnoText("cannot open", path, err));
        // With O_NOFOLLOW, open reports ELOOP when the last part of the path is a symbolic link.
        if (err == ELOOP)
            return readFailure(ReadResult::NotRegular,
                               path.string() + " is a symbolic link, not a regular file");
        return readFailure(ReadResult::Failed, errnoText("cannot open", path, err));
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the type and size belong to the very
    // file that is read below, even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        return readFailure(ReadResult::Failed, errnoText("cannot inspect", path, errno));
    if (!S_ISREG(st.st_mode))
        return readFailure(ReadResult::NotRegular, path.string() + " is not a regular file");
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        return readFailure(ReadResult::TooLarge,
                           path.string() + " is " + std::to_string(st.st_size) +
                               " bytes, more than the limit of " + std::to_string(maxBytes));
    }
    // The size seen by fstat fixes the most that is read. Bytes appended later are ignored, and a
    // file that shrinks ends the loop early.
    out.assign(static_cast<std::size_t>(st.st_size), 0);
    std::size_t done = 0;
    // The size may change under us; read what is there, never past the limit.
    while (done < out.size()) {
        const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            out.clear();
            return readFailure(ReadResult::Failed, errnoText("cannot read", path, err));
        }
        // Zero means the end of the file came before the expected size; the resize below then cuts
        // off the zeros that were never overwritten.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    // A default ReadResult has the outcome Read and an empty error.
    return {};
}

Status PosixFileSystem::createUnique(const std::filesystem::path& near,
                                     std::unique_ptr<WritableFile>& out,
                                     std::filesystem::path& created) {
    // mkostemp opens with O_CREAT | O_EXCL: a name that exists, as a file or as a link
    // to one, is never used, so nothing is written through a link planted there.
    std::string name = near.string() + ".XXXXXX";
    // mkostemp replaces the six X characters in place, so name must be writable and holds the real
    // path only after this call.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errnoFailure("cannot create a file beside", near, errno);
    created = name;
    out = std::make_unique<PosixFile>(fd, created);
    return Status::success();
}

Status PosixFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
    // linkat without AT_SYMLINK_FOLLOW links the name itself, never a link's target.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
        return Status::failure("cannot link " + from.string() + " as " + to.string() + ": " +
                               std::strerror(errno));
    }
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
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return errnoFailure("cannot open directory", dir, errno);
    const int rc = ::fsync(fd.get());
    // Saved at once, before anything can change it; it has a meaning only when rc is not 0.
    const int err = errno;
    // Some file systems cannot sync a directory at all; that is not a failed write.
    if (rc != 0 && err != EINVAL && err != ENOTSUP)
        return errnoFailure("cannot flush directory", dir, err);
    return Status::success();
}

LockOutcome PosixFileSystem::lock(const std::filesystem::path& file, std::unique_ptr<HeldLock>& out,
                                  std::string& error) {
    // There is no O_TRUNC, so an existing lock file keeps its content.
    Descriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644));
    if (fd.get() < 0) {
        error = errnoText("cannot open", file, errno);
        return LockOutcome::Failed;
    }
    // LOCK_NB makes flock return EWOULDBLOCK at once when another open of the file holds the lock;
    // that becomes HeldElsewhere, and other errors except an interruption become Failed.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR)
            continue;
        error = errnoText("cannot lock", file, err);
        return err == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::Failed;
    }
    // The lock lives as long as the descriptor, so ownership moves to the PosixLock; otherwise fd
    // would close it on return and drop the lock.
    out = std::make_unique<PosixLock>(fd.release());
    return LockOutcome::Held;
}

}  // namespace lantern::save
