// The small persistent settings store: ints, floats and strings by key.
//
// Stored as one JSON object in a file ("settings.json" in the data
// directory), read on first use and written through on every change, so a
// value set just before the app is killed is still there on the next start.
// Writes go to a temporary file that is synced and then renamed over the old
// one, so a crash mid-write leaves the previous file intact. A damaged file
// means defaults and a log line, never a crash; it is kept aside as
// "settings.json.damaged" for a developer to look at.
//
// A value has the kind it was last set with: reading it as another kind gives
// the default (an int 1 is not a float 1.0).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Settings {
  public:
    using Logger = std::function<void(std::string)>;
    // `file` may be empty: the store is then in memory only.
    explicit Settings(std::filesystem::path file, Logger log = {});
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key, float fallback = 0) const;
    void setFloat(std::string_view key, float value);
    std::string getString(std::string_view key, std::string fallback = {}) const;
    void setString(std::string_view key, std::string value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file now (changes already do); false, with a log line, when
    // the file could not be written. The values stay in memory either way.
    bool save();
    const std::filesystem::path& file() const { return file_; }

  private:
    struct Values;  // the JSON object, kept out of this header
    void load() const;
    // The values, read from the file on first use.
    const Values& values() const;
    void changed();

    std::filesystem::path file_;
    Logger log_;
    std::unique_ptr<Values> values_;
    mutable bool loaded_ = false;
};

// Replaces `path` with `bytes` so that a reader sees either the old or the new
// content in full: temp file in the same folder, fsync, rename, fsync folder.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* whyNot);

}  // namespace engine
