// Motion timing, countdown texts, clip lengths, device state and callback lists.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Time.h"
#include "engine/text/Numbers.h"
#include "framework/CommonFunction.h"

namespace {

// Turns clock readings into progress values and countdown texts, reads network and battery state
// from Linux's /sys folders, and keeps lists of callbacks tidy. The two overrides here are shared
// by the whole program: once set they win over the real device readings until they are cleared
// with an empty optional. Network queries run from internetReachability through NetWorkStateOf,
// and battery queries from batteryLevel through BatteryPercentOf. Both callback list methods drop
// dead delegates before doing their own work.
std::optional<CommonFunction::NetworkReachability> gReachabilityOverride;
std::optional<float> gBatteryOverride;

// x - floor(x), in [0, 1).
float Fraction(float x) {
    return x - std::floor(x);
}

float Triangle(float clock, float cycle) {
    // The factor is cycles per second, despite its name. With 0.5 the result is 1 at second 0, 0
    // at second 1 and 1 again at second 2.
    const float x = clock * cycle;
    return std::fabs(1.f - 2.f * (x - std::trunc(x)));
}

// Whole seconds toward zero, kept inside the int range; not-a-number counts as 0.
int WholeSeconds(float seconds) {
    if (std::isnan(seconds)) return 0;
    // Compared as double because a float can't hold the largest int exactly, and converting a
    // value outside the int range is undefined.
    const double t = std::trunc(static_cast<double>(seconds));
    if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // A file that can't be opened gives an empty line, which matches none of the values the
    // callers look for.
    if (in) std::getline(in, line);
    return line;
}

// The method name without its "Class::" part, as the phone engines report a method's name.
std::string_view BareMethodName(std::string_view name) {
    const std::size_t at = name.rfind("::");
    return at == std::string_view::npos ? name : name.substr(at + 2);
}

void DropDead(CommonFunction::ActionList& action) {
    std::erase_if(action, [](const CommonFunction::VoidDelegate& d) { return !d.IsAlive(); });
}

}  // namespace

// ---------------------------------------------------------------------------- timing

float CommonFunction::DurationToSpeed(float dur) {
    if (dur < 0.f) return 1.f;
    return 1.f / dur;  // 0 gives +infinity: the motion ends on its first step
}

float CommonFunction::CurveValue(const engine::AnimationCurve* curve, float value) {
    // The curve is asked only for positions from 0 to 1; without a curve the progress is linear.
    const float t = engine::Mathf::Clamp01(value);
    return curve ? curve->Evaluate(t) : t;
}

float CommonFunction::GetTimeProagressValue(float time, float amp) {
    // Time since the start, times cycles per second, wrapped at each whole cycle: start 3, now 4.5
    // and amp 0.5 give 0.75.
    return Fraction((engine::Time::time() - time) * amp);
}

float CommonFunction::GetCurveTimeProagressValue(const engine::AnimationCurve* curve, float o,
                                                 float amp) {
    return CurveValue(curve, GetTimeProagressValue(o, amp));
}

float CommonFunction::GetProgressByTime(float cycle) {
    return Triangle(engine::Time::time(), cycle);
}

float CommonFunction::GetProgressByUnscaledTime(float cycle) {
    return Triangle(engine::Time::unscaledTime(), cycle);
}

float CommonFunction::GetTimeByDisSpeed(float dis, float speed, float acc) {
    // Steady speed needs its own case, as the formula below would divide by 0.
    if (acc == 0.f) return dis / speed;
    // Solves half * t * t + speed * t = dis for t. With dis 12, speed 1 and acc 2 it is (sqrt(1 +
    // 48) - 1) / 2 = 3.
    const float half = acc / 2.f;
    return (std::sqrt(speed * speed + 4.f * half * dis) - speed) / (2.f * half);
}

float CommonFunction::DistanceBySpeedAccTime(float time, float speed, float acc, float max) {
    if (time * acc + speed < max) return speed * time + acc / 2.f * time * time;
    const float ta = (max - speed) / acc;  // when the cap is reached
    // Speeding up until ta, then steady at max. For time 5, speed 4, acc 2 and max 10, ta is 3: 12
    // + 9 on the way up plus 2 * 10 gives 41.
    return speed * ta + acc / 2.f * ta * ta + (time - ta) * max;
}

float CommonFunction::DeltaGameTime(float target) {
    return target - engine::Time::unscaledTime();
}

std::string CommonFunction::DeltaGameTimeDes(float target) {
    return IntChooseTime(WholeSeconds(target - engine::Time::unscaledTime()));
}

std::string CommonFunction::Pointing() {
    // Two steps a second, from no dots to three and round again: at 1.6 seconds step 3 shows
    // "...", at 2 seconds it starts empty.
    const double steps = std::trunc(static_cast<double>(engine::Time::unscaledTime()) * 2.0);
    if (!std::isfinite(steps)) return "";
    // The remainder is taken before the conversion, so a long-running clock can't leave the int
    // range.
    const int n = static_cast<int>(std::fmod(steps, 4.0));
    return std::string("...").substr(0, static_cast<std::size_t>(std::clamp(n, 0, 3)));
}

