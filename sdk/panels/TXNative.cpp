/*
 * Drives one native ad through a few flags that record what was asked for and what has arrived. A
 * show may come before the view does: IsCanShow remembers it, and OnNativeLoaded carries it on. A
 * plain view is rendered straight from _show, while a video view is preloaded there and rendered
 * from OnVideoCached. Public calls and network callbacks are both queued through Post, so the
 * flags change in queued steps.
 */
#include "sdk/panels/TXNative.h"

#include <functional>
#include <utility>

#include "engine/android/AndroidJava.h"
#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/JniBridge.h"
#include "sdk/panels/PostedAdListener.h"

namespace vantrel {

// Runs on the network's thread: every callback only queues its step for the main thread.
class TXNative::NetworkListener : public PostedAdListener<TXNative, &engine::DirectAdClient::Post> {
  public:
    using PostedAdListener::PostedAdListener;

    void OnNativeLoaded(const std::vector<std::shared_ptr<engine::StandInAd>>& views) override {
        Post([views](TXNative& n, IADListener& m) {
            // An empty result changes no state and is not announced to the manager.
            if (views.empty()) return;
            n.view = views.front();
            n.adList = views;
            n.IsReady = true;
            // Settles what was asked for during the load: a pending show goes on now, and a view
            // that was closed before it arrived is closed here. The manager is told afterwards in
            // both cases.
            if (n.IsCanShow)
                n._show();
            else if (n.IsClosed)
                n._close();
            m.OnAdLoaded(n);
        });
    }
    void OnVideoCached() override {
        Post([](TXNative& n, IADListener& m) {
            if (n.view) {
                n.eCPM = n.view->Ecpm();
                n.eCPM_Lv = n.view->EcpmLevel();
            }
            m.OnCached(n);
            // Second half of showing a video: _show stopped after the preload. A close in between
            // has cleared IsCanShow, so nothing is rendered then.
            if (n.IsCanShow) n._present();
        });
    }
    void OnRenderSuccess() override {
        Post([](TXNative& n, IADListener& m) { m.OnAdShown(n); });
    }
    void OnRenderFail() override {
        Post([](TXNative& n, IADListener& m) {
            n.IsReady = false;
            m.OnError(n, -1, "Render Failed");
        });
    }
    void OnError(int code, const std::string& message) override {
        Post([code, message](TXNative& n, IADListener& m) { m.OnError(n, code, message); });
    }
    void OnExposed() override {
        Post([](TXNative& n, IADListener& m) {
            // An exposed view counts as used, so the next _show goes to _load instead of
            // presenting it again.
            n.IsReady = false;
            m.OnAdExposured();
        });
    }
    void OnClicked() override {
        Post([](TXNative&, IADListener& m) { m.OnAdClicked(); });
    }
    void OnCompleted() override {
        Post([](TXNative&, IADListener& m) { m.OnVideoCompleted(); });
    }
    void OnClosed() override {
        Post([](TXNative& n, IADListener& m) {
            n.IsReady = false;
            m.OnAdClosed(n);
            EventParam p;
            p.p1 = 0.f;
            EventMgr::ins().send(EVENT_KEY::SHOW_NATIVE_AD, p);
        });
    }
};

// The listener is attached after construction because it needs a shared pointer to the finished
// object.
std::shared_ptr<TXNative> TXNative::Create(const std::string& resId,
                                           std::weak_ptr<IADListener> manager) {
    auto n = std::make_shared<TXNative>(resId, std::move(manager));
    n->listener_ = std::make_shared<NetworkListener>(n, n->manager_);
    return n;
}

TXNative::TXNative(const std::string& resId, std::weak_ptr<IADListener> manager)
    : ADBase(resId), AdIdStr(resId), manager_(std::move(manager)) {}

void TXNative::Load() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXNative::_load);
}

void TXNative::Show() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXNative::_show);
}

void TXNative::CloseNativeExpressAd() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXNative::_close);
}

void TXNative::_load() {
    IsClosed = IsReady = IsShowing = false;
    if (view) CloseNativeExpressAd();
    // A request still held is not repeated. For example, Show during a load sets IsCanShow, finds
    // IsReady false, comes here and returns; OnNativeLoaded then shows the view.
    if (nativeExpressAd) return;
    nativeExpressAd = engine::DirectAdClient::CreateNativeExpressAd(AdIdStr);
    nativeExpressAd->SetListener(listener_);
    nativeExpressAd->Load();
}

void TXNative::_show() {
    // Set before the readiness test, so that a view arriving later knows it is wanted.
    IsCanShow = true;
    if (!IsReady) {
        _load();
        return;
    }
    if (!view) return;
    IsShowing = true;
    if (view->IsVideo()) {
        view->PreloadVideo();  // rendered once its media is cached
        return;
    }
    _present();
}

// Reached from _show and from OnVideoCached, and a queued close may have dropped the view before
// the latter, hence the test.
void TXNative::_present() {
    if (!view) return;
    view->Render();
    JniBridge::ShowView(std::make_shared<engine::AndroidJavaObject>("android.view.View"),
                        /*isWrapContent=*/true);
}

// The flags change even without a view: a close during loading leaves IsClosed set, and
// OnNativeLoaded uses it to close the late view.
void TXNative::_close() {
    IsCanShow = false;
    IsClosed = true;
    IsReady = false;
    if (view) {
        view->Close();
        view.reset();
        // Dropping the request as well is what lets a later _load create a new one.
        nativeExpressAd.reset();
    }
}

}  // namespace vantrel
