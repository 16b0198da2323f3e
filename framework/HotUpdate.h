#pragma once
// The hot-update screen: the first scene of a run that updates its asset bundles. It pauses
// time, asks the asset-bundle server whether the bundle set changed since the last completed
// update, loads the unchanged bundles from the versioned bundle cache, downloads the changed
// ones after its start button, hands every loaded bundle to the loader's addressable index
// and then loads the main scene. Bundles are data only; nothing downloaded is ever run.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/GUI.h"
#include "framework/StringMap.h"

// Which rows a bundle request goes out for.
enum class HotUpdateType : std::int32_t { All = 0, Cache = 1, Update = 2 };

// AllCache: the server's set is unchanged or unreachable, the stored bundles are loaded.
// Part and AllUpdate (alike): the version file lists bundles of which some or all changed.
enum class HotUpdateType2 : std::int32_t { AllCache = 0, Part = 1, AllUpdate = 2 };

// One bundle of the version file: "{{id = ui},{md5 = <hex>},{size = 1024}}".
class HotUpdateResource {
  public:
    explicit HotUpdateResource(std::string_view str);

    std::string id;
    std::string md5;
    std::int32_t size = 0;  // bytes; text that is no number, and negative numbers, count 0
    bool isCache = false;   // the stored MD5 of the id equals md5
    std::shared_ptr<const engine::AssetBundle> ab;  // empty until loaded, and after a failure
    std::string baseInfo;                           // the line as received
    std::int32_t versionCache = 1;                  // the bundle cache's version for this row
    // The line had id, md5 and size, and the id is a plain bundle name (see IsBundleId).
    bool isComplete = false;

    // Stores md5, versionCache and the line under the id and appends the id to the stored
    // list.
    void Save() const;

    std::string LocalMD5() const;
    std::int32_t Localversion() const;
    std::string LocalBaseInfo() const;

    // The stored id list ("/"-joined; empty pieces kept).
    static std::vector<std::string> AssetBundleIds();
    static void SetAssetBundleIds(const std::vector<std::string>& ids);
    static std::string GetBaseInfoById(std::string_view id);

    // Ids come from the server and name files, keys and cache folders: only letters, digits,
    // ".", "_" and "-", at most 128 of them, and not "." or "..".
    static bool IsBundleId(std::string_view id);

    // Bundle requests in flight.
    static inline std::int32_t RequestCount = 0;
};

class HotUpdate : public engine::Component {
  public:
    using HotUpdateResourceDelegate =
        engine::Delegate<void(const std::shared_ptr<HotUpdateResource>& hot)>;

    // The prefix of every stored key.
    static constexpr std::string_view Flag = "HotUpdateFlag";
    static constexpr std::string_view kMainScene = "kovakovaScene";
    // A bundle download that takes longer is abandoned (and fetched again next run).
    static inline double BundleTimeoutSeconds = 600;
    // All loaded bundles stay in memory for the run: together they may unpack to this much.
    // A bundle that would go past it is refused with an error line; the game starts without it.
    // Bundles load one after another, each allowed only what is left, so the peak stays near it.
    static constexpr std::uint64_t kMaxLoadedBytes = std::uint64_t{384} << 20;
    static inline std::uint64_t MaxLoadedBytes = kMaxLoadedBytes;
    // A run nobody can press the start button in (headless): the screen presses it itself as
    // soon as the version list is read.
    static inline bool AutoStart = false;

    // Registers a scene of that name holding the screen, and points the screen at the server
    // `baseUrl` (empty keeps the packaged setting). Load the scene to run the update.
    static void RegisterScene(const std::string& sceneName, const std::string& baseUrl);

    void Start() override;
    void Update() override {}
    void OnGUI() override;
    void OnDestroy() override;

    void GetBuildingTime(const std::string& time);
    void AssetBundleVersion(const std::string& Version);
    void LosdCacheResource();
    engine::Routine RequestAssetBundle(std::shared_ptr<HotUpdateResource> hotUpdateResource,
                                       HotUpdateResourceDelegate Finish, HotUpdateType type);
    void FinishAb(const std::shared_ptr<HotUpdateResource>& hot);
    void FinishSucceed();
    // The start button's action.
    void StartUpdate();

    std::string LocalBuildingTime() const;
    void set_LocalBuildingTime(std::string_view value);
    // Rows that are not isCache, and their total size.
    std::int32_t AssetBundleCount() const;
    std::int64_t AssetBundleSize() const;
    std::string AssetBundleSizeDes() const;
    std::string FinishPercentDes() const;

    // Runs the routine on the running screen; without one, logs and runs nothing.
    static void MyStartCoroutine(engine::Routine routine);

    void GUIInit();
    void MyLabel(const std::string& Des);
    void Button(const std::function<void()>& fun, const std::string& buttonDes,
                const std::string& log);
    engine::Rect getPos(int cell) const;

    OrderedMap<std::shared_ptr<HotUpdateResource>> m_Lists;
    HotUpdateType2 m_hotUpdateType2 = HotUpdateType2::AllCache;
    std::string BuildingTime;
    bool isUpdataBuildingTime = false;
    std::int32_t FinishCount = 0;
    std::int64_t FinishSize = 0;
    bool changeScene = false;

    int HorizontalCount = 4;
    int VerticalCount = 42;
    engine::GUIStyle fontStyle2;
    int x = 0, y = 0, w = 0, h = 0;
    int index = 0;
    std::vector<engine::Color> colors;
    int topInset = 0;

    static inline engine::Ref<HotUpdate> _instance;

  private:
    // Every row has its bundle: only then may the server's stamp be stored.
    bool AllLoaded() const;
    // Bytes the loaded bundles of the rows hold.
    std::uint64_t LoadedBytes() const;
    // Queues the rows that `type` asks for (counted in RequestCount at once) and starts the
    // queue unless it runs.
    void RequestAll(HotUpdateType type);
    engine::Routine RequestInTurn();
    static bool Goes(const HotUpdateResource& row, HotUpdateType type);
    std::deque<std::pair<std::shared_ptr<HotUpdateResource>, HotUpdateType>> queue_;
    bool requesting_ = false;
    void FinishWithStamp();
};
