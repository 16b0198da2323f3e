#pragma once
// The simpler bundle update: compares the server's version list with a local copy in the data
// folder, downloads every changed or new bundle at once into the versioned bundle cache (the
// bundles are not kept), shows the progress on a slider and a label, and rewrites the local
// copy when all downloads have ended. Changes neither the time scale nor the scene.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/StringMap.h"

// One bundle of a version file: "{{id = ui},{md5 = <hex>},{size = 1024},{version = 2}}".
class AssetBundleInfo {
  public:
    AssetBundleInfo() = default;
    // Each of the four keys the map holds replaces the default; numbers that do not parse
    // give 0.
    explicit AssetBundleInfo(const StringMap& dic);

    std::string id;
    std::string md5;
    std::int64_t size = 1;
    std::uint32_t version = 1;

    // The record as one dictionary line: id, md5, size, version.
    std::string lineInfo() const;
};

class CheakAssetBundleVersion : public engine::Component {
  public:
    using VoidDelegate = engine::Delegate<void()>;

    static constexpr std::string_view kDefaultStamp = "2019/8/28 11:12:53";
    static constexpr std::string_view kLocalFile = "/LocalAssetBundleVersion.txt";
    static constexpr std::string_view kServerFile = "AssetBundleVersion.txt";
    // A server that never answers ends the version request / a download after this long.
    static inline double TimeoutSeconds = 15;
    static inline double BundleTimeoutSeconds = 600;

    static inline engine::Ref<CheakAssetBundleVersion> Instance;

    // The local cache version of a bundle (logged), 1 without the component or the id.
    static std::uint32_t Static_GetAssetBundleVersion(std::string_view id);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Routines: the server's version list (then `fun`), and one bundle (then `fun` once no
    // download is left).
    engine::Routine RequestAssetBundleVersion(VoidDelegate fun);
    engine::Routine RequestAssetBundle(std::string name, VoidDelegate fun);
    void Complete();
    void CalculateSize();
    void DownloadComplete();

    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_label;
    bool isSucceed = false;
    std::string SeverAssetBundleVersion{kDefaultStamp};
    std::string LocalAssetBundleVersion{kDefaultStamp};
    OrderedMap<AssetBundleInfo> SeverAssetBundleInfo;
    OrderedMap<AssetBundleInfo> LocalAssetBundleInfo;
    std::int32_t AllDownLoadFlag = 0;
    std::int64_t totalSize = 0;
    std::int64_t downloadSize = 0;

  private:
    // What the local record of each downloading bundle becomes once its download succeeded
    // (applied when all have ended); a failed one leaves the local record as it was, so it is
    // fetched again next time.
    OrderedMap<AssetBundleInfo> pending_;
    std::set<std::string, std::less<>> succeeded_;
};
