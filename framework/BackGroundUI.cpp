/*
 * Shows one background of the list on each restart event, chosen by the current level, which comes
 * from a callback installed through SetPlayLevelSource.
 */
#include "framework/BackGroundUI.h"

#include <utility>

#include "engine/core/Log.h"
#include "framework/DispathMethod.h"

namespace {
BackGroundUI::PlayLevelSource& Source() {
    // Created on first use, so the callback can be installed even during static initialisation.
    static BackGroundUI::PlayLevelSource source;
    return source;
}
}  // namespace

void BackGroundUI::SetPlayLevelSource(PlayLevelSource source) {
    Source() = std::move(source);
}

void BackGroundUI::RegistEvent() {
    DispathMethod::registerEvent2(
        EventGroup, ReStart, DispathMethod::MethodDelgate::Bind(this, &BackGroundUI::OnReStart));
}

// Takes every handler of the group away, those of other BackGroundUI components included.
void BackGroundUI::RemoveEvent() {
    DispathMethod::removeEvent2(EventGroup);
}

void BackGroundUI::OnReStart(const std::any& /*obj*/) {
    const int n = static_cast<int>(m_backGroundList.size());
    if (n <= 0) return;
    // An uninstalled callback counts the same as one that reports no level.
    std::optional<int> level = Source() ? Source()() : std::nullopt;
    if (!level) {
        engine::Log::Warning("BackGroundUI.OnReStart: no game controller; backgrounds unchanged");
        return;
    }
    // The backgrounds repeat in turn: with 3 entries, level 7 shows index 1. Empty entries are
    // skipped but still count towards n.
    const int shown = *level % n;
    for (int i = 0; i < n; ++i)
        if (engine::GameObject* bg = m_backGroundList[static_cast<size_t>(i)].get())
            bg->SetActive(i == shown);
}
