// Component types, their configured fields and their bindable operations.
//
// Each module registers its types in one plain function:
//
//   void registerCoreTypes(engine::TypeRegistry& r) {
//       r.add<Interactable>("Interactable")
//           .field<&Interactable::isAllowToDrag>("isAllowToDrag")
//           .method<&Interactable::ResetMe>("ResetMe");
//   }
//
// A field's kind follows from its C++ type (FieldTraits below): bool, int,
// float, string, Vec2, Vec3, Color, registered enums, std::vector of those,
// Ref<T> to objects/transforms/components and shared_ptr<const A> to assets.
// Scene files, copies (instantiate) and the headless dump all go through it;
// a field reads a FieldValue and writes into a FieldOut (json/field_value.h),
// so registering types needs nothing of the JSON library. A type of one's own
// becomes a field kind by specialising FieldTraits<T> with read, write and
// remap, as ui_widgets.h does for button bindings.
// Operations take no argument or one int, float, bool or string; buttons and
// animation events call them by name.
//
// What a component works out while it plays (a count of presses, whether a
// bar is full, an animator's state) is no configured field, but an author
// reading a dump wants to see it. `.state<&T::member>("name")` (a data member
// or a const member function without arguments) or `.state("name", getter)`
// adds such a value: dumps write it under "state", files never set it. Values
// that live for the whole process (a class-wide flag, a counter) are added to
// the registry itself: `r.classWide<&LoadingScene::AdCount>("LoadingScene",
// "AdCount")` or `r.classWide("GameManager", "link", getter)`; dumps write them
// under "classWide", grouped by owner. Either kind writes through the
// FieldTraits of its value's type.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/base/math.h"
#include "platform/json/field_value.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/fwd.h"
#include "platform/scene/handle.h"
#include "platform/scene/layers.h"