void CommonFunction::ReSolveAnimationClipsLengthToDic(
    std::span<const std::shared_ptr<const engine::AnimationClip>> clips, OrderedMap<float>& dic) {
    // Built aside and then moved in, so entries from an earlier set of clips don't survive. Null
    // clips are skipped.
    OrderedMap<float> lengths;
    for (const auto& clip : clips)
        if (clip) lengths.Set(clip->name, clip->length);
    dic = std::move(lengths);
}

bool CommonFunction::HehaviorTreeCompare(CompareType type, float current, float target) {
    switch (type) {
        case CompareType::Greater:
            return current > target;
        case CompareType::Less:
            return current < target;
        case CompareType::Equal:
            return current == target;
        case CompareType::GreaterEqual:
            return current >= target;
        case CompareType::LessEqual:
            return current <= target;
        case CompareType::NotEqual:
            return current != target;
    }
    // Reached only by a value outside the listed kinds, such as a number cast to the enum.
    return false;
}

// ---------------------------------------------------------------------------- device state

CommonFunction::NetworkReachability CommonFunction::internetReachability() {
    if (gReachabilityOverride) return *gReachabilityOverride;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it("/sys/class/net", ec);
    // If the folder can't be opened the state is unknown, and the code assumes a connection
    // instead of reporting none.
    if (ec) return NetworkReachability::ReachableViaLocalAreaNetwork;
    bool lan = false, carrier = false;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The loopback interface says nothing about an outside connection, and others count only
        // while their state reads "up".
        if (name == "lo" || FirstLine(it->path() / "operstate") != "up") continue;
        (name.starts_with("wwan") ? carrier : lan) = true;
    }
    // A local network wins when both kinds are up.
    if (lan) return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::NotReachable;
}

float CommonFunction::batteryLevel() {
    if (gBatteryOverride) return *gBatteryOverride;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it("/sys/class/power_supply", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (FirstLine(it->path() / "type") != "Battery") continue;
        int percent = 0;
        // A capacity that doesn't parse moves on to the next supply. A good one is limited to 0 to
        // 100 and scaled, so "57" gives 0.57.
        if (engine::TryParseInt(FirstLine(it->path() / "capacity"), percent))
            return std::clamp(percent, 0, 100) / 100.f;
    }
    // No readable battery, as on a desktop machine. GetBatteryLevel turns this into -100.
    return -1.f;
}

void CommonFunction::SetNetworkReachabilityOverride(
    std::optional<NetworkReachability> reachability) {
    gReachabilityOverride = reachability;
}

void CommonFunction::SetBatteryLevelOverride(std::optional<float> level) {
    gBatteryOverride = level;
}

EnumNetWorkState CommonFunction::NetWorkStateOf(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return EnumNetWorkState::No;
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return EnumNetWorkState::Wif;
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return EnumNetWorkState::Mobile;
    }
    return EnumNetWorkState::None;
}

EnumNetWorkState CommonFunction::GetNetWorkState() {
    return NetWorkStateOf(internetReachability());
}

bool CommonFunction::GetNetWorkIsOpen() {
    const EnumNetWorkState state = GetNetWorkState();
    return state == EnumNetWorkState::Wif || state == EnumNetWorkState::Mobile;
}

float CommonFunction::BatteryPercentOf(float level) {
    // Through the default text form, which keeps seven significant digits.
    float read = level;
    // read starts as level, so there is a sensible value to fall back on.
    engine::TryParseFloat(engine::FormatGeneral(level, 7), read);
    return read * 100.f;
}

float CommonFunction::GetBatteryLevel() {
    return BatteryPercentOf(batteryLevel());
}

bool CommonFunction::GetUserAuthorization(UserAuthorization userAuthorization) {
    return userAuthorization == UserAuthorization::WebCam ||
           userAuthorization == UserAuthorization::Microphone;
}

// ---------------------------------------------------------------------------- callback lists

void CommonFunction::AddAction(const VoidDelegate& fun, std::string_view name, ActionList& action) {
    // Dead entries go first, so a delegate whose target is gone can't block a new one with the
    // same method name.
    DropDead(action);
    if (!fun.IsAlive()) return;
    // Only the part after the last "::" is compared: with "A::Tick" in the list, adding under the
    // name "B::Tick" does nothing. Listed delegates without a name never block.
    const std::string_view wanted = BareMethodName(name);
    for (const VoidDelegate& d : action)
        if (!d.MethodName().empty() && BareMethodName(d.MethodName()) == wanted) return;
    action.push_back(fun);
}

void CommonFunction::RemoveAction(const VoidDelegate& fun, ActionList& action) {
    DropDead(action);
    // Searches from the end, so of several equal entries the newest goes and the older ones stay.
    for (auto it = action.rbegin(); it != action.rend(); ++it) {
        if (*it == fun) {
            // base() of a reverse iterator points one element past it, hence the step with next.
            // The erase makes the loop's iterators invalid, so the method must return at once.
            action.erase(std::next(it).base());
            return;
        }
    }
}

void CommonFunction::InvokeVoidDelegate(const VoidDelegate& func) {
    if (func) func();  // a delegate whose target is gone does nothing
}
