/*
 * Drives a countdown on a label by comparing the clock with a fixed end time, so late ticks never
 * add up to drift. Create attaches the component and passes its settings to OnPlay, which starts
 * one repeating update for the chosen label kind. Each tick writes the formatted seconds, then
 * FinishIfPast decides whether to stop the loop and end.
 */
#include "screens/AniTimeCD.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/Commonfun.h"

AniTimeCD* AniTimeCD::Create(engine::Text* label, float endTime, CDFormat format, float delay,
                             VoidDelegate callBack, CDLabel type) {
    if (!label) return nullptr;
    AniTimeCD* cd = AddTo<AniTimeCD>(label->gameObject());
    cd->OnPlay(label, endTime, format, type, delay, std::move(callBack));
    return cd;
}

void AniTimeCD::OnPlay(engine::Text* label, float endTime, CDFormat format, CDLabel type,
                       float /*delay*/, VoidDelegate callBack) {
    m_callBack = std::move(callBack);
    // The end is a point on the unscaled clock, so a pause that holds back the ticks does not hold
    // back the countdown.
    m_endTime = engine::Time::unscaledTimeAsDouble() + endTime;
    m_Format = format;
    engine::GameObject* owner = label ? label->gameObject() : nullptr;
    switch (type) {
        case CDLabel::Text:
            m_text = label;
            DelayFunction::Static_RunFunctionLoop(ENGINE_METHOD(this, AniTimeCD::UpdataText), owner,
                                                  kUpdateSeconds, 0);
            break;
        case CDLabel::RichText:
            m_richText = label;
            DelayFunction::Static_RunFunctionLoop(ENGINE_METHOD(this, AniTimeCD::UpdataRichText),
                                                  owner, kUpdateSeconds, 0);
            break;
    }
}

std::string AniTimeCD::Format(int remaining, CDFormat format) {
    switch (format) {
        case CDFormat::MMSS:
            return Commonfun::IntChooseTime2(remaining);
        case CDFormat::HHMMSS:
            return Commonfun::IntChooseTime(remaining);
        case CDFormat::DHHMMSS:
            return Commonfun::IntChooseTime3(remaining);
    }
    return "00:00";
}

int AniTimeCD::Remaining() const {
    return static_cast<int>(m_endTime - engine::Time::unscaledTimeAsDouble());
}

void AniTimeCD::UpdataText() {
    const int remaining = Remaining();
    Commonfun::SetLabel(m_text, Format(remaining, m_Format));
    FinishIfPast(remaining, ENGINE_METHOD(this, AniTimeCD::UpdataText));
}

void AniTimeCD::UpdataRichText() {
    const int remaining = Remaining();
    Commonfun::SetRichText(m_richText, Format(remaining, m_Format));
    FinishIfPast(remaining, ENGINE_METHOD(this, AniTimeCD::UpdataRichText));
}

// `update` must be the same method on the same object that OnPlay registered, since it names the
// loop to remove. Truncation keeps the value at 0 until a full second past the end: -0.9 gives 0
// and goes on, -1.0 gives -1 and finishes.
void AniTimeCD::FinishIfPast(int remaining, const VoidDelegate& update) {
    if (remaining >= 0) return;
    DelayFunction::Static_RemoveRunFunctionLoop(update);
    End();
}
