#pragma once
// Base of the build-time settings records (`ConfigDev`, `ConfigSpeed`, `ConfigTime`): the
// packaged data asset named T::kAssetName is loaded once, on the first i(), through the
// resource loader and kept for the run. A missing or unreadable asset logs once and serves a
// record of the class defaults, so i() never returns null and the failed load is not retried.
// Callers may change the served record in memory; the packaged asset is never written.
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "framework/LoadManager.h"

template <class T>
class SettingsAsset {
  public:
    static T* i() {
        if (!isReady) {
            isReady = true;
            if (std::shared_ptr<const T> loaded = LoadManager::LoadDataAsset<T>(T::kAssetName)) {
                Instance = std::make_shared<T>(*loaded);
            } else {
                engine::Log::Warning(std::string(T::kAssetName) +
                                     ": settings asset not loaded; using the class defaults");
                Instance = std::make_shared<T>();
            }
        }
        return Instance.get();
    }

    // Forgets the served record, so the next i() loads again (tests, a reloaded world).
    static void Reset() {
        isReady = false;
        Instance = nullptr;
    }

    static inline bool isReady = false;
    static inline std::shared_ptr<T> Instance;
};
