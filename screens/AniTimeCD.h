#pragma once
// A countdown label: four times a second (scaled time) it shows the whole seconds left until
// an end time on the unscaled clock; a full second past the end it tells its callback and
// removes itself.
#include "screens/AniBase.h"

namespace engine {
class Text;
}

enum class CDFormat { MMSS = 0, HHMMSS = 1, DHHMMSS = 2 };
enum class CDLabel { Text = 0, RichText = 1 };

class AniTimeCD : public AniBase {
  public:
    static constexpr float kUpdateSeconds = 0.25f;

    double m_endTime = 0;  // unscaled time at which the countdown reaches zero
    CDFormat m_Format = CDFormat::MMSS;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Text> m_richText;

    // Counts `endTime` seconds down on `label` (a plain or a styled label, by `type`); the
    // component joins the label's object. `delay` is not used.
    static AniTimeCD* Create(engine::Text* label, float endTime, CDFormat format, float delay,
                             VoidDelegate callBack, CDLabel type = CDLabel::Text);
    void OnPlay(engine::Text* label, float endTime, CDFormat format, CDLabel type, float delay,
                VoidDelegate callBack);

    void UpdataText();
    void UpdataRichText();
    // The label text for `remaining` whole seconds.
    static std::string Format(int remaining, CDFormat format);

  private:
    // Whole seconds left, truncated toward zero.
    int Remaining() const;
    void FinishIfPast(int remaining, const VoidDelegate& update);
};
