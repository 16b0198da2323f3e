#pragma once
// The invitation panel "ScanCodePanel": the player's invitation link as text and as a QR code
// coloured by the player's ad-revenue level, with copy and share buttons. Opened without
// callbacks by the referral, ladder and target-amount panels.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "sdk/panels/Panel.h"

class UrlToScanCode;

namespace engine {
class Text;
}

namespace vantrel {

class ScanCodeCompt : public Panel {
  public:
    static constexpr std::string_view kRawImagePath = "ScanCodePlugin/RawImage";
    static constexpr int kCodeSize = 256;
    // Seconds between the copy and the jump to the messaging app.
    static constexpr float kJumpDelay = 1.f;

    engine::Ref<engine::Text> tip2;
    engine::Ref<engine::Text> myInvitationUrlLabel;
    // Part of the template; the panel draws the code itself.
    engine::Ref<UrlToScanCode> urlToScanCode;
    bool isInit = false;

    // The base invitation address (the download address in review mode) and the stored code.
    static std::string myInvitationUrl();
    // The colour of the stored eCPM's level; black (after an error log) outside the table.
    static engine::Color getColorByeCpmLv();

    void onCopyBtn();
    void onPyqBtn();
    void onShareFriendBtn();
    void onCloseBtn() { hide(true); }
    void setMyInvitationUrl(std::string_view value);

    void onShow() override {}
    void onHide() override {}
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    void setQRCode();
    static void CopyLink();
    static void ShareLink(std::string_view log);
};

}  // namespace vantrel
