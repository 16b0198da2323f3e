#pragma once
// What the cash-feature panels share: rewarded videos through the SDK root's seam, reports,
// toasts and text-table texts, the red-envelope balance and target, money texts, the prize
// envelope and the one-second countdown of the timed events.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "framework/StringMap.h"
#include "sdk/core/Report.h"
#include "sdk/core/VantrelSDK.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

class OpenerCallbacks;
class Panel;
class vp_Timer;

namespace rewards {

using Callback = std::function<void()>;

// A rewarded video of that scene id; `cb` gets whether it was watched to the end. Without the
// ad seam `cb` gets false, so a feature never grants for a video that did not play.
void PlayVideo(int from, std::function<void(bool)> cb);

// A report with no field, a map of fields, or one or two pairs.
template <class... Args>
void Submit(std::string_view eventKey, const Args&... args) {
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(eventKey, args...);
}
void Toast(std::string_view text, float seconds = 1.f);
// The text-table entry, or `fallback` while the table has none.
std::string Text(std::string_view key, std::string_view fallback);
// The same for a template taking a value: an entry without "%s" would drop the value, so the
// fallback (which has one) is used instead.
std::string Template(std::string_view key, std::string_view fallback);

// Red-envelope balance and target in fen.
int Balance();
int TargetAmount();
// Fen as the yuan text money is shown in, two decimals (30 gives "0.30", 500 gives "5.00").
std::string Yuan(int fen);
// The same; the name the wheel's two-decimal slot labels use.
std::string YuanF2(int fen);
// Every "%s" of the template replaced.
std::string Fill(std::string_view templateText, std::string_view value);

bool VideoIconsHidden();
void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown);
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
// Field `index` of a configuration record; "" or 0 when it is missing or not a number.
int FieldInt(const std::vector<std::string>& row, std::size_t index);
std::string Field(const std::vector<std::string>& row, std::size_t index);

// A panel's opener callbacks, handed on to the panel that takes over its opening.
using Opener = std::pair<Callback, Callback>;
Opener ShareOpener(OpenerCallbacks callbacks);

// The error code of a prize amount that is refused (report pb_comm_err).
constexpr int kPrizeAmountErrorCode = 10013;

// The red-envelope amount of a prize answer's member `name` (yuan: a number or a text holding
// one) in fen, through the one rounding helper. A missing, non-numeric, non-finite or negative
// amount, or one above `capFen`, is refused: nullopt, an error log and an error report naming
// `source`. 0 is an amount (the caller's fallback applies).
std::optional<int> CheckedPrizeFen(const nlohmann::ordered_json& answer, std::string_view name,
                                   int capFen, std::string_view source);
// The largest amount the red-envelope bands can give, in fen; 0 without parsed bands.
int TopBandFen();

// Credits a watched prize at once, before its envelope opens, so a process killed before the
// envelope closes keeps it. The HUD's balance labels keep the old balance until an envelope
// opened with OpenPrizeEnvelope has closed. False when nothing was credited (not positive,
// or the balance refused it).
[[nodiscard]] bool CreditPrize(int fen, std::string_view source);

struct PrizeEnvelope {
    int fen = 0;
    // The envelope's double offer counts as already watched.
    bool videoWatched = false;
    // Off: the envelope opens no daily follow-up pop-ups when it closes.
    std::optional<bool> autoPop;
    // The amount is in the balance already: the envelope only shows it.
    bool alreadyCredited = false;
};
// "RewardRedBagPanel" showing the amount, credited when it closes unless it already was. An
// amount of 0 or less shows nothing: the opener's hide callback runs at once.
void OpenPrizeEnvelope(const PrizeEnvelope& prize, Opener opener = {});

// "PromptPanel" with the text (its "%s" replaced by `value`) and an optional second text;
// `onHide` when it closes.
void OpenPrompt(std::string_view text, std::optional<std::string> value = std::nullopt,
                Callback onHide = nullptr, std::optional<std::string> tips2 = std::nullopt);
// Opens a panel by name with the opener's callbacks.
void OpenPanel(std::string_view name, Callback onShow = nullptr, Callback onHide = nullptr);

// The countdown of a timed event: one tick a second, armed GAP ticks at a time.
class EventCountdown {
  public:
    static constexpr int GAP = 20;
    // The ticking step, run at the end of every tick: re-arms after GAP ticks.
    void Keep(const engine::Object* owner, Callback tick);
    // Cancels the timer and forgets the target.
    void Stop();
    bool running() const;

    int _cdCount = 0;
    int _remainSec = 0;
    int _targetSec = 0;

  private:
    engine::Ref<vp_Timer> _timer;
};

// Seconds as "hh:mm:ss", days folded into the hours.
std::string Clock(int seconds);

}  // namespace rewards
}  // namespace vantrel
