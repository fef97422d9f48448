#include "platform/json/field_value.h"

#include "platform/json/internal/json_text.h"

namespace engine {

namespace {
const Json& j(const void* p) {
    return *static_cast<const Json*>(p);
}
Json& j(void* p) {
    return *static_cast<Json*>(p);
}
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
FieldValue FieldValue::operator[](std::size_t index) const {
    return FieldValue(&j(json_)[index]);
}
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

std::string describeJson(const Json& v) {
    std::string s = v.dump();
    if (s.size() > 40)
        s = s.substr(0, 37) + "...";
    return s;
}

}  // namespace engine
