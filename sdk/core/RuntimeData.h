#pragma once
// The SDK's runtime state. Here its fills of plain records by field name: members of a JSON
// object go to the record's fields of the same name, through the field table the record type
// declares (`static const FieldTable& Fields()`, see FieldTable.h). The target is nullptr for
// a type's static fields. None of these fails toward the caller.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "sdk/core/FieldTable.h"

namespace engine {
class CanvasScaler;
}

namespace vantrel {

class RuntimeData {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr int kErrorCode = 10000;

    RuntimeData() = delete;

    // ============================================================ run-time state and gates
    // Flags and shared values that several modules set and read during one run, and the
    // gates that decide from stored counters, the server clock and the configuration whether
    // a feature may show now. Nothing here survives a restart except what is stored.

    static inline bool IsOpenFreeModel = false;
    static inline bool IsSafeCtrlUpdate = false;
    static inline bool IsAutoPopSignView = false;
    static inline bool IsAutoStartRoulette = false;
    static inline std::optional<std::string> CurrentIpAddress;
    static inline std::optional<std::string> RedBagBtnPath;
    static inline std::optional<std::string> VantrelRootPath;
    static inline std::optional<std::string> CurrentLoadABName;
    static inline float CurrentRootScale = 1.0f;
    static inline engine::Ref<engine::CanvasScaler> Canvas;
    static inline int CurrentShowPushAdsIndex = 0;
    // Ladder step to the ladder record of its item view in the balance panel.
    static inline std::optional<std::map<int, std::vector<std::string>>> StepRedBagItemMap;
    static inline int NeedOpenBalanceId = -1;
    static inline std::optional<std::vector<std::string>> PushGameLimit;
    static inline std::optional<std::vector<int>> StepRBYTList;
    static inline std::optional<std::vector<std::string>> NeedGetPermission;
    static inline int TotalPushGameWeight = 0;
    static inline bool IsDownloadingApp = false;
    static inline std::optional<Json> DownLoadData;

    // Invited-children count; setting it stores it and sends CHILD_COUNT_CHANGED.
    static std::optional<int> ApprenticeCount() { return _childCount; }
    static void set_ApprenticeCount(std::optional<int> value);
    // The invited-children data: from the server once, then from memory. Only one pending
    // callback is held: a second query before the answer replaces the first one's.
    static void ApprenticeQueryInvitChildren(const std::string& query_id,
                                             std::function<void(std::optional<Json>)> cb);

    // The surprise box entered today or yesterday (calendar dates on the server clock); an
    // older entry is removed from the store.
    static bool IsSurpriseBoxCanEnter();
    static bool IsSurpriseRedBagTimeOut();
    static bool IsLowEcpmUser();
    static bool IsHourlyCanEnter();
    // `from`: 1 after a successful withdrawal, 2 after a failed one.
    static bool IsCanShowPushInsert(int from);
    static bool IsCanShowPushBanner();
    static bool IsShowNotify();
    // The next ladder tier: the row whose tier id (field 11) is the stored RED_TX_INDEX + 1.
    static std::optional<std::vector<std::string>> GetFirstStepTask();
    static std::optional<std::vector<std::string>> GetCurrentStepTask();
    static std::optional<Json> GetPushDataFromWeight();
    // Permission explanations before the native requests. The native side is reached through
    // the hooks below; an empty one means JniBridge::RequestPermission, Bridge::AskAndroid and
    // the Bridge queue over NeedGetPermission with ExecGetPermission as its asker.
    static void requestAllPermission(std::function<void()> cb);
    static bool ExecGetPermission(const std::string& perName);
    static bool IsWenlix() { return false; }

    struct PermissionHooks {
        std::function<void()> requestPermission;                  // JniBridge::RequestPermission
        std::function<void(const std::string&)> requestOne;       // phone state, position, write
        std::function<void(std::function<void()>)> requestQueue;  // Bridge::requestPermission
    };
    static inline PermissionHooks Permissions;
    // Back to the start values (tests).
    static void _resetState();

    // Fills T's fields from the object's members, in the object's order. Members without a
    // field are skipped, and so are members that are not an integer, a text or a non-empty
    // array: an array whose first element is an integer gives an int array, a text first
    // element a text array, anything else the JSON array itself. A null `data` reports 10000
    // "Data Is Null!". A value that does not suit its field (or an integer outside the int
    // range, a later array element that is no integer) reports 10000 "Catch:" with the reason
    // and ends the fill; the fields set before keep their new values.
    template <class T>
    static void ParseDataInsertToObj(T* target, const Json& data) {
        Fill(T::Fields(), target, data);
    }
    // The value of T's field named `key`; nothing when T has no such field (or it is an
    // instance field and there is no target).
    template <class T>
    static std::optional<FieldTable::Value> GetDataToObj(const T* target, std::string_view key) {
        return Get(T::Fields(), target, key);
    }
    // Sets T's field named `key` when it exists; a value that does not suit it (or an
    // instance field without a target) reports 10000 "Catch:" and changes nothing.
    template <class T>
    static void InsertDataToObj(T* target, std::string_view key, FieldTable::Value value) {
        Insert(T::Fields(), target, key, std::move(value));
    }

  private:
    static inline std::optional<int> _childCount = 0;
    static inline std::function<void(std::optional<Json>)> _pendingChildrenCb;

    static void Fill(const FieldTable& table, void* target, const Json& data);
    static std::optional<FieldTable::Value> Get(const FieldTable& table, const void* target,
                                                std::string_view key);
    static void Insert(const FieldTable& table, void* target, std::string_view key,
                       FieldTable::Value value);
};

}  // namespace vantrel
