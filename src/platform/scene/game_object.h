// A scene object: name, tag, physics layer, active flag, a transform and an
// ordered list of components. Objects are owned by the World and referred to
// across frames by handles (handle.h); a destroyed object's id never comes
// back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/fwd.h"
#include "platform/scene/transform.h"

namespace engine {

class GameObject {
  public:
    // Made by the World (createObject); `owner` is the world seen as objects see it.
    GameObject(World& world, ObjectOwner& owner, std::uint64_t id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::uint64_t id() const { return id_; }
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Enables or disables the object; components get their enable or disable
    // step when the object's activity in the hierarchy changes.
    void setActive(bool active);

    // Adds a component of type T, runs its creation step (if the object is
    // active) and its enable step (if also enabled).
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDying(*c))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDying(*c))
                out.push_back(t);
        return out;
    }
    // Depth first over this object and its descendants, in hierarchy order.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive) const {
        std::vector<T*> out;
        collectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        auto all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>())
                return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class World;
    friend class Lifecycle;
    friend class Transform;
    friend class Component;
    Component& attach(std::unique_ptr<Component> c);
    static bool isDying(const Component& c);
    template <class T>
    static void collectInChildren(const GameObject& o, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !o.activeInHierarchy())
            return;
        for (auto& c : o.components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDying(*c))
                out.push_back(t);
        for (Transform* ch : o.transform_.children())
            collectInChildren<T>(ch->gameObject(), includeInactive, out);
    }

    World* world_;
    ObjectOwner* owner_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;   // marked for end-of-frame removal
    bool persistent_ = false;  // survives scene loads
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