namespace engine {

// What reading a field may look things up in.
struct FieldContext {
    World* world = nullptr;
    const AssetDatabase* assets = nullptr;
    // Finds the object a scene file names (a '/'-separated path from a root).
    std::function<GameObject*(std::string_view)> findObject;
};

// Ids of originals mapped to their copies, for instantiate.
using IdRemap = std::unordered_map<std::uint64_t, std::uint64_t>;

// Enums opt in by specialising EnumNames<E>::names (index = value).
template <class E>
struct EnumNames;

template <class T, class = void>
struct FieldTraits;

using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

struct FieldInfo {
    std::string name;
    // Returns an empty string on success, else what was wrong with the value.
    std::function<std::string(Component&, const FieldValue&, const FieldContext&)> read;
    std::function<void(const Component&, FieldOut)> write;
    std::function<void(Component& dst, const Component& src, const IdRemap&)> copy;
};

// A working value written by dumps (see the top of this file).
struct StateInfo {
    std::string name;
    std::function<void(const Component&, FieldOut)> write;
};

// A process-wide value written by dumps, named by its owner (a class name).
struct ClassWideInfo {
    std::string owner;
    std::string name;
    std::function<void(FieldOut)> write;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<bool(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<StateInfo> state;
    std::vector<MethodInfo> methods;
    const FieldInfo* findField(std::string_view n) const;
    const MethodInfo* findMethod(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
  public:
    template <class T>
    TypeBuilder<T> add(std::string name);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& type) const;
    const TypeInfo* of(const Component& c) const { return find(typeid(c)); }
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
    // Calls a named operation on every component of `object` that has it;
    // returns how many were called.
    int invoke(GameObject& object, std::string_view method, const MethodArg& arg = {}) const;

    // A class-wide value, read through a pointer to it (`&Owner::member`) or
    // a getter taking nothing; registered again under the same owner and
    // name, the later one wins.
    template <auto Variable>
    TypeRegistry& classWide(std::string owner, std::string name) {
        return classWide(std::move(owner), std::move(name), [] { return *Variable; });
    }
    template <class Getter>
    TypeRegistry& classWide(std::string owner, std::string name, Getter get) {
        using V = std::remove_cvref_t<decltype(get())>;
        ClassWideInfo info{std::move(owner), std::move(name),
                           [get](FieldOut out) { FieldTraits<V>::write(get(), out); }};
        for (ClassWideInfo& existing : classWide_)
            if (existing.owner == info.owner && existing.name == info.name) {
                existing = std::move(info);
                return *this;
            }
        classWide_.push_back(std::move(info));
        return *this;
    }
    const std::vector<ClassWideInfo>& classWideValues() const { return classWide_; }

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<ClassWideInfo> classWide_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <auto Member>
    TypeBuilder& field(std::string name) {
        using V = std::remove_cvref_t<decltype(std::declval<T&>().*Member)>;
        FieldInfo f;
        f.name = std::move(name);
        f.read = [](Component& c, const FieldValue& j, const FieldContext& ctx) {
            return FieldTraits<V>::read(static_cast<T&>(c).*Member, j, ctx);
        };
        f.write = [](const Component& c, FieldOut out) {
            FieldTraits<V>::write(static_cast<const T&>(c).*Member, out);
        };
        f.copy = [](Component& dst, const Component& src, const IdRemap& remap) {
            auto& d = static_cast<T&>(dst).*Member;
            d = static_cast<const T&>(src).*Member;
            FieldTraits<V>::remap(d, remap);
        };
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    // A working value for dumps: a data member, or a const member function
    // that takes nothing.
    template <auto Member>
    TypeBuilder& state(std::string name) {
        if constexpr (std::is_member_function_pointer_v<decltype(Member)>)
            return state(std::move(name), [](const T& c) { return (c.*Member)(); });
        else
            return state(
                std::move(name), [](const T& c) -> const auto& { return c.*Member; });
    }
    // The same through a getter: `get(const T&)` returns the value.
    template <class Getter>
    TypeBuilder& state(std::string name, Getter get) {
        using V = std::remove_cvref_t<decltype(get(std::declval<const T&>()))>;
        StateInfo s;
        s.name = std::move(name);
        s.write = [get](const Component& c, FieldOut out) {
            FieldTraits<V>::write(get(static_cast<const T&>(c)), out);
        };
        replaceOrAdd(info_.state, std::move(s));
        return *this;
    }

    // A name registered again (after base() took over the base's binding)
    // replaces the earlier binding: the most derived registration wins, as a
    // virtual override would.
    template <auto Method>
    TypeBuilder& method(std::string name) {
        MethodInfo m;
        m.name = std::move(name);
        bindMethod(m, Method);
        replaceOrAdd(info_.methods, std::move(m));
        return *this;
    }

    // Takes over the fields, working values and operations registered for base type B; names
    // this type has already registered keep their own binding.
    template <class B>
    TypeBuilder& base(const TypeRegistry& registry) {
        if (const TypeInfo* b = registry.find(typeid(B))) {
            for (const FieldInfo& f : b->fields)
                if (!info_.findField(f.name))
                    info_.fields.push_back(f);
            for (const StateInfo& s : b->state)
                if (std::none_of(info_.state.begin(), info_.state.end(),
                                 [&](const StateInfo& mine) { return mine.name == s.name; }))
                    info_.state.push_back(s);
            for (const MethodInfo& m : b->methods)
                if (!info_.findMethod(m.name))
                    info_.methods.push_back(m);
        }
        return *this;
    }

  private:
    template <class Info>
    static void replaceOrAdd(std::vector<Info>& list, Info info) {
        for (Info& existing : list)
            if (existing.name == info.name) {
                existing = std::move(info);
                return;
            }
        list.push_back(std::move(info));
    }
    template <class C, class R>
    static void bindMethod(MethodInfo& m, R (C::*fn)()) {
        m.arity = 0;
        m.call = [fn](Component& c, const MethodArg&) {
            (static_cast<T&>(c).*fn)();
            return true;
        };
    }
    template <class C, class R, class A>
    static void bindMethod(MethodInfo& m, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        m.arity = 1;
        m.call = [fn](Component& c, const MethodArg& arg) {
            if constexpr (std::is_same_v<Arg, int> || std::is_same_v<Arg, float> ||
                          std::is_same_v<Arg, bool>) {
                Arg v{};
                if (auto* i = std::get_if<int>(&arg)) {
                    v = static_cast<Arg>(*i);
                } else if (auto* f = std::get_if<float>(&arg)) {
                    v = static_cast<Arg>(*f);
                } else if (auto* b = std::get_if<bool>(&arg)) {
                    v = static_cast<Arg>(*b);
                } else {
                    return false;
                }
                (static_cast<T&>(c).*fn)(v);
                return true;
            } else {
                static_assert(std::is_same_v<Arg, std::string>, "unsupported argument type");
                auto* s = std::get_if<std::string>(&arg);
                if (!s)
                    return false;
                (static_cast<T&>(c).*fn)(*s);
                return true;
            }
        };
    }
    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> TypeRegistry::add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->create = [] { return std::make_unique<T>(); };
    TypeInfo& ref = *info;
    byType_[ref.type] = &ref;
    types_.push_back(std::move(info));
    return TypeBuilder<T>(ref);
}

// --- field kinds ---------------------------------------------------------

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static std::string read(T& v, const FieldValue& j, const FieldContext&) {
        if (!j.isBool())
            return "expected true or false, got " + j.describe();
        v = j.asBool();
        return {};
    }
    static void write(const T& v, FieldOut out) { out.boolean(v); }
    static void remap(T&, const IdRemap&) {}
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string read(T& v, const FieldValue& j, const FieldContext&) {
        if (!j.isInteger())
            return "expected a whole number, got " + j.describe();
        v = static_cast<T>(j.asInteger());
        return {};
    }
    static void write(const T& v, FieldOut out) {
        if constexpr (std::is_signed_v<T>)
            out.integer(v);
        else
            out.unsignedInteger(v);
    }
    static void remap(T&, const IdRemap&) {}
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string read(T& v, const FieldValue& j, const FieldContext&) {
        if (!j.isNumber())
            return "expected a number, got " + j.describe();
        if constexpr (std::is_same_v<T, float>)
            v = j.asFloat();
        else
            v = static_cast<T>(j.asDouble());
        return {};
    }
    static void write(const T& v, FieldOut out) { out.number(static_cast<double>(v)); }
    static void remap(T&, const IdRemap&) {}
};

template <>
struct FieldTraits<std::string> {
    static std::string read(std::string& v, const FieldValue& j, const FieldContext&);
    static void write(const std::string& v, FieldOut out) { out.text(v); }
    static void remap(std::string&, const IdRemap&) {}
};

template <>
struct FieldTraits<Vec2> {
    static std::string read(Vec2& v, const FieldValue& j, const FieldContext&);
    static void write(const Vec2& v, FieldOut out);
    static void remap(Vec2&, const IdRemap&) {}
};

template <>
struct FieldTraits<Vec3> {
    static std::string read(Vec3& v, const FieldValue& j, const FieldContext&);
    static void write(const Vec3& v, FieldOut out);
    static void remap(Vec3&, const IdRemap&) {}
};

template <>
struct FieldTraits<Color> {
    static std::string read(Color& v, const FieldValue& j, const FieldContext&);
    static void write(const Color& v, FieldOut out);
    static void remap(Color&, const IdRemap&) {}
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string read(E& v, const FieldValue& j, const FieldContext&) {
        const auto& names = EnumNames<E>::names;
        if (j.isText()) {
            const std::string text = j.asText();
            for (std::size_t i = 0; i < std::size(names); ++i)
                if (names[i] == text) {
                    v = static_cast<E>(i);
                    return {};
                }
            return "unknown value " + j.describe();
        }
        if (j.isInteger() && j.asInteger() >= 0 &&
            j.asInteger() < static_cast<long long>(std::size(names))) {
            v = static_cast<E>(j.asInteger());
            return {};
        }
        return "expected one of the names of the value, got " + j.describe();
    }
    static void write(const E& v, FieldOut out) {
        const auto& names = EnumNames<E>::names;
        auto i = static_cast<std::size_t>(v);
        if (i < std::size(names))
            out.text(names[i]);
        else
            out.integer(static_cast<int>(i));
    }
    static void remap(E&, const IdRemap&) {}
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string read(std::vector<T>& v, const FieldValue& j, const FieldContext& ctx) {
        if (!j.isList())
            return "expected a list, got " + j.describe();
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::string err = FieldTraits<T>::read(out[i], j[i], ctx);
            if (!err.empty())
                return "item " + std::to_string(i) + ": " + err;
        }
        v = std::move(out);
        return {};
    }
    static void write(const std::vector<T>& v, FieldOut out) {
        out.list();
        for (const auto& x : v)
            FieldTraits<T>::write(x, out.append());
    }
    static void remap(std::vector<T>& v, const IdRemap& m) {
        for (auto& x : v)
            FieldTraits<T>::remap(x, m);
    }
};

// A layer set: one layer's name ("InteractableObject"), a list of layers
// (names, or numbers 0..31, as an object's layer is written), or the mask as
// one number (bit n = layer n; -1 is every layer). Written as the list of the
// layers' names.
template <>
struct FieldTraits<LayerSet> {
    static std::string read(LayerSet& v, const FieldValue& j, const FieldContext&);
    static void write(const LayerSet& v, FieldOut out);
    static void remap(LayerSet&, const IdRemap&) {}
};

// References are written as the target's object path (null for none).
std::string readObjectRef(const FieldValue& j, const FieldContext& ctx, GameObject** found);
void writeObjectRef(const GameObject* object, FieldOut out);

template <class T>
struct FieldTraits<Ref<T>> {
    static std::string read(Ref<T>& v, const FieldValue& j, const FieldContext& ctx) {
        GameObject* o = nullptr;
        std::string err = readObjectRef(j, ctx, &o);
        if (!err.empty())
            return err;
        if (!o) {
            v = Ref<T>();
            return {};
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = Ref<T>(o);
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = Ref<T>(&o->transform());
        } else {
            T* c = o->getComponent<T>();
            if (!c)
                return "object \"" + j.asText() + "\" has no such component";
            v = Ref<T>(c);
        }
        return {};
    }
    static void write(const Ref<T>& v, FieldOut out) {
        const T* t = v.get();
        if constexpr (std::is_same_v<T, GameObject>)
            writeObjectRef(t, out);
        else
            writeObjectRef(t ? &t->gameObject() : nullptr, out);
    }
    static void remap(Ref<T>& v, const IdRemap& m) {
        auto it = m.find(v.id());
        if (it != m.end() && v.world())
            v = Ref<T>::fromId(*v.world(), it->second);
    }
};

template <class A>
struct FieldTraits<std::shared_ptr<const A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static std::string read(std::shared_ptr<const A>& v, const FieldValue& j,
                            const FieldContext& ctx) {
        if (j.isNull()) {
            v = nullptr;
            return {};
        }
        if (!j.isText())
            return std::string("expected a ") + A::kKind + " name";
        if (!ctx.assets)
            return "no assets loaded";
        v = ctx.assets->get<A>(j.asText());
        if (!v)
            return std::string("no ") + A::kKind + " named \"" + j.asText() + "\"";
        return {};
    }
    static void write(const std::shared_ptr<const A>& v, FieldOut out) {
        if (v)
            out.text(v->name);
        else
            out.null();
    }
    static void remap(std::shared_ptr<const A>&, const IdRemap&) {}
};

}  // namespace engine
