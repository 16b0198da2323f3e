/*
 * Runs one full-screen splash from creation to display. Create attaches the listener, Load queues
 * creation and loading of the network's ad, and the listener's OnLoaded step sets isLoaded and
 * tells the manager. Show then queues _show, which goes ahead only with that flag set and hands
 * the display to a zero-delay timer. isLoaded and container are static, so one splash's load state
 * and view replace another's.
 */
#include "sdk/panels/TXSplash.h"

#include <functional>
#include <utility>

#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PostedAdListener.h"

namespace vantrel {

// Runs on the network's thread: every callback only queues its step for the main thread.
class TXSplash::NetworkListener : public PostedAdListener<TXSplash, &engine::DirectAdClient::Post> {
  public:
    using PostedAdListener::PostedAdListener;

    void OnLoaded() override {
        // isLoaded and the eCPM values are set before the manager is called, so OnAdLoaded already
        // sees the finished state.
        Post([](TXSplash& s, IADListener& m) {
            TXSplash::isLoaded = true;
            if (s.ad) {
                s.eCPM = s.ad->Ecpm();
                s.eCPM_Lv = s.ad->EcpmLevel();
            }
            m.OnAdLoaded(s);
        });
    }
    void OnError(int code, const std::string& message) override {
        // The message is captured by value because the step runs later, when the network's
        // reference may no longer be valid.
        Post([code, message](TXSplash& s, IADListener& m) { m.OnError(s, code, message); });
    }
    void OnExposed() override {
        Post([](TXSplash&, IADListener& m) { m.OnAdExposured(); });
    }
    void OnClicked() override {
        Post([](TXSplash&, IADListener& m) { m.OnAdClicked(); });
    }
    void OnShown() override {
        Post([](TXSplash& s, IADListener& m) { m.OnAdShown(s); });
    }
    void OnClosed() override {
        Post([](TXSplash& s, IADListener& m) { m.OnAdClosed(s); });
    }
    void OnTick(int) override {
        Post([](TXSplash& s, IADListener& m) { m.OnAdClosed(s); });
    }
};

std::shared_ptr<TXSplash> TXSplash::Create(const std::string& resId,
                                           std::weak_ptr<IADListener> manager) {
    // The flag is static, so making a new splash also makes an earlier one count as not loaded.
    isLoaded = false;
    auto s = std::make_shared<TXSplash>(resId, std::move(manager));
    // The listener needs a shared pointer to the splash, which does not exist yet inside the
    // constructor.
    s->listener_ = std::make_shared<NetworkListener>(s, s->manager_);
    return s;
}

TXSplash::TXSplash(const std::string& resId, std::weak_ptr<IADListener> manager)
    : ADBase(resId), manager_(std::move(manager)) {}

void TXSplash::Load() {
    // The queued step holds only a weak reference, so a splash released before its turn is skipped
    // and not kept alive.
    engine::DirectAdClient::Post([w = weak_from_this()] {
        auto s = w.lock();
        if (!s) return;
        isLoaded = false;
        // The ad is made once and reused by later loads. Its listener and fetch delay are set
        // before the first Load call, so no callback of that load is missed.
        if (!s->ad && !s->ResId.empty()) {
            s->ad = engine::DirectAdClient::CreateSplashAd(s->ResId);
            s->ad->SetListener(s->listener_);
            s->ad->SetFetchDelay(kFetchDelayMs);
        }
        // Without a position id there is nothing to load.
        if (s->ad) s->ad->Load();
    });
}

void TXSplash::Show() {
    // This test runs at the call, not in the queue: until Load's step has created the ad, Show
    // only logs.
    if (!ad) {
        CommFun::Log("splash: no splash ad, check the splash position id");
        return;
    }
    engine::DirectAdClient::Post([w = weak_from_this()] {
        if (auto s = w.lock()) s->_show();
    });
}

void TXSplash::_show() {
    // Tested again in the queued step, since a Load or Create in between clears isLoaded. The
    // manager gets no callback from this exit.
    if (!isLoaded || !ad) return;
    eCPM = ad->Ecpm();
    eCPM_Lv = ad->EcpmLevel();
    std::weak_ptr<TXSplash> w = weak_from_this();
    (void)vp_Timer::In(0.f, vp_Timer::Callback([w] {
                           auto s = w.lock();
                           if (!s || !s->ad) return;
                           // The container has to exist and be on screen before the ad draws into
                           // it.
                           container = JniBridge::NewAdContainer();
                           JniBridge::ShowSplashView(container, /*isWrapContent=*/false);
                           s->ad->Show();
                       }));
}

}  // namespace vantrel
