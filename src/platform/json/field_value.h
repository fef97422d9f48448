// Configured values as fields see them, without the JSON library: a
// FieldValue is one value of a scene or asset file (read by a field's
// FieldTraits<T>::read), a FieldOut the place a field writes its value to
// (dumps, tests). Both are views of the parser's values, made only where
// files are read and written (field_json.h: FieldJson), so the translation
// units that register and use component types never include the library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/json/fwd.h"

namespace engine {

class FieldValue {
  public:
    bool isNull() const;
    bool isBool() const;
    bool isInteger() const;  // a whole number
    bool isNumber() const;   // whole or not
    bool isText() const;
    bool isList() const;
    bool isObject() const;

    bool asBool() const;
    long long asInteger() const;
    float asFloat() const;
    double asDouble() const;
    std::string asText() const;

    // Items of a list, or members of an object.
    std::size_t size() const;
    FieldValue operator[](std::size_t index) const;  // a list's item
    bool has(std::string_view key) const;            // an object's member
    FieldValue operator[](std::string_view key) const;

    // The value as file text, cut to 40 characters, for error messages.
    std::string describe() const;

  private:
    friend struct FieldJson;
    explicit FieldValue(const void* json) : json_(json) {}
    const void* json_;
};

// Writing makes the value what is written; a list or object made by list()
// or object() stays one as items and members are added. A FieldOut from
// append() or member() is good until the next append() or member() on the
// same value.
class FieldOut {
  public:
    void null();
    void boolean(bool v);
    void integer(long long v);
    void unsignedInteger(unsigned long long v);
    void number(double v);
    void text(std::string_view v);
    void list();
    void object();
    FieldOut append();
    FieldOut member(std::string_view key);

  private:
    friend struct FieldJson;
    explicit FieldOut(void* json) : json_(json) {}
    void* json_;
};

}  // namespace engine
