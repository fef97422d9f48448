// The headless dump (what `lantern --dump` writes) read back for assertions:
// objects by path or by name, their parents, positions, renderers and
// configured fields, and the event log with its sounds, loads, ad calls and
// log lines. A question about an object the dump does not hold throws, so the
// test fails naming it.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lantern::testing {

class DumpView {
  public:
    using Json = nlohmann::json;

    explicit DumpView(const std::string& text) : dump_(Json::parse(text)) {
        const Json& objects = dump_.at("objects");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            byPath_[objects[i].at("path").get<std::string>()] = i;
            byName_.emplace(objects[i].at("name").get<std::string>(), i);
        }
    }

    std::string scene() const { return dump_.at("scene").get<std::string>(); }
    bool has(const std::string& pathOrName) const { return find(pathOrName) != nullptr; }

    // An object by its full path, else by its name (which must then be unique).
    const Json& object(const std::string& pathOrName) const {
        const Json* o = find(pathOrName);
        if (!o && byName_.count(pathOrName) > 1)
            throw std::runtime_error("the dump has several objects named \"" + pathOrName + "\"");
        if (!o)
            throw std::runtime_error("the dump has no object \"" + pathOrName + "\"");
        return *o;
    }
    std::string path(const std::string& name) const {
        return object(name).at("path").get<std::string>();
    }
    // The parent's path, "none" for a root.
    std::string parent(const std::string& name) const {
        const Json& p = object(name).at("parent");
        return p.is_null() ? "none" : p.get<std::string>();
    }
    bool active(const std::string& name) const {
        return object(name).at("activeInHierarchy").get<bool>();
    }
    bool activeSelf(const std::string& name) const {
        return object(name).at("activeSelf").get<bool>();
    }
    std::vector<double> position(const std::string& name) const {
        return object(name).at("position").get<std::vector<double>>();
    }
    std::vector<double> localPosition(const std::string& name) const {
        return object(name).at("localPosition").get<std::vector<double>>();
    }
    // The object's first renderer.
    const Json& renderer(const std::string& name) const {
        const Json& list = object(name).at("renderers");
        if (list.empty())
            throw std::runtime_error("\"" + name + "\" has no renderer in the dump");
        return list.front();
    }
    int order(const std::string& name) const { return renderer(name).at("order").get<int>(); }
    std::string layer(const std::string& name) const {
        return renderer(name).at("sortingLayer").get<std::string>();
    }
    std::string sprite(const std::string& name) const {
        const Json& s = renderer(name).at("sprite");
        return s.is_null() ? "" : s.get<std::string>();
    }
    // A configured field of the object's first component of `type`.
    const Json& field(const std::string& name, const std::string& type,
                      const std::string& field) const {
        for (const Json& c : object(name).at("components"))
            if (c.at("type") == type)
                return c.at("fields").at(field);
        throw std::runtime_error("\"" + name + "\" has no " + type + " in the dump");
    }
    // The object at `path` and everything below it, by path.
    std::vector<std::string> subtree(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& [p, i] : byPath_)
            if (p == path || p.starts_with(path + "/"))
                out.push_back(p);
        return out;
    }
    // Every object carrying a component of `type`, by path.
    std::vector<std::string> carrying(const std::string& type) const {
        std::vector<std::string> out;
        for (const Json& o : dump_.at("objects"))
            for (const Json& c : o.at("components"))
                if (c.at("type") == type) {
                    out.push_back(o.at("path").get<std::string>());
                    break;
                }
        return out;
    }

    // The texts of the events of one kind, in order.
    std::vector<std::string> events(const std::string& kind) const {
        std::vector<std::string> out;
        for (const Json& e : dump_.at("events"))
            if (e.at("kind") == kind)
                out.push_back(e.at("text").get<std::string>());
        return out;
    }
    int count(const std::string& kind, const std::string& text) const {
        const auto all = events(kind);
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    int sounds(const std::string& sourceAndClip) const {
        return count("audio.play", sourceAndClip);
    }

  private:
    const Json* find(const std::string& pathOrName) const {
        const Json& objects = dump_.at("objects");
        if (auto it = byPath_.find(pathOrName); it != byPath_.end())
            return &objects[it->second];
        if (byName_.count(pathOrName) != 1)
            return nullptr;
        return &objects[byName_.find(pathOrName)->second];
    }

    // Positions in the dump's object list (the view may be copied).
    Json dump_;
    std::map<std::string, std::size_t> byPath_;
    std::multimap<std::string, std::size_t> byName_;
};

}  // namespace lantern::testing
