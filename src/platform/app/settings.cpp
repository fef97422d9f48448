/*
 * Keeps a JSON object in memory and mirrors it to a file. Getters go through values() and setters
 * call load() first, so the file is read once, before a key is looked up or changed. Each change
 * then rewrites the whole object through save() and writeFileAtomically(). Content that does not
 * parse as an object is renamed aside and the store carries on empty.
 */
#include "platform/app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/text_file.h"
#include "platform/json/internal/json_text.h"

namespace engine {

struct Settings::Values {
    Json json = Json::object();
    const Json* find(std::string_view key) const;
};

namespace {

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// write() may take only part of the bytes, so the loop drops what was accepted and goes on; an
// interrupted call is simply repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* whyNot) {
    auto fail = [&](std::string why) {
        if (whyNot)
            *whyNot = std::move(why);
        return false;
    };
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return fail("cannot create " + dir.string() + ": " + ec.message());
    // In the same folder as the target, because rename() replaces a file atomically only within
    // one filesystem.
    const std::filesystem::path tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(errnoText("open"));
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        // Taken before close() and unlink(), which may change errno.
        std::string why = errnoText("write");
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // Some filesystems report a delayed write error only at close, so the old file is not replaced
    // until this succeeds.
    if (::close(fd) != 0) {
        std::string why = errnoText("close");
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = errnoText("rename");
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // The rename itself is only durable once the folder is synced.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new content is in place, so a folder that cannot be opened or synced does not
    // count as failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

Settings::Settings(std::filesystem::path file, Logger log)
    : file_(std::move(file)), log_(std::move(log)), values_(std::make_unique<Values>()) {}

Settings::~Settings() = default;

// Const because getters trigger it: it fills the object behind values_, while the pointer itself
// stays the same.
void Settings::load() const {
    if (loaded_)
        return;
    // Set before reading, so a missing or unreadable file also counts as loaded and is not tried
    // again on each lookup.
    loaded_ = true;
    if (file_.empty())
        return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    std::string text, why;
    if (!readTextFile(file_, text, &why)) {
        if (log_)
            log_("settings: cannot read " + file_.string() + " (" + why + "); using defaults");
        return;
    }
    Json doc;
    LoadErrors errors = parseJsonText(text, file_.filename().string(), doc, kMaxTextFileBytes);
    if (errors.empty() && !doc.is_object())
        errors.push_back("not a JSON object");
    if (errors.empty()) {
        // Booleans, nulls, arrays and nested objects stay out of memory, so the next save drops
        // them from the file.
        for (auto& [key, value] : doc.items())
            if (value.is_number_integer() || value.is_number_float() || value.is_string())
                values_->json[key] = value;
            else if (log_)
                log_("settings: ignoring \"" + key + "\" of unsupported kind in " + file_.string());
        return;
    }
    const std::filesystem::path aside = file_.string() + ".damaged";
    // Moved away before a setter can write, since the next save would otherwise replace the
    // damaged content.
    std::filesystem::rename(file_, aside, ec);
    if (log_)
        log_("settings: " + file_.string() + " is damaged (" + errors.front() +
             "); using defaults" +
             (ec ? "; could not keep it aside: " + ec.message() : "; kept as " + aside.string()));
}

const Json* Settings::Values::find(std::string_view key) const {
    auto it = json.find(std::string(key));
    return it == json.end() ? nullptr : &*it;
}

const Settings::Values& Settings::values() const {
    load();
    return *values_;
}

void Settings::changed() {
    save();
}

int Settings::getInt(std::string_view key, int fallback) const {
    const Json* v = values().find(key);
    if (!v || !v->is_number_integer())
        return fallback;
    // A hand-edited file may hold more than an int.
    long long n = v->get<long long>();
    // For example, 3000000000 is above 2147483647, so the caller gets the fallback and not a
    // wrapped number.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(n);
}

void Settings::setInt(std::string_view key, int value) {
    // Without this, the save would write only the new key and lose the others in the file.
    load();
    values_->json[std::string(key)] = value;
    changed();
}

float Settings::getFloat(std::string_view key, float fallback) const {
    const Json* v = values().find(key);
    return v && v->is_number_float() ? v->get<float>() : fallback;
}

void Settings::setFloat(std::string_view key, float value) {
    load();
    // JSON has no NaN or infinity; storing one would damage the file.
    if (!std::isfinite(value)) {
        if (log_)
            log_("settings: refusing to store a non-finite value under \"" + std::string(key) +
                 "\"");
        return;
    }
    // Widening to double is exact, so the float read back is the one set; 1.0 is written with its
    // decimal point and so keeps its kind.
    values_->json[std::string(key)] = static_cast<double>(value);
    changed();
}

std::string Settings::getString(std::string_view key, std::string fallback) const {
    const Json* v = values().find(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

void Settings::setString(std::string_view key, std::string value) {
    load();
    values_->json[std::string(key)] = std::move(value);
    changed();
}

bool Settings::hasKey(std::string_view key) const {
    return values().find(key) != nullptr;
}

void Settings::deleteKey(std::string_view key) {
    load();
    // erase() returns how many keys went; a missing key gives 0 and causes no write.
    if (values_->json.erase(std::string(key)) > 0)
        changed();
}

void Settings::deleteAll() {
    load();
    values_->json = Json::object();
    changed();
}

bool Settings::save() {
    load();
    if (file_.empty())
        return true;
    std::string why;
    // Strings are stored as given; invalid UTF-8 is replaced rather than
    // making the whole file unwritable.
    std::string text = values_->json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (writeFileAtomically(file_, text, &why))
        return true;
    if (log_)
        log_("settings: could not write " + file_.string() + ": " + why);
    return false;
}

}  // namespace engine
