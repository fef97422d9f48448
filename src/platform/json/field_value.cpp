/*
 * Gives the opaque FieldValue and FieldOut views their behaviour by casting the stored pointer
 * back to the JSON library's value on every call. Reading inspects or converts the value in place,
 * and looking up a member that is not there leads to one shared null. Writing overwrites the value
 * pointed at, with containers made on demand as items are added. The last part turns a value into
 * short text for messages.
 */
#include "platform/json/field_value.h"

#include <string>
#include <vector>

#include "platform/json/internal/json_text.h"

namespace engine {

namespace {
const Json& j(const void* p) {
    return *static_cast<const Json*>(p);
}
Json& j(void* p) {
    return *static_cast<Json*>(p);
}
// Static, so a view of a missing member stays valid and lookups can be chained through absent
// keys.
const Json kNull;
}  // namespace

bool FieldValue::isNull() const {
    return j(json_).is_null();
}
bool FieldValue::isBool() const {
    return j(json_).is_boolean();
}
bool FieldValue::isInteger() const {
    return j(json_).is_number_integer();
}
bool FieldValue::isNumber() const {
    return j(json_).is_number();
}
bool FieldValue::isText() const {
    return j(json_).is_string();
}
bool FieldValue::isList() const {
    return j(json_).is_array();
}
bool FieldValue::isObject() const {
    return j(json_).is_object();
}

bool FieldValue::asBool() const {
    return j(json_).get<bool>();
}
// A value that is not a number makes the library throw, so test the kind first; a fraction is cut
// off, 2.7 reading as 2.
long long FieldValue::asInteger() const {
    return j(json_).get<long long>();
}
float FieldValue::asFloat() const {
    return j(json_).get<float>();
}
double FieldValue::asDouble() const {
    return j(json_).get<double>();
}
std::string FieldValue::asText() const {
    return j(json_).get<std::string>();
}

std::size_t FieldValue::size() const {
    return j(json_).size();
}
// The library does not check the index here: it must be below size().
FieldValue FieldValue::operator[](std::size_t index) const {
    return FieldValue(&j(json_)[index]);
}
// True also for a member that is present but null, which the lookup by key cannot tell from an
// absent one.
bool FieldValue::has(std::string_view key) const {
    const Json& v = j(json_);
    return v.is_object() && v.find(key) != v.end();
}
FieldValue FieldValue::operator[](std::string_view key) const {
    const Json& v = j(json_);
    if (!v.is_object())
        return FieldValue(&kNull);
    auto it = v.find(key);
    return FieldValue(it == v.end() ? &kNull : &*it);
}

std::string FieldValue::describe() const {
    return describeJson(j(json_));
}

void FieldOut::null() {
    j(json_) = nullptr;
}
void FieldOut::boolean(bool v) {
    j(json_) = v;
}
void FieldOut::integer(long long v) {
    j(json_) = static_cast<Json::number_integer_t>(v);
}
void FieldOut::unsignedInteger(unsigned long long v) {
    j(json_) = static_cast<Json::number_unsigned_t>(v);
}
void FieldOut::number(double v) {
    j(json_) = v;
}
void FieldOut::text(std::string_view v) {
    j(json_) = std::string(v);
}
void FieldOut::list() {
    if (!j(json_).is_array())
        j(json_) = Json::array();
}
void FieldOut::object() {
    if (!j(json_).is_object())
        j(json_) = Json::object();
}
// The null is a placeholder for the caller to overwrite; a later append may move the items, which
// ends the returned view.
FieldOut FieldOut::append() {
    list();
    Json& v = j(json_);
    v.push_back(nullptr);
    return FieldOut(&v.back());
}
FieldOut FieldOut::member(std::string_view key) {
    object();
    return FieldOut(&j(json_)[std::string(key)]);
}

namespace {
constexpr std::size_t kShown = 40;

// A text as the file would write it, from no more of it than can be shown
// (a cut through a multi-byte letter is written as a replacement letter).
void appendText(std::string& out, const std::string& text) {
    // Cutting at 40 bytes still leaves over 40 once quoted, so describeJson sees that it must
    // shorten.
    const Json cut(text.size() > kShown ? text.substr(0, kShown) : text);
    out += cut.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

std::string describeJson(const Json& v) {
    // Written out by hand, one list or object level at a time, and only as
    // far as can be shown: the library's own writer recurses into every
    // level and writes everything.
    struct Open {
        const Json* value;
        Json::const_iterator next;
    };
    std::vector<Open> open;
    std::string s;
    auto put = [&](const Json& j) {
        if (j.is_array() || j.is_object()) {
            s += j.is_array() ? '[' : '{';
            // Only the bracket is written here; the loop below writes the contents, so depth costs
            // no recursion.
            open.push_back({&j, j.cbegin()});
        } else if (j.is_string()) {
            appendText(s, j.get_ref<const std::string&>());
        } else {
            s += j.dump();
        }
    };
    put(v);
    // Every pass adds at least one character, which bounds the work.
    while (!open.empty() && s.size() <= kShown) {
        Open& top = open.back();
        if (top.next == top.value->cend()) {
            s += top.value->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (top.next != top.value->cbegin())
            s += ',';
        // Advanced before put, which may reallocate `open`.
        const Json::const_iterator item = top.next++;
        if (top.value->is_object()) {
            appendText(s, item.key());
            s += ':';
        }
        put(*item);  // may grow `open`: `top` is not used after this
    }
    // A 38-letter text fits exactly with its quotes; 39 letters make 41, shown as 37 characters
    // and the dots.
    if (s.size() > kShown)
        s = s.substr(0, kShown - 3) + "...";
    return s;
}

}  // namespace engine
