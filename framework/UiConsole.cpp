/*
 * Print appends to the full list and rebuilds the label text from its tail, while the static
 * Instance lets callers print without holding the component. Clearing or switching off empties the
 * list, which restarts the numbering at 0.
 */
#include "framework/UiConsole.h"

#include "engine/ui/Text.h"
#include "framework/MyDebug.h"

void UiConsole::Awake() {
    Instance = this;
}

void UiConsole::Print(std::string_view _content) {
    // Logged before the checks, so a line reaches the log even when the console cannot show it.
    MyDebug::Log(_content);
    UiConsole* console = Instance.get();
    if (!console || !console->m_UIlabel || !console->enable) return;
    console->StringList.emplace_back(_content);
    const std::vector<std::string>& lines = console->StringList;
    // With 53 lines this is 3, so entries 3 to 52 are shown; up to 50 lines it is 0.
    size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
    std::string text;
    for (size_t i = first; i < lines.size(); ++i) {
        text += "\n";
        text += std::to_string(i);
        text += " : ";
        text += lines[i];
    }
    console->m_UIlabel->set_text(std::move(text));
}

void UiConsole::Clear() {
    UiConsole* console = Instance.get();
    if (!console || !console->m_UIlabel) return;
    console->StringList.clear();
    console->m_UIlabel->set_text("");
}

void UiConsole::ChangeState() {
    UiConsole* console = Instance.get();
    if (!console) return;
    if (console->enable) {
        console->enable = false;
        console->StringList.clear();
        if (console->m_UIlabel) console->m_UIlabel->set_text("");
    } else {
        console->enable = true;
    }
}
