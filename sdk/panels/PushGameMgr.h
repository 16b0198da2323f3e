#pragma once
// The cross-promotion downloads: opens or downloads a promoted app through the Android layer
// (https addresses only), and keeps the one-at-a-time download state: cleared when the
// download ends or fails, and forgotten when it reports no progress for kStallSeconds, so the
// promotion views never stick on "loading".
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PushGameItem.h"

namespace vantrel {

class PushGameMgr {
  public:
    static constexpr float kStallSeconds = 180.f;
    // The progress message of a failed download.
    static constexpr std::string_view kFailedProgress = "-1";

    static PushGameMgr& ins();
    // Listens to the download progress for the whole run.
    void Init();

    // The start button of a promotion view: opens the installed app or starts its download.
    void JumpToShowApp(const PushGameItem& item);
    // A progress message: a percentage, or -1 for a failure.
    void onDownLoad(const std::string& progress);

    // An address the Android layer may be handed: https only, else "".
    static std::string SafeUrl(const std::optional<std::string>& url);

  private:
    void ArmStallWatch();
    void Clear();

    engine::Ref<vp_Timer> stallTimer_;
    int serial_ = 0;
};

}  // namespace vantrel
