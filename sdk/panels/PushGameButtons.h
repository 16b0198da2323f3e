#pragma once
// What the cross-promotion strip and interstitial share: the start and loading buttons with
// the spinner and the percentage, the start tap, and reading a download progress message.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "sdk/panels/PushGameItem.h"

namespace engine {
class Component;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

struct EventParam;

class PushGameButtons {
  public:
    static constexpr float kSpinSeconds = 5.f;
    static constexpr std::string_view kFailedToast = "下载失败!";
    // Report showType of each view.
    static constexpr int kStripShowType = 0;
    static constexpr int kInternalShowType = 1;

    engine::Ref<engine::GameObject> BtnStart;
    engine::Ref<engine::GameObject> BtnLoading;
    engine::Ref<engine::Transform> BtnLoadingZhuanzi;
    engine::Ref<engine::Text> downLoadText;

    // The game being downloaded, when a promoted download runs.
    static std::optional<PushGameItem> Downloading();
    // Two games are the same promoted app.
    static bool SameGame(const PushGameItem& a, const PushGameItem& b);
    // The progress of an APP_DOWNLOAD_PROGRESS message for `game`; none when the message is
    // unreadable or about another package.
    static std::optional<double> ProgressFor(const EventParam* p,
                                             const std::optional<PushGameItem>& game);
    // Marks `game` as the promoted download; clears the mark.
    static void MarkDownloading(const PushGameItem& game);
    static void ClearDownloading();

  protected:
    // The start tap: reported and handed to the Android layer; nothing without a game or
    // while a promoted download runs.
    static void StartGame(const std::optional<PushGameItem>& game, int showType);
    // The start button without a download, the loading button (turning spinner) with one.
    void updateBtns(engine::Component* owner);
    void setProgressText(double progress);

    bool _isRotaing = false;
    engine::Tween _rotaTween;
};

}  // namespace vantrel
