#pragma once
// The cache of records read from packaged JSON text assets (the per-level data files
// "level" + number): each text is parsed once per run into its record type and kept by its
// resource id. The cache only grows. Main thread only.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "framework/LoadManager.h"
#include "framework/Singleton.h"
#include "framework/StringMap.h"

// Base of the records parsed from JSON text assets.
class JsonDate {
  public:
    virtual ~JsonDate() = default;
};

class JsonManager : public Singleton<JsonManager> {
  public:
    // Resource id to its record, in load order.
    OrderedMap<std::shared_ptr<JsonDate>> JsonDic;

    // True at once when `str` is cached. Otherwise reads the text asset `str` through the
    // resource loader into a new T with FromJson(const ordered_json&, T&) (found by argument
    // lookup; it may return void or bool) and caches it. An empty or missing text, broken
    // JSON or a rejected record gives false, caches nothing and is tried again next time.
    template <class T>
    requires std::is_base_of_v<JsonDate, T> && engine::HasFromJson<T>
    bool loadJsonData(std::string_view str) {
        if (JsonDic.ContainsKey(str)) return true;
        const std::string text = LoadManager::LoadString(str);
        if (text.empty()) return false;
        std::optional<nlohmann::ordered_json> json = engine::Resources::ParseJson(text, str);
        if (!json) return false;
        auto record = std::make_shared<T>();
        try {
            if constexpr (std::is_void_v<decltype(FromJson(*json, *record))>) {
                FromJson(*json, *record);
            } else if (!FromJson(*json, *record)) {
                engine::Log::Error("JsonManager: '" + std::string(str) +
                                   "' does not read as its record type");
                return false;
            }
        } catch (const std::exception& error) {
            engine::Log::Error("JsonManager: '" + std::string(str) +
                               "' failed to read: " + error.what());
            return false;
        }
        JsonDic.Set(str, std::move(record));
        return true;
    }

    // The cached record of `jsonStr` as T; nullptr when none is cached (or it is another type).
    template <class T>
    std::shared_ptr<T> GetJsonData(std::string_view jsonStr) const {
        const std::shared_ptr<JsonDate>* found = JsonDic.Find(jsonStr);
        return found ? std::dynamic_pointer_cast<T>(*found) : nullptr;
    }

    // "1;2,3" gives {1, 2, 3}: ";" counts as ",", empty pieces are skipped.
    std::vector<int> StringToList(std::string_view str) const;
    // How many cached ids contain `str`.
    int ContainsKeyBlurryNum(std::string_view str) const;
    // The records whose ids contain `str`, in load order.
    std::vector<std::shared_ptr<JsonDate>> ContainsKeyBlurryList(std::string_view str) const;
};
