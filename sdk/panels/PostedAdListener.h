#pragma once
// The network listener behind one ad adapter, and the adapter's own posted calls: each network
// callback arrives on the network's thread and only queues its step on the client's main-thread
// queue, where it runs while both the ad and the one it reports to are still alive.
#include <functional>
#include <memory>
#include <utility>

#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

// A client's Post: engine::DirectAdClient::Post or engine::MedleyAdClient::Post.
using ClientPost = void (*)(std::function<void()>);

template <class Ad, ClientPost QueuePost>
class PostedAdListener : public engine::AdListener {
  public:
    using Step = std::function<void(Ad&, IADListener&)>;

    PostedAdListener(std::weak_ptr<Ad> owner, std::weak_ptr<IADListener> listener)
        : owner_(std::move(owner)), listener_(std::move(listener)) {}

    // Queues `step` for the ad and its listener; dropped when either is gone by then.
    static void PostTo(std::weak_ptr<Ad> owner, std::weak_ptr<IADListener> listener, Step step) {
        QueuePost(
            [owner = std::move(owner), listener = std::move(listener), step = std::move(step)] {
                auto ad = owner.lock();
                if (!ad) return;
                if (auto l = listener.lock()) step(*ad, *l);
            });
    }

  protected:
    void Post(Step step) const { PostTo(owner_, listener_, std::move(step)); }
    const std::weak_ptr<Ad>& Owner() const { return owner_; }
    const std::weak_ptr<IADListener>& Listener() const { return listener_; }

  private:
    std::weak_ptr<Ad> owner_;
    std::weak_ptr<IADListener> listener_;
};

// Queues `method` of the ad on the client's main-thread queue; dropped when the ad is gone by then.
template <ClientPost QueuePost, class Ad>
void PostToAd(std::weak_ptr<Ad> ad, void (Ad::*method)()) {
    QueuePost([ad = std::move(ad), method] {
        if (auto a = ad.lock()) ((*a).*method)();
    });
}

}  // namespace vantrel
