/*
 * Holds the balance and the settings in one replaceable instance and connects both to the SDK
 * through service hooks. Settings are parsed lazily: init tries at once when it has text, and
 * calls that go through _isReady try again until a parse succeeds. Credits and resets are checked
 * first and then end in Apply, which updates memory, storage, listeners and the server in that
 * order. The hooks look up ins() on each call, so they follow the instance when _reset swaps it.
 */
#include "sdk/rewards/RedBag.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/store/Settings.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/SyncMakeUrl.h"
#include "sdk/core/Tools.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// Fields 0 to 4 are single amounts; the bands start at this index.
constexpr std::size_t kAmountFields = 5;

// Never destroyed: the balance may still be asked for while other statics go at exit.
std::unique_ptr<RedBag>& Slot() {
    static auto* slot = new std::unique_ptr<RedBag>();
    return *slot;
}

}  // namespace

bool RedBag::BaseConfig::parse() {
    // With no configuration yet the text stays absent, so a later call can try again. Once fetched
    // it is kept, and a changed configuration is not seen until the record is replaced.
    if (!_strData) {
        if (const ConfigData* config = VantrelSDK::Config()) _strData = config->RedBagConfig();
        if (!_strData) return false;
    }
    const std::vector<std::string> fields = engine::Split(*_strData, ";");
    // Tested before any field is written, so a short text leaves the record as it was.
    if (fields.size() < kAmountFields) {
        CommFun::Log("RedbagConfig: fewer than five fields; the red-envelope settings stay off");
        return false;
    }
    TargetAmount = CommFun::Str2Int(fields[0]);
    InitialAmount = CommFun::Str2Int(fields[1]);
    SelfSpeedUpAmount = CommFun::Str2Int(fields[2]);
    CriticalAmount = CommFun::Str2Int(fields[3]);
    ActivitySecond = CommFun::Str2Int(fields[4]);
    ProbabilityPool.clear();
    for (std::size_t i = kAmountFields; i < fields.size(); ++i) {
        const std::vector<std::string> band = engine::Split(fields[i], ",");
        // A band without exactly three parts is skipped alone; the other bands and the amounts
        // still count.
        if (band.size() != 3) continue;
        const int low = CommFun::Str2Int(band[1]);
        const int high = CommFun::Str2Int(band[2]);
        // A reward is never a deduction.
        if (low < 0 || high < 0) {
            CommFun::LogErr("RedbagConfig: band \"" + fields[i] +
                            "\" has a negative amount; skipped");
            continue;
        }
        // The first band of a key wins.
        ProbabilityPool.try_emplace(CommFun::Str2Int(band[0]), low, high);
    }
    IsReady = true;
    return true;
}

RedBag& RedBag::ins() {
    if (!Slot()) Slot() = std::make_unique<RedBag>();
    return *Slot();
}

// Destroys the old instance, so a reference from ins() or a pointer from Config() must not be kept
// across this call. The balance comes back from storage; the parsed settings are dropped and must
// be parsed again.
void RedBag::_reset() {
    Slot() = std::make_unique<RedBag>();
}

RedBag::RedBag() : _balance(Storage::getInt(LOCALKEY::RED_BALANCE, 0)) {}

void RedBag::Install() {
    // Starts from the current set, so hooks not assigned below survive SetServices.
    VantrelSDK::Services services = VantrelSDK::services();
    auto previous = services.createModule;
    // Other module names go on to the hook that was installed before; "RedBag" is handled here and
    // not passed on.
    services.createModule = [previous](std::string_view module) {
        if (module == "RedBag") {
            _reset();
        } else if (previous) {
            previous(module);
        }
    };
    services.redBagInit = [](const std::string& config) {
        // Empty text becomes absent, so the next parse reads the configuration. Kept as empty text
        // it would count as present and fail for lack of fields.
        ins().init(config.empty() ? std::nullopt : std::optional<std::string>(config));
    };
    services.redBagAddBalance = [](int amount) { return ins().AddBalance(amount); };
    services.redBagReset = [] { return ins().ResetBalance(); };
    services.redBagBalance = [] { return ins().Balance(); };
    services.redBagInitialAmount = [] {
        const BaseConfig* config = ins().Config();
        return config ? config->InitialAmount : 0;
    };
    services.redBagTargetAmount = [] {
        const BaseConfig* config = ins().Config();
        return config ? config->TargetAmount : 0;
    };
    services.redBagIsCritical = [] { return ins().IsCritical(); };
    VantrelSDK::SetServices(std::move(services));
    SyncMakeUrl::RedBagBalance = [] { return ins().Balance(); };
}

