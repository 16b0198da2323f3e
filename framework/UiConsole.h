#pragma once
// On-screen log console for developers on a device: the last 50 printed lines in a text
// label, numbered from the start of the run (or the last clear). Every line also goes to
// MyDebug.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class UiConsole : public engine::Component {
  public:
    static constexpr size_t kShownLines = 50;

    static inline engine::Ref<UiConsole> Instance;
    engine::Ref<engine::Text> m_UIlabel;
    std::vector<std::string> StringList;
    bool enable = true;

    void Awake() override;

    // Nothing is kept without a console, without its label or while it is switched off.
    static void Print(std::string_view _content);
    static void Clear();
    // Switches off (dropping the lines shown so far) or back on.
    static void ChangeState();
};
