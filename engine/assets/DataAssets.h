#pragma once
// Typed records read from packaged JSON resources, parsed once per path and type and shared.
// A record type is filled by a reader registered with Register<T>, or else by a function
// `bool FromJson(const nlohmann::ordered_json&, T&)` (or returning void) found by
// argument-dependent lookup. Main thread for Register; Load and Clear may be called anywhere.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"

namespace engine {

template <class T>
concept HasFromJson = requires(const nlohmann::ordered_json& json, T& value) {
    FromJson(json, value);
};

class DataAssets {
  public:
    template <class T>
    using Reader = std::function<bool(const nlohmann::ordered_json&, T&)>;

    // Takes precedence over FromJson; an empty reader removes the registration.
    template <class T>
    static void Register(Reader<T> reader) {
        ReaderOf<T>() = std::move(reader);
    }

    // The record at `path` (a resource name, see Resources), or nullptr with a log line when
    // the file is missing or broken, the reader rejects it or throws, or T has no reader.
    // Failures are not cached: a later call tries again.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        static_assert(std::is_default_constructible_v<T>, "records are filled in place");
        const std::string key(path);
        if (auto cached = Find(key, typeid(T))) return std::static_pointer_cast<const T>(cached);

        const Reader<T>& reader = ReaderOf<T>();
        if constexpr (!HasFromJson<T>) {
            if (!reader) {
                Fail(key, "no reader registered for this record type");
                return nullptr;
            }
        }
        std::optional<nlohmann::ordered_json> json = Resources::LoadJson(key);
        if (!json) {
            Fail(key, "asset missing or unreadable");
            return nullptr;
        }
        auto record = std::make_shared<T>();
        // Readers come from other libraries and may use the throwing json accessors.
        try {
            if (!Fill(reader, *json, *record)) {
                Fail(key, "the record reader rejected the content");
                return nullptr;
            }
        } catch (const std::exception& error) {
            Fail(key, std::string("the record reader failed: ") + error.what());
            return nullptr;
        }
        return std::static_pointer_cast<const T>(Store(key, typeid(T), std::move(record)));
    }

    // Forgets every cached record; records already handed out stay valid.
    static void Clear();

  private:
    template <class T>
    static Reader<T>& ReaderOf() {
        static Reader<T> reader;
        return reader;
    }

    template <class T>
    static bool Fill(const Reader<T>& reader, const nlohmann::ordered_json& json, T& record) {
        if (reader) return reader(json, record);
        if constexpr (HasFromJson<T>) {
            if constexpr (std::is_void_v<decltype(FromJson(json, record))>) {
                FromJson(json, record);
                return true;
            } else {
                return static_cast<bool>(FromJson(json, record));
            }
        }
        return false;
    }

    static std::shared_ptr<const void> Find(const std::string& path, std::type_index type);
    // Keeps the first record stored for the key and returns the one kept.
    static std::shared_ptr<const void> Store(const std::string& path, std::type_index type,
                                             std::shared_ptr<const void> record);
    static void Fail(const std::string& path, std::string_view reason);
};

}  // namespace engine
