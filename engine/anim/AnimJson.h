#pragma once
// What the animation definitions (clips, controllers, skeletons) share when read from JSON:
// error reporting, small field readers and the by-name cache behind their Load. Internal.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine::animjson {

// Stores `text` in `error` (when given) and gives false, so a reader can `return Fail(...)`.
bool Fail(std::string* error, std::string text);
std::string Lower(std::string text);
// An absent `key` leaves `out` as it is; a present one must be a finite number.
bool ReadFloat(const nlohmann::ordered_json& j, std::string_view key, float& out,
               std::string* error);

// Definitions by name: registered ones first, else <folder><name>.json from the resources, read
// once. `kind` starts the log lines ("AnimationClip"), `noun` names one definition ("clip").
template <class T>
class NamedCache {
  public:
    using Parser = bool (*)(const nlohmann::ordered_json&, T&, std::string*);

    NamedCache(std::string_view folder, std::string_view kind, std::string_view noun, Parser parse)
        : folder_(folder), kind_(kind), noun_(noun), parse_(parse) {}

    std::shared_ptr<const T> Load(std::string_view name) {
        if (auto it = registered.find(name); it != registered.end()) return it->second;
        if (auto it = loaded.find(name); it != loaded.end()) return it->second;

        std::shared_ptr<T> value;
        const std::string path = folder_ + std::string(name);
        if (name.empty() || !Resources::Exists(path)) {
            Log::Warning(kind_ + ": no " + noun_ + " named '" + std::string(name) + "' (" + path +
                         ")");
        } else if (auto json = Resources::LoadJson(path)) {
            auto parsed = std::make_shared<T>();
            std::string error;
            if (parse_(*json, *parsed, &error)) {
                if (parsed->name.empty()) parsed->name = std::string(name);
                value = std::move(parsed);
            } else {
                Log::Error(kind_ + ": '" + path + "' rejected: " + error);
            }
        }
        loaded.emplace(std::string(name), value);
        return value;
    }

    void Register(std::shared_ptr<const T> value) {
        if (!value || value->name.empty()) {
            Log::Warning(kind_ + ": a registered " + noun_ + " needs a name");
            return;
        }
        registered[value->name] = std::move(value);
    }

    void Clear() {
        registered.clear();
        loaded.clear();
    }

    std::map<std::string, std::shared_ptr<const T>, std::less<>> registered;
    // A null entry remembers a miss so it is not read (and logged) on every use.
    std::map<std::string, std::shared_ptr<const T>, std::less<>> loaded;

  private:
    std::string folder_;
    std::string kind_;
    std::string noun_;
    Parser parse_;
};

}  // namespace engine::animjson
