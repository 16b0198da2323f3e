// The fly-in overlays: the pools and the two flights.
#include "sdk/rewards/MulRedBagAniCompt.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelMgr.h"

namespace vantrel {

// ---------------------------------------------------------------- pool

void FlyInPool::_init(std::string_view itemName) {
    // Created before the lookup, so a missing template leaves an empty list rather than none.
    // doAction then does not repeat the lookup and the log on each flight.
    list.emplace();
    const std::optional<std::string> templateName = PanelMgr::ins().templateOf(itemName);
    if (!templateName) {
        CommFun::LogErr("fly-in: the UI bundle has no " + std::string(itemName) +
                        ", nothing flies");
        return;
    }
    for (int i = 0; i < itemNum; ++i) {
        engine::GameObject* copy = engine::Templates::Instantiate(*templateName, transform());
        // A failed copy ends the build and leaves a shorter pool, which is why the flights loop
        // over list->size() and not over itemNum.
        if (!copy) break;
        copy->GetOrAddComponent<engine::CanvasGroup>();
        copy->SetActive(false);
        list->emplace_back(copy);
    }
}

void FlyInPool::destroyPool() {
    if (!list) return;
    for (const auto& copy : *list)
        if (copy) engine::Object::Destroy(copy.get());
    // Absent, not just empty: absence is what makes the next doAction build a pool.
    list.reset();
}

void FlyInPool::bringToFront() {
    gameObject()->SetActive(true);
    transform()->SetAsLastSibling();
}

// `i` must lie inside the pool, as it is not checked here; both flights stay below list->size().
void FlyInPool::fly(int i, engine::Vector3 origin, engine::Vector3 target) {
    (void)CommFun::SingleReceiveItemAni((*list)[static_cast<std::size_t>(i)], origin, target,
                                        itemNum, i);
}

void FlyInPool::callBackAfter(float seconds, std::function<void()> callback) {
    if (!callback) return;
    // Not tied to the overlay: whoever waits (a closing envelope) must hear back.
    auto once = std::make_shared<std::function<void()>>(std::move(callback));
    // Copies of `run` share one stored function. It is emptied before it is called, so a second or
    // nested run finds nothing to call.
    auto run = [once] {
        std::function<void()> cb = std::exchange(*once, nullptr);
        if (cb) cb();
    };
    // When no timer could be started, the callback runs here, before callBackAfter returns.
    if (!vp_Timer::In(seconds, vp_Timer::Callback(run))) run();
}

// ---------------------------------------------------------------- envelopes

void MulRedBagAniCompt::Awake() {
    EventMgr::ins().register_(EVENT_KEY::AB_CHANGED,
                              EventHandler::Bind(this, &MulRedBagAniCompt::onADChanged), this);
}

void MulRedBagAniCompt::OnDestroy() {
    EventMgr::ins().unRegister(EVENT_KEY::AB_CHANGED,
                               EventHandler::Bind(this, &MulRedBagAniCompt::onADChanged), this);
}

void MulRedBagAniCompt::onADChanged(const EventParam* /*p*/) {
    // The reset below also covers an empty list, so an item the old bundle lacked is looked up
    // again in the new one.
    if (list && !list->empty()) destroyPool();
    list.reset();
}

void MulRedBagAniCompt::doAction(int receiveCount, engine::Vector3 originPos,
                                 engine::Vector3 targetPos, std::function<void()> callback) {
    if (!list) _init(kItem);
    bringToFront();
    // The copies are children of the overlay, so both ends are converted to its local space; the
    // drop below the button is in local units too.
    const engine::Vector3 origin = transform()->InverseTransformPoint(originPos);
    engine::Vector3 target = transform()->InverseTransformPoint(targetPos);
    target.y -= kTargetDrop;
    const int pooled = static_cast<int>(list->size());
    for (int i = 0; i < pooled; ++i) {
        engine::GameObject* copy = (*list)[static_cast<std::size_t>(i)].get();
        if (!copy) continue;
        // Hides copies an earlier, larger flight may have left showing. The count needs no clamp:
        // with a pool of 8, a count of 20 flies 8 and 0 flies none.
        copy->SetActive(i < receiveCount);
        if (i < receiveCount) fly(i, origin, target);
    }
    // The wait follows itemNum, not the number flown: with 8 it is (0.4 + 1.05) * 1.2 = 1.74
    // seconds, even for one envelope.
    callBackAfter(FlightSeconds(itemNum), std::move(callback));
}

// ---------------------------------------------------------------- prizes

void ReceivePropAniCompt::doAction(int receiveCount, engine::Vector3 targetPos,
                                   engine::SpritePtr propIcon, std::function<void()> callback) {
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires. With
    // itemNum 8, a count of 0 becomes 1 and 20 becomes 8.
    const int count = std::clamp(receiveCount, 1, std::max(1, itemNum));
    if (!list) _init(kItem);
    bringToFront();
    const engine::Vector3 target = transform()->InverseTransformPoint(targetPos);
    const int pooled = static_cast<int>(list->size());
    for (int i = 0; i < pooled; ++i) {
        engine::GameObject* copy = (*list)[static_cast<std::size_t>(i)].get();
        if (!copy) continue;
        copy->SetActive(i < count);
        if (i >= count) continue;
        // Without an icon the copy keeps the picture it already has. The size is taken after the
        // sprite is set, since it comes from that sprite.
        if (auto* image = copy->GetComponent<engine::Image>(); image && propIcon) {
            image->sprite = propIcon;
            image->SetNativeSize();
        }
        fly(i, kOrigin, target);
    }
    // Here the wait follows the clamped count: 3 icons give (0.15 + 1.05) * 1.2 = 1.44 seconds.
    callBackAfter(FlightSeconds(count), std::move(callback));
}

}  // namespace vantrel
