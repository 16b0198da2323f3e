#pragma once
// The template registry is process-wide: a fixture that registers panels for its own tests
// takes them out again, or the next test's bundle would offer panels it never asked for.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Templates.h"

namespace rewards_test {

class TemplateScope {
  public:
    // Remembers the templates registered now.
    void Enter() { before_ = engine::Templates::Names(); }
    // Unregisters every template added since Enter (a replaced one stays replaced).
    void Leave() {
        for (const std::string& name : engine::Templates::Names())
            if (std::find(before_.begin(), before_.end(), name) == before_.end())
                engine::Templates::Unregister(name);
        before_.clear();
    }

  private:
    std::vector<std::string> before_;
};

}  // namespace rewards_test
