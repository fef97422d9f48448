// What a component's configured setup lacks, asked once its whole scene is
// built (every field set, every reference resolved) and before anything runs.
// Each problem becomes a load error naming the file, the object, the
// component and, where there is one, the field; the scene is then refused
// and the running one kept. Components report through
// `Component::checkSetup`; a component that only fails at play time (a
// missing sound, say) logs instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SetupCheck {
  public:
    // `field` names the configured field at fault, e.g. ("iconToMove", "is empty").
    void field(std::string_view field, std::string what) {
        problems_.push_back({std::string(field), std::move(what)});
    }
    // A problem of the component as a whole (a named child it needs, say).
    void problem(std::string what) { problems_.push_back({{}, std::move(what)}); }

    struct Problem {
        std::string field;  // empty: the component as a whole
        std::string what;
    };
    const std::vector<Problem>& problems() const { return problems_; }

  private:
    std::vector<Problem> problems_;
};

}  // namespace engine
