/*
 * Sends each board request to the hook installed at that moment, or to the default when there is
 * none.
 */
#include "board/BoardServices.h"

#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

void BoardServices::PlayMusic(std::string_view name) {
    if (playMusic) playMusic(name);
}

void BoardServices::PlaySound(std::string_view id) {
    if (playSound) playSound(id);
}

void BoardServices::ReportEvent(std::string_view eventId, const Pairs& pairs) {
    // An installed hook replaces the SDK route, so an event is never sent both ways. Without a
    // hook or a reporter it is dropped silently.
    if (reportEvent) {
        reportEvent(eventId, pairs);
        return;
    }
    vantrel::Report* report = vantrel::VantrelSDK::Report();
    if (!report) return;
    StringMap dict;
    for (const auto& [key, value] : pairs) dict.Set(key, value);
    report->SubmitEvent(eventId, std::move(dict));
}

int BoardServices::Language() {
    if (language) return language();
    return static_cast<int>(vantrel::VaAppConfig::Ins().Language);
}

// Once LayerEffect is empty, the next BuildBoardObjects fills it with its own layer.
void BoardServices::Reset() {
    playMusic = nullptr;
    playSound = nullptr;
    reportEvent = nullptr;
    language = nullptr;
    NewUI.reset();
    LayerEffect.reset();
}
