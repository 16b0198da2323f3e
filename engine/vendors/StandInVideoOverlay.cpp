/*
 * Builds the placeholder screen for one ad and plays it through frame by frame. Install routes the
 * shows of both networks to Present, which creates the canvas, its parts and the component, then
 * reports the ad shown. From there Update runs the countdown and Close answers the button, both
 * reporting through the ad's Fire, so listeners are called on the network thread. finished_ marks
 * a countdown that ran out and closed_ an ad whose end was reported; together they keep an ending
 * from being reported twice.
 */
#include "engine/vendors/StandInVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"

namespace engine {

namespace {

constexpr Color kBackdrop{0.06f, 0.07f, 0.10f, 0.96f};
constexpr Color kCard{0.18f, 0.22f, 0.32f, 1.f};
constexpr Color kCloseColour{0.85f, 0.30f, 0.28f, 1.f};
constexpr Vector2 kCardSize{600.f, 340.f};
constexpr Vector2 kCloseSize{150.f, 64.f};
constexpr Vector2 kCloseOffset{-30.f, -60.f};

RectTransform* RectOf(GameObject* go) {
    return go->rectTransform();
}

// Anchors on opposite corners of the parent with a zero size delta make the rect fill the parent
// at whatever size it has.
void Stretch(RectTransform* rt) {
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {0.f, 0.f};
    rt->anchoredPosition = {0.f, 0.f};
}

Text* AddLabel(GameObject* parent, const char* name, const std::string& text, int size, Vector2 pos,
               Vector2 box) {
    GameObject* go = GameObject::Create(name, parent->transform(), /*rect=*/true);
    RectOf(go)->sizeDelta = box;
    RectOf(go)->anchoredPosition = pos;
    auto* label = go->AddComponent<Text>();
    label->set_text(text);
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    // Labels take no taps, so one lying over a button does not become the target itself.
    label->raycastTarget = false;
    return label;
}

}  // namespace

void StandInVideoOverlay::Install() {
    auto present = [](std::shared_ptr<StandInAd> ad) { Present(std::move(ad)); };
    DirectAdClient::Network().SetPresenter(present);
    MedleyAdClient::Network().SetPresenter(present);
    // Splash ads have a presenter slot of their own; the same function serves both, since Present
    // tells the kinds apart by kind().
    DirectAdClient::Network().SetSplashPresenter(present);
    MedleyAdClient::Network().SetSplashPresenter(present);
}

StandInVideoOverlay* StandInVideoOverlay::Present(std::shared_ptr<StandInAd> ad) {
    GameObject* root = GameObject::Create(kObjectName, nullptr, /*rect=*/true);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();

    GameObject* backdrop = GameObject::Create("Backdrop", root->transform(), /*rect=*/true);
    Stretch(RectOf(backdrop));
    backdrop->AddComponent<Image>()->set_color(kBackdrop);  // swallows taps on the game

    GameObject* card = GameObject::Create("Card", root->transform(), /*rect=*/true);
    RectOf(card)->sizeDelta = kCardSize;
    auto* cardImage = card->AddComponent<Image>();
    cardImage->set_color(kCard);
    cardImage->raycastTarget = false;
    // A null ad is accepted: it gets the rewarded layout and plays without reporting anything.
    const bool splash = ad && ad->kind() == StandInAd::Kind::Splash;
    AddLabel(card, "Title", splash ? "开屏广告" : "激励视频广告", 44, {0.f, 90.f}, {560.f, 70.f});
    AddLabel(card, "Note", splash ? "演示广告" : "演示广告,看完可得奖励", 28, {0.f, 20.f},
             {560.f, 50.f});

    auto* self = root->AddComponent<StandInVideoOverlay>();
    self->ad_ = ad;
    self->splash_ = splash;
    // remaining_ starts at the rewarded length of 5 seconds, so a splash must be cut to 3 before
    // the first Refresh shows it.
    if (splash) self->remaining_ = kSplashSeconds;
    self->countdown_ = AddLabel(root, kCountdownPath, "", 32, {0.f, -90.f}, {560.f, 60.f});

    GameObject* close = GameObject::Create(kCloseButtonPath, root->transform(), /*rect=*/true);
    RectTransform* rt = RectOf(close);
    // Anchors and pivot all sit in the top right corner, so the offset places the button's own
    // corner 30 units in and 60 down, independent of the canvas size.
    rt->anchorMin = rt->anchorMax = {1.f, 1.f};
    rt->pivot = {1.f, 1.f};
    rt->sizeDelta = kCloseSize;
    rt->anchoredPosition = kCloseOffset;
    close->AddComponent<Image>()->set_color(kCloseColour);
    auto* button = close->AddComponent<Button>();
    AddLabel(close, "Label", splash ? "跳过" : "关闭", 30, {0.f, 0.f}, kCloseSize);
    button->onClick.AddListener(
        Delegate<void()>::Owned(self, [ref = Ref<StandInVideoOverlay>(self)] {
            if (ref) ref->Close();
        }));

    self->Refresh();
    if (ad)
        ad->Fire([](AdListener& l) {
            l.OnShown();
            l.OnExposed();
        });
    return self;
}

void StandInVideoOverlay::Update() {
    // A finished rewarded ad stays on screen until its button is pressed, with nothing left to
    // count.
    if (finished_ || closed_) return;
    // Unscaled time keeps the ad running while the game's time scale is zero.
    remaining_ -= Time::unscaledDeltaTime();
    if (splash_) {
        // With 2.25 seconds left, msLeft is 2250 and second is 3. The clamp keeps a long last
        // frame from giving negative values.
        const int msLeft = static_cast<int>(std::max(remaining_, 0.f) * 1000.f);
        const int second = static_cast<int>(std::ceil(std::max(remaining_, 0.f)));
        // Ticks once per whole second rather than per frame. lastTick_ starts at -1, which no
        // clamped second equals, so the first frame ticks too.
        if (second != lastTick_ && ad_) {
            lastTick_ = second;
            ad_->Fire([msLeft](AdListener& l) { l.OnTick(msLeft); });
        }
        if (remaining_ <= 0.f) {
            finished_ = true;
            // Nobody has to press the button of a splash that ran out; setting closed_ makes a
            // late Close return at once.
            closed_ = true;
            if (ad_)
                ad_->Fire([](AdListener& l) {
                    l.OnTimeOver();
                    l.OnClosed();
                });
            GameObject::Destroy(gameObject());
            return;
        }
        Refresh();
        return;
    }
    if (remaining_ <= 0.f) {
        // Clamped so that remaining() reads exactly zero once the ad has finished.
        remaining_ = 0.f;
        finished_ = true;
        if (ad_)
            ad_->Fire([](AdListener& l) {
                // The reward is given when the countdown ends, not on closing, so Close has only
                // the closing left to report.
                l.OnCompleted();
                l.OnRewarded({{"rewardName", "reward"}});
                l.OnRewardVerified(true);
            });
    }
    Refresh();
}

void StandInVideoOverlay::Refresh() {
    if (!countdown_) return;
    if (splash_) {
        // Rounding up shows 3 for 2.1 seconds left, and 0 only when the time is really over.
        countdown_->set_text(std::to_string(static_cast<int>(std::ceil(remaining_))) + " 秒");
        return;
    }
    countdown_->set_text(finished_ ? std::string("奖励已获得,请关闭")
                                   : std::to_string(static_cast<int>(std::ceil(remaining_))) +
                                         " 秒后获得奖励");
}

void StandInVideoOverlay::Close() {
    if (closed_) return;
    closed_ = true;
    if (ad_) {
        // Copied by value because the job runs on another thread, perhaps after this component is
        // destroyed; it must not reach back into it.
        const bool skipped = !finished_;
        ad_->Fire([skipped](AdListener& l) {
            if (skipped) l.OnSkipped();
            l.OnClosed();
        });
    }
    GameObject::Destroy(gameObject());
}

}  // namespace engine
