#pragma once
// Kept for the scenes that hold it beside the bundle version check; it does nothing, and
// nothing fills or reads its bundle map.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Component.h"

class AutoAssetBundelUnload : public engine::Component {
  public:
    static inline engine::Ref<AutoAssetBundelUnload> Instance;
    static inline std::map<std::string, std::shared_ptr<const engine::AssetBundle>, std::less<>>
        TmpAssetBundle;

    void Awake() override { Instance = this; }
    void Update() override {}
};
