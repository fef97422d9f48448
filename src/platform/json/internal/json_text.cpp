#include "platform/json/internal/json_text.h"

#include <algorithm>
#include <utility>

#include "platform/base/quoting.h"

namespace engine {

namespace {

// Enough to fix a file in one go without flooding the log.
constexpr std::size_t kMaxErrors = 50;

std::string linePosition(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its own prefix and position.
std::string parseReason(const std::string& what) {
    auto col = what.find("column ");
    if (col != std::string::npos) {
        auto colon = what.find(": ", col);
        if (colon != std::string::npos)
            return what.substr(colon + 2);
    }
    if (!what.empty() && what.front() == '[') {
        auto close = what.find("] ");
        if (close != std::string::npos)
            return what.substr(close + 2);
    }
    return what;
}

// Builds the document as the library's own reader does (a repeated key keeps
// its first place and takes the later value) and notes every key an object
// already holds. The object being filled answers that itself, so the check
// costs no lookup of its own.
class JsonReader {
  public:
    struct Repeat {
        std::size_t ordinal;  // among all keys of the text, in reading order
        std::string key;
    };

    JsonReader(Json& root, std::size_t maxTextBytes) : root_(root), maxText_(maxTextBytes) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) {
        if (!textFits(v))
            return false;
        return value(std::move(v));
    }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }
    bool start_object(std::size_t) {
        if (!depthFits())
            return false;
        open_.push_back(place(Json::value_t::object));
        return true;
    }
    bool key(std::string& k) {
        if (!textFits(k))
            return false;
        auto& fields = open_.back()->get_ref<Json::object_t&>();
        // Growing one at a time from empty would copy every key again at each
        // step (the keys are const); most objects here have two to five.
        if (fields.size() == fields.capacity())
            fields.reserve(std::max<std::size_t>(4, 2 * fields.size()));
        auto [it, added] = fields.emplace(k, nullptr);
        if (!added)
            repeats_.push_back({keys_, k});
        slot_ = &it->second;
        ++keys_;
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (!depthFits())
            return false;
        open_.push_back(place(Json::value_t::array));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    // Syntax errors, and numbers too large for a double: both stop the read.
    template <class Exception>
    bool parse_error(std::size_t byte, const std::string&, const Exception& e) {
        failed_ = true;
        errorByte_ = byte > 0 ? byte - 1 : 0;
        errorReason_ = parseReason(e.what());
        return false;
    }

    bool failed() const { return failed_; }
    std::size_t errorByte() const { return errorByte_; }
    const std::string& errorReason() const { return errorReason_; }
    const std::vector<Repeat>& repeatedKeys() const { return repeats_; }
    // A cap was passed: the ordinal (in reading order) of the text or of the
    // opening bracket that passed it, so its place can be found in the text.
    enum class Over { Nothing, Depth, Text };
    Over over() const { return over_; }
    std::size_t overOrdinal() const { return overOrdinal_; }

  private:
    bool depthFits() {
        ++opens_;
        if (open_.size() < kMaxJsonDepth)
            return true;
        return stopAt(
            Over::Depth, opens_ - 1,
            "lists and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    bool textFits(const std::string& text) {
        ++texts_;
        if (text.size() <= maxText_)
            return true;
        return stopAt(Over::Text, texts_ - 1,
                      "a text of " + std::to_string(text.size()) + " bytes (at most " +
                          std::to_string(maxText_) + ")");
    }
    bool stopAt(Over what, std::size_t ordinal, std::string why) {
        failed_ = true;
        over_ = what;
        overOrdinal_ = ordinal;
        errorReason_ = std::move(why);
        return false;
    }

    template <class V>
    bool value(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    template <class V>
    Json* place(V&& v) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }

    Json& root_;
    std::size_t maxText_;
    std::vector<Json*> open_;  // the arrays and objects being filled, innermost last
    Json* slot_ = nullptr;     // the value of the key just read
    std::size_t keys_ = 0;
    std::vector<Repeat> repeats_;
    std::size_t opens_ = 0;  // lists and objects begun so far
    std::size_t texts_ = 0;  // texts and keys read so far
    Over over_ = Over::Nothing;
    std::size_t overOrdinal_ = 0;
    bool failed_ = false;
    std::size_t errorByte_ = 0;
    std::string errorReason_;
};

// Past blanks and comments from `i`.
std::size_t skipBlank(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            ++i;
        } else if (text.substr(i, 2) == "//") {
            i = text.find('\n', i);
        } else if (text.substr(i, 2) == "/*") {
            i = text.find("*/", i + 2);
            i = i == std::string_view::npos ? i : i + 2;
        } else {
            break;
        }
    }
    return std::min(i, text.size());
}

// Where the keys with the given ordinals (ascending) start, in text the
// reader took without a syntax error. Only files with repeated keys pay for
// this second pass; the reader itself does not track positions.
std::vector<std::size_t> keyOffsets(std::string_view text,
                                    const std::vector<std::size_t>& ordinals) {
    std::vector<std::size_t> out;
    std::size_t keys = 0;
    std::size_t i = skipBlank(text, 0);
    while (i < text.size() && out.size() < ordinals.size()) {
        if (text[i] != '"') {
            i = skipBlank(text, i + 1);
            continue;
        }
        const std::size_t start = i;
        for (++i; i < text.size() && text[i] != '"'; ++i)
            if (text[i] == '\\')
                ++i;
        i = skipBlank(text, i + 1);
        if (i < text.size() && text[i] == ':' && keys++ == ordinals[out.size()])
            out.push_back(start);
    }
    out.resize(ordinals.size(), text.size());
    return out;
}

// Where the text (key or value) or the opening bracket with the given
// ordinal starts, counted in reading order outside comments.
std::size_t tokenOffset(std::string_view text, bool brackets, std::size_t ordinal) {
    std::size_t seen = 0;
    std::size_t i = skipBlank(text, 0);
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '"') {
            if (!brackets && seen++ == ordinal)
                return i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if ((ch == '[' || ch == '{') && brackets && seen++ == ordinal) {
            return i;
        }
        i = skipBlank(text, i + 1);
    }
    return text.size();
}

}  // namespace

LoadErrors parseJsonText(std::string_view text, const std::string& file, Json& out,
                         std::size_t maxTextBytes) {
    Json doc;
    JsonReader reader(doc, maxTextBytes);
    Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true,
                    true);
    if (reader.failed()) {
        const std::size_t at =
            reader.over() == JsonReader::Over::Nothing
                ? reader.errorByte()
                : tokenOffset(text, reader.over() == JsonReader::Over::Depth, reader.overOrdinal());
        return {file + ": " + linePosition(text, at) + ": " + reader.errorReason()};
    }
    LoadErrors errors;
    const auto& repeats = reader.repeatedKeys();
    if (!repeats.empty()) {
        std::vector<std::size_t> ordinals;
        for (std::size_t i = 0; i < repeats.size() && i < kMaxErrors; ++i)
            ordinals.push_back(repeats[i].ordinal);
        const std::vector<std::size_t> at = keyOffsets(text, ordinals);
        for (std::size_t i = 0; i < ordinals.size(); ++i)
            errors.push_back(file + ": " + linePosition(text, at[i]) + ": key " +
                             inQuotes(repeats[i].key) + " appears twice in one object");
    }
    out = std::move(doc);
    return errors;
}

}  // namespace engine