void RedBag::init(std::optional<std::string> data) {
    // Assigned, not emplaced: clang cannot default-construct a nested struct with member
    // initialisers through the optional declared inside the enclosing class.
    _baseConfig = BaseConfig{};
    _baseConfig->_strData = std::move(data);
    if (_baseConfig->_strData && !_baseConfig->_strData->empty()) _baseConfig->parse();
}

bool RedBag::_isReady() {
    if (!_baseConfig) _baseConfig = BaseConfig{};
    // Retried on each call while not ready, so settings that arrive late take effect without
    // another init.
    if (!_baseConfig->IsReady) _baseConfig->parse();
    return _baseConfig->IsReady;
}

const RedBag::BaseConfig* RedBag::Config() {
    // The pointer leads into the record and is valid only until init or _reset replaces it.
    return _isReady() ? &*_baseConfig : nullptr;
}

bool RedBag::IsFull() const {
    return _balance >= (_baseConfig ? _baseConfig->TargetAmount : 0);
}

bool RedBag::IsCritical() const {
    return _balance >= (_baseConfig ? _baseConfig->CriticalAmount : 0);
}

int RedBag::getAmount() {
    if (!_isReady()) return 0;
    const auto& pool = _baseConfig->ProbabilityPool;
    // Also guards the std::prev below, which needs at least one band. With keys 1000 and 5000, a
    // balance of 999 uses the first band, 1000 already the second, and 7000 is past the end and
    // falls back to the second.
    if (pool.empty()) return 0;
    // The first band whose key is above the balance; past the last key the last band serves.
    auto band = pool.upper_bound(_balance);
    if (band == pool.end()) band = std::prev(pool.end());
    return Tools::rangeInt(band->second.first, band->second.second);
}

int RedBag::AddBalance(int amount) {
    if (!_isReady()) {
        CommFun::Log("RedBag: the red-envelope settings are not parsed; nothing is credited");
        return 0;
    }
    if (amount == 0) return 0;
    // Summed in 64 bits, so the sum itself cannot overflow before the two range checks.
    const std::int64_t sum = static_cast<std::int64_t>(_balance) + amount;
    // A deduction is taken whole or not at all: with a balance of 100, -150 is refused and 100
    // stays.
    if (sum < 0) {
        CommFun::LogErr("RedBag: a deduction of " + engine::FormatInt(-std::int64_t{amount}) +
                        " fen is above the balance of " + engine::FormatInt(_balance) +
                        " fen; refused");
        return 0;
    }
    if (sum > std::numeric_limits<int>::max()) {
        CommFun::LogErr("RedBag: a credit of " + engine::FormatInt(amount) +
                        " fen would overflow the balance; refused");
        return 0;
    }
    Apply(static_cast<int>(sum));
    return amount;
}

int RedBag::AddRandomBalance() {
    const int amount = getAmount();
    // AddBalance may still refuse the drawn amount; its 0 is then the answer.
    return amount > 0 ? AddBalance(amount) : 0;
}

bool RedBag::ResetBalance() {
    if (!_isReady()) {
        CommFun::Log("RedBag: the red-envelope settings are not parsed; the balance is kept");
        return false;
    }
    Apply(0);
    return true;
}

// Every change after construction goes through here. The member is set first, so a listener that
// reads Balance() during the event, or a sync that reads it through the hook, gets the new value.
void RedBag::Apply(int balance) {
    _balance = balance;
    Storage::setInt(LOCALKEY::RED_BALANCE, _balance);
    // Money is on disk before anyone is told: a kill right after loses nothing.
    engine::Settings::Shared().Save();
    EventMgr::ins().send(EVENT_KEY::UPDATE_RED_BALANCE);
    SyncData::post(nullptr, SyncMakeUrl::kBalance);
}

}  // namespace vantrel
