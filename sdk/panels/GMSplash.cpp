/*
 * Loads and shows one splash ad and passes its events to the manager. Load and Show queue their
 * work with a weak pointer, and the listener's callbacks return through the same queue. isLoaded
 * links the two sides: a finished load sets it, a new load or a failure clears it, and Show does
 * nothing without it.
 */
#include "sdk/panels/GMSplash.h"

#include <cmath>
#include <functional>
#include <utility>

#include "engine/text/Numbers.h"
#include "engine/vendors/MedleyAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/panels/PostedAdListener.h"

namespace vantrel {

// Runs on the network's thread: every callback only queues its step for the main thread.
class GMSplash::NetworkListener : public PostedAdListener<GMSplash, &engine::MedleyAdClient::Post> {
  public:
    using PostedAdListener::PostedAdListener;

    void OnLoaded() override {
        // Owner and manager are captured here because the step receives only references, while the
        // second post needs handles of its own. isLoaded is therefore already true when OnAdLoaded
        // runs.
        Post([owner = Owner(), manager = Listener()](GMSplash& s, IADListener&) {
            s.isLoaded = true;
            // The manager hears it one pump later.
            PostTo(owner, manager, [](GMSplash& self, IADListener& m) { m.OnAdLoaded(self); });
        });
    }
    // A time-out takes the same path as a network error, with code 0.
    void OnLoadTimeout() override { Fail(0, "load time out!"); }
    void OnError(int code, const std::string& message) override { Fail(code, message); }
    void OnShown() override {
        Post([](GMSplash& s, IADListener& m) {
            if (s.ad) {
                double pre = 0;
                // The limit of 2e9 keeps the value inside int: "850.7" gives 850, "5e9" gives -1.
                const bool known = engine::TryParseDouble(s.ad->PreEcpm(), pre) &&
                                   std::isfinite(pre) && std::fabs(pre) < 2e9;
                s.eCPM = known ? static_cast<int>(pre) : -1;
            }
            m.OnAdShown(s);
            m.OnAdExposured();
        });
    }
    void OnClicked() override {
        Post([](GMSplash&, IADListener& m) { m.OnAdClicked(); });
    }
    void OnClosed() override {
        Post([](GMSplash& s, IADListener& m) { m.OnAdClosed(s); });
    }

  private:
    void Fail(int code, std::string message) {
        Post([code, message = std::move(message)](GMSplash& s, IADListener& m) {
            // Cleared first, so IsLoaded() already answers false inside the manager's OnError.
            s.isLoaded = false;
            m.OnError(s, code, message);
        });
    }
};

std::shared_ptr<GMSplash> GMSplash::Create(const std::string& resId,
                                           std::weak_ptr<IADListener> manager) {
    auto s = std::make_shared<GMSplash>(resId, std::move(manager));
    // Made after the splash, because the listener takes its shared pointer.
    s->listener_ = std::make_shared<NetworkListener>(s, s->manager_);
    return s;
}

GMSplash::GMSplash(const std::string& resId, std::weak_ptr<IADListener> manager)
    : ADBase(resId), manager_(std::move(manager)) {}

void GMSplash::Load() {
    // The weak pointer lets a splash released before its turn in the queue end the step quietly.
    engine::MedleyAdClient::Post([w = weak_from_this()] {
        auto s = w.lock();
        if (!s) return;
        s->isLoaded = false;
        engine::MedleyAdClient::AdUnit unit;
        unit.posId = s->ResId;
        unit.splashButtonType = engine::MedleyAdClient::kSplashButtonFullScreen;
        unit.downloadType = engine::MedleyAdClient::kDownloadNoPopup;
        unit.imageWidth = kImageWidth;
        unit.imageHeight = kImageHeight;
        unit.express = false;
        s->ad = engine::MedleyAdClient::LoadSplashAd(unit, s->listener_, kLoadTimeoutSeconds);
    });
}

void GMSplash::Show() {
    engine::MedleyAdClient::Post([w = weak_from_this()] {
        auto s = w.lock();
        // A Show that comes before the load has finished is dropped, not remembered, so the caller
        // has to wait for OnAdLoaded.
        if (s && s->isLoaded && s->ad) s->ad->Show();
    });
}

}  // namespace vantrel
