// Named assets (sprites, audio clips, animation clips, ...) shared by scenes.
// Each asset type names its kind; scene files refer to assets by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset {
  public:
    virtual ~Asset() = default;
    std::string name;
};

class AssetDatabase {
  public:
    template <class A>
    std::shared_ptr<const A> get(std::string_view name) const {
        auto kind = byKind_.find(A::kKind);
        if (kind == byKind_.end())
            return nullptr;
        auto it = kind->second.find(std::string(name));
        if (it == kind->second.end())
            return nullptr;
        return std::dynamic_pointer_cast<const A>(it->second);
    }
    template <class A>
    void add(std::shared_ptr<A> asset) {
        byKind_[A::kKind][asset->name] = std::move(asset);
    }
    template <class A>
    const std::map<std::string, std::shared_ptr<const Asset>>& all() const {
        static const std::map<std::string, std::shared_ptr<const Asset>> kEmpty;
        auto kind = byKind_.find(A::kKind);
        return kind == byKind_.end() ? kEmpty : kind->second;
    }

  private:
    std::map<std::string, std::map<std::string, std::shared_ptr<const Asset>>, std::less<>> byKind_;
};

}  // namespace engine
