// CommFun: dates, random spreads, scene chores, the reward icon fly-in and the bridge calls.
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/SystemActions.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UIMgr.h"

namespace vantrel {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Ticks (100 ns) from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000LL;

// Uses the UTC offset valid at the given moment, not the current one, so times on either side of a
// clock change get their own hour.
int LocalHourOf(std::int64_t utcSeconds) {
    const std::int64_t local = utcSeconds + engine::Device::LocalUtcOffsetSecondsAt(utcSeconds);
    // % keeps the sign of its left side, so a local time before 1970 needs the added day: -3600
    // becomes 82800, which is hour 23.
    const std::int64_t secondOfDay = ((local % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return static_cast<int>(secondOfDay / 3600);
}

}  // namespace

// The timestamp counts milliseconds since 1970 in UTC, whereas isHourly takes seconds.
std::chrono::sys_time<std::chrono::milliseconds> CommFun::NewDate(std::int64_t timestamp) {
    return std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(timestamp));
}

int CommFun::GenerateRandomSeed() {
    const std::int64_t utcMs = engine::Device::UtcNowMilliseconds();
    const std::int64_t localMs = utcMs + engine::Device::LocalUtcOffsetSeconds() * 1000;
    const std::uint64_t ticks = static_cast<std::uint64_t>(kTicksAtUnixEpoch + localMs * 10000);
    // Keeps the low 32 bits of the tick count, so the seed may be negative and the sequence wraps
    // about every 430 seconds.
    return static_cast<int>(static_cast<std::uint32_t>(ticks));
}

// Spreads totalNum items evenly from min to max with some jitter. For -250 to 250 and 6 items the
// step is 100: index 0 starts at -300 and gains 20 to 80, landing between -280 and -220, around
// min itself. Neighbouring items therefore keep a gap, and the end items can pass the limits by up
// to 0.3 of a step.
float CommFun::GetRandByIndex(float min, float max, int totalNum, int index) {
    // A single item has no step to divide by and gets 0, whatever min and max are.
    if (totalNum - 1 <= 0) return 0;
    const float step = (max - min) / static_cast<float>(totalNum - 1);
    return step * (static_cast<float>(index) - 0.5f) + min +
           engine::Random::Range(0.2f * step, 0.8f * step);
}

// Compares the local hour of the day, not elapsed time: 9:59 and 10:01 differ, 9:01 and 9:59 on
// the same day do not.
bool CommFun::isHourly(std::int64_t enterSec) {
    return LocalHourOf(enterSec) != LocalHourOf(engine::Device::UtcNowSeconds());
}

void CommFun::DestroyAllChild(const engine::Ref<engine::Transform>& t) {
    engine::Transform* node = t.get();
    if (!node) return;
    // Counts upwards by index, so it relies on Destroy leaving the child list as it is while the
    // loop runs.
    for (int i = 0; i < node->childCount(); ++i) {
        engine::Object::Destroy(node->GetChild(i)->gameObject());
    }
}

// Climbs from the node to the root and puts each parent's name in front, so the path reads from
// the root down, as in "Root/Panel/Icon" with "/" as splitter. A null transform gives an empty
// path.
std::string CommFun::GetRoute(const engine::Ref<engine::Transform>& transform,
                              std::string_view splitter) {
    std::string route;
    for (engine::Transform* node = transform.get(); node; node = node->parent()) {
        route = route.empty() ? node->name() : node->name() + std::string(splitter) + route;
    }
    return route;
}

// Both positions are local to the icon's parent, as the moves are local ones. After the random
// wait the steps add up to 1.26 seconds.
engine::Sequence CommFun::SingleReceiveItemAni(const engine::Ref<engine::GameObject>& obj,
                                               engine::Vector3 originPos, engine::Vector3 targetPos,
                                               int totalNum, int index) {
    engine::GameObject* icon = obj.get();
    engine::CanvasGroup* group = icon ? icon->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) {
        LogErr("SingleReceiveItemAni: the icon or its CanvasGroup is missing");
        // The caller gets an empty sequence here, with the icon untouched.
        return {};
    }
    using engine::Ease;
    using engine::Tweens;
    using engine::Vector3;
    const Vector3 o = originPos;
    // The sideways landing spot depends on the index so that icons fan out; a lone icon gets 0 and
    // hops straight up. The height is random for each icon.
    const float dx = GetRandByIndex(-250, 250, totalNum, index);
    const auto dy = static_cast<float>(engine::Random::Range(-100, 250));

    engine::Transform* t = icon->transform();
    // A finished run leaves the icon at scale 0 and alpha 0, so both are restored before it can be
    // shown again.
    t->set_localScale(Vector3(1, 1, 1));
    t->set_localPosition(o);
    group->set_alpha(1);

    // A random number of 0.06 second steps keeps icons started together from moving in unison.
    const int waitSteps = Tools::rangeInt(0, 3);
    engine::Sequence sequence = Tweens::Sequence();
    // The icon rises past its landing spot at half the sideways distance, drops onto it, squashes
    // and stretches, rests for 0.36 seconds, then flies to the target and fades.
    sequence.AppendInterval(static_cast<float>(waitSteps) * 0.06f)
        .Append(Tweens::DOLocalMove(t, Vector3(o.x + dx / 2, o.y + dy + 200, 0), 0.09f)
                    .SetEase(Ease::OutSine))
        .Append(
            Tweens::DOLocalMove(t, Vector3(o.x + dx, o.y + dy, o.z), 0.09f).SetEase(Ease::InSine))
        .Append(Tweens::DOScale(t, Vector3(1.1f, 0.9f, 1), 0.12f))
        .Append(Tweens::DOScale(t, Vector3(0.95f, 1.05f, 1), 0.12f))
        .Append(Tweens::DOScale(t, Vector3(1, 1, 1), 0.12f))
        .AppendInterval(0.36f)
        .Append(Tweens::DOLocalMove(t, targetPos, 0.24f))
        .Append(Tweens::DOFade(group, 0, 0.12f))
        .AppendCallback(
            engine::TweenCallback::Owned(icon, [ref = engine::Ref<engine::Transform>(t)] {
                // The transform may be gone by the time the callback runs, so the reference is
                // tested first.
                if (ref) ref->set_localScale(Vector3(0, 0, 0));
            }));
    sequence.SetLink(icon);
    return sequence;
}

void CommFun::JumpToOtherApp() {
    IOSBridge::Ins().OpenAppByBundleId();
}

bool CommFun::OpenWebPage(std::string_view url) {
    const std::string address(url);
    bool opened = false;
    // Only text accepted as a web address reaches OpenURL; an empty one is logged with its own
    // message.
    if (!engine::SystemActions::IsWebAddress(address)) {
        LogErr(address.empty() ? "OpenWebPage: no address" : "OpenWebPage: not a web address");
    } else {
        opened = engine::SystemActions::OpenURL(address);
    }
    // One toast covers both a refused address and a failed open, so callers need not show their
    // own when this returns false.
    if (!opened) UIMgr::ShowToastTip(kPageNotOpenedToast, std::nullopt, 1);
    return opened;
}

void CommFun::GoIOSCommentsView() {
    IOSBridge::Ins().OpenIOSCommentView();
}

}  // namespace vantrel
