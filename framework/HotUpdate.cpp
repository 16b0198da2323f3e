/*
 * Brings the asset bundles up to date before the main scene loads. Start asks the server for its
 * build stamp: a new stamp leads to the version list, while an empty or unchanged one leads to the
 * stored bundles. Rows collect in m_Lists, RequestAll queues them, and RequestInTurn loads them
 * one by one, reporting each result to FinishAb. The static RequestCount covers queued and running
 * requests, and its return to zero is what lets the screen end. FinishWithStamp records the new
 * build if everything loaded, and FinishSucceed hands over the bundles and changes the scene once.
 */
#include "framework/HotUpdate.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/assets/BundleCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/store/Settings.h"
#include "framework/BundleAddressables.h"
#include "framework/Commonfun.h"
#include "framework/LoadVo.h"
#include "framework/LocalData.h"
#include "framework/MyDebug.h"
#include "framework/ResourceLoadType.h"

namespace {

// Storage keys are the flag, the name and the id joined without a separator, so id "a" keeps its
// checksum under the flag followed by "md5a". Changing this form would lose sight of values
// already stored.
std::string Key(std::string_view name, std::string_view id = {}) {
    std::string key(HotUpdate::Flag);
    key.append(name).append(id);
    return key;
}

// The result has at least one element: empty text gives one empty line, and "a\nb\n" gives "a",
// "b" and "". A carriage return stays part of its line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (;;) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------- rows

HotUpdateResource::HotUpdateResource(std::string_view str) : baseInfo(str) {
    const StringMap dic = Commonfun::StringToDictionary(str);
    const std::string* pid = dic.Find("id");
    const std::string* pmd5 = dic.Find("md5");
    const std::string* psize = dic.Find("size");
    if (pid) id = *pid;
    if (pmd5) md5 = *pmd5;
    if (psize) size = std::max(0, Commonfun::ConvertInt(*psize));
    isComplete = pid && pmd5 && psize;
    // The id goes into the request URL, the bundle name and the storage keys, so it is checked
    // before any of them is built. A refused row is marked incomplete, and both list readers skip
    // it.
    if (isComplete && !IsBundleId(id)) {
        MyDebug::LogWarning("HotUpdate: refused bundle id \"" + id + "\"");
        isComplete = false;
    }
    if (!isComplete) return;
    // An equal checksum means the stored bundle is current and keeps its version; otherwise the
    // version rises by one. Stored version 3 stays 3 or becomes 4, and a bundle with nothing
    // stored goes from the default 1 to 2. The sum is made in 64 bits so that the highest 32-bit
    // version cannot overflow before the clamp.
    isCache = LocalMD5() == md5;
    const std::int64_t version = static_cast<std::int64_t>(Localversion()) + (isCache ? 0 : 1);
    versionCache = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(version, 1, std::numeric_limits<std::int32_t>::max()));
}

// FinishAb calls this after a changed bundle has loaded. Checksum and row text are stored
// together, so a row rebuilt from that text at a later start matches its checksum and counts as
// cached.
void HotUpdateResource::Save() const {
    LocalData::SetString(Key("md5", id), md5);
    LocalData::SetInt(Key("version", id), versionCache);
    LocalData::SetString(Key("baseInfo", id), baseInfo);
    std::vector<std::string> ids = AssetBundleIds();
    ids.push_back(id);
    SetAssetBundleIds(ids);
}

std::string HotUpdateResource::LocalMD5() const {
    return LocalData::GetString(Key("md5", id), "");
}

std::int32_t HotUpdateResource::Localversion() const {
    return LocalData::GetInt(Key("version", id), 1);
}

std::string HotUpdateResource::LocalBaseInfo() const {
    return LocalData::GetString(Key("baseInfo", id), "");
}

std::vector<std::string> HotUpdateResource::AssetBundleIds() {
    return Commonfun::StringToList(LocalData::GetString(Key("AssetBundleIds"), ""));
}

void HotUpdateResource::SetAssetBundleIds(const std::vector<std::string>& ids) {
    LocalData::SetString(Key("AssetBundleIds"), Commonfun::ListToString(ids));
}

std::string HotUpdateResource::GetBaseInfoById(std::string_view id) {
    return LocalData::GetString(Key("baseInfo", id), "");
}

bool HotUpdateResource::IsBundleId(std::string_view id) {
    if (id.empty() || id.size() > 128 || id == "." || id == "..") return false;
    // Spelled-out ASCII ranges keep the test independent of the locale. "ui_main-2.ab" passes;
    // "a/b" fails because of the slash.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// ---------------------------------------------------------------------------- screen

void HotUpdate::RegisterScene(const std::string& sceneName, const std::string& baseUrl) {
    LoadVo::SetServerURL(baseUrl);
    // The function creates the screen when the scene is loaded, not at registration; the server
    // URL must be set by then because Start builds its first request from it.
    engine::SceneManager::Register(
        sceneName, [] { engine::GameObject::Create("HotUpdate")->AddComponent<HotUpdate>(); });
}

void HotUpdate::Start() {
    // Set before anything else, because RequestAll and MyStartCoroutine do nothing without a
    // current screen.
    _instance = this;
    GUIInit();
    engine::GameObject::DontDestroyOnLoad(gameObject());
    ResourceLoadType::m_type = LoadMode::Addressable;
    // Scaled time stands still while the bundles load; FinishSucceed sets it back to 1.
    engine::Time::set_timeScale(0);
    MyDebug::Log("HotUpdate: checking " + LoadVo::ServerPath("_BuildingTime.txt"));
    StartCoroutine(
        LoadVo::LoadBuildingTime(LoadVo::StringDelegate::Bind(this, &HotUpdate::GetBuildingTime)));
}

void HotUpdate::OnDestroy() {
    // A screen that is no longer the current one must not clear the pointer or the shared counter,
    // which may belong to its successor.
    if (_instance.get() == this) {
        _instance.reset();
        // Its requests end with it and will never report back.
        HotUpdateResource::RequestCount = 0;
    }
}

void HotUpdate::GetBuildingTime(const std::string& time) {
    BuildingTime = time;
    // The stamp is a plain equality test, not a comparison of dates: any non-empty value other
    // than the stored one causes a check.
    if (!time.empty() && time != LocalBuildingTime()) {
        MyDebug::Log("HotUpdate: server build \"" + time + "\", stored \"" + LocalBuildingTime() +
                     "\"; reading the version list");
        StartCoroutine(LoadVo::LoadAssetBundleVersion(
            LoadVo::StringDelegate::Bind(this, &HotUpdate::AssetBundleVersion)));
        return;
    }
    MyDebug::Log(time.empty() ? "HotUpdate: no build stamp from the server; stored bundles only"
                              : "HotUpdate: bundles unchanged since build \"" + time + "\"");
    LosdCacheResource();
}

void HotUpdate::AssetBundleVersion(const std::string& Version) {
    if (Version.empty()) {
        MyDebug::Log("HotUpdate: no version list from the server; stored bundles only");
        LosdCacheResource();
        return;
    }
    const std::vector<std::string> lines = SplitLines(Version);
    // Reading starts at the second line; the first is not treated as a bundle row.
    for (size_t i = 1; i < lines.size(); ++i) {
        auto row = std::make_shared<HotUpdateResource>(lines[i]);
        if (!row->isComplete) {
            if (!lines[i].empty())
                MyDebug::LogWarning("HotUpdate: version line skipped: " + lines[i]);
            continue;
        }
        // A repeated id replaces the earlier row but keeps its place in the load order.
        m_Lists.Set(row->id, row);
    }
    // With 5 rows listed and 2 changed this is Part; with all 5 changed it is AllUpdate. Either
    // value takes the screen out of AllCache, which StartUpdate requires.
    m_hotUpdateType2 = AssetBundleCount() < static_cast<std::int32_t>(m_Lists.size())
                           ? HotUpdateType2::Part
                           : HotUpdateType2::AllUpdate;
    MyDebug::Log("HotUpdate: " + std::to_string(m_Lists.size()) + " bundles listed, " +
                 std::to_string(AssetBundleCount()) + " to update");
    // Unchanged bundles load right away, while changed ones wait for StartUpdate.
    RequestAll(HotUpdateType::Cache);
    if (AutoStart) {
        MyDebug::Log("HotUpdate: no player to press start; starting the update");
        StartUpdate();
    }
}

void HotUpdate::LosdCacheResource() {
    m_hotUpdateType2 = HotUpdateType2::AllCache;
    for (const std::string& id : HotUpdateResource::AssetBundleIds()) {
        if (id.empty()) continue;
        // The row is rebuilt from the text Save stored, so no server list is needed. An id without
        // stored text gives an incomplete row and is left out.
        auto row = std::make_shared<HotUpdateResource>(HotUpdateResource::GetBaseInfoById(id));
        if (!row->isComplete) continue;
        m_Lists.Set(row->id, row);
    }
    // With nothing queued, no FinishAb call will follow to end the screen, so it is ended here.
    const std::int32_t before = HotUpdateResource::RequestCount;
    RequestAll(HotUpdateType::Cache);
    if (HotUpdateResource::RequestCount == before) FinishSucceed();
}

// Cache and Update split the rows between them by isCache, so requesting one and then the other
// queues no row twice.
bool HotUpdate::Goes(const HotUpdateResource& row, HotUpdateType type) {
    return type == HotUpdateType::All || (type == HotUpdateType::Cache && row.isCache) ||
           (type == HotUpdateType::Update && !row.isCache);
}

void HotUpdate::RequestAll(HotUpdateType type) {
    if (_instance.get() != this) {
        MyDebug::Log("HotUpdate: no running screen; nothing requested");
        return;
    }
    // Queued rows count as requests in flight, so the update cannot end between two of them.
    for (const auto& [id, row] : m_Lists) {
        if (!Goes(*row, type)) continue;
        queue_.emplace_back(row, type);
        ++HotUpdateResource::RequestCount;
    }
    // One running RequestInTurn serves the whole queue. If the update is started while cached
    // bundles are still loading, its rows are just appended and picked up by the same loop.
    if (!requesting_ && !queue_.empty()) MyStartCoroutine(RequestInTurn());
}

// One bundle at a time: each is unpacked whole, and only what the loaded ones leave of the
// budget is allowed to it.
engine::Routine HotUpdate::RequestInTurn() {
    requesting_ = true;
    while (!queue_.empty()) {
        // The entry is moved out and popped before the wait, since RequestAll may add to the queue
        // while this routine is suspended.
        auto [row, type] = std::move(queue_.front());
        queue_.pop_front();
        co_await RequestAssetBundle(
            row, HotUpdateResourceDelegate::Bind(this, &HotUpdate::FinishAb), type);
    }
    requesting_ = false;
}

engine::Routine HotUpdate::RequestAssetBundle(std::shared_ptr<HotUpdateResource> hotUpdateResource,
                                              HotUpdateResourceDelegate Finish,
                                              HotUpdateType type) {
    // RequestAll counted it in RequestCount when it queued it.
    if (!Goes(*hotUpdateResource, type)) co_return;
    const std::uint64_t loaded = LoadedBytes();
    engine::BundleRequest request;
    request.url = LoadVo::ServerPath(hotUpdateResource->id);
    request.name = hotUpdateResource->id;
    // Raised to at least 1 before the cast, as a negative version would turn into a huge unsigned
    // one.
    request.version = static_cast<std::uint32_t>(std::max(1, hotUpdateResource->versionCache));
    request.md5 = hotUpdateResource->md5;
    request.timeoutSeconds = BundleTimeoutSeconds;
    // With 100 allowed and 70 loaded this leaves 30. At or above the limit it is 0, because the
    // unsigned subtraction would wrap around. The value is kept apart from the request, which is
    // moved away before the message below needs it.
    const std::uint64_t allowed = loaded < MaxLoadedBytes ? MaxLoadedBytes - loaded : 0;
    request.maxBytes = allowed;
    MyDebug::Log("HotUpdate: requesting " + request.url + " version " +
                 std::to_string(hotUpdateResource->versionCache));
    engine::BundleResult result = co_await engine::BundleOperation(std::move(request));
    // Dropped before the outcome is known, so a row loaded earlier counts as not loaded if this
    // request fails, and its old bytes are left out of the sum below.
    hotUpdateResource->ab = nullptr;
    if (!result.ok && result.overBudget) {
        MyDebug::LogError("HotUpdate: bundle " + hotUpdateResource->id +
                          " refused: it holds more than the " + std::to_string(allowed) +
                          " bytes the loaded bundles leave of the " +
                          std::to_string(MaxLoadedBytes) + " allowed (" + result.error + ")");
    } else if (!result.ok) {
        MyDebug::LogWarning("HotUpdate: bundle " + hotUpdateResource->id + ": " + result.error);
    } else if (HotUpdate* screen = _instance.get();
               screen && result.bundle &&
               screen->LoadedBytes() + result.bundle->ByteSize() > MaxLoadedBytes) {
        // The total is taken again after the wait, with the bundle's real size: with 100 allowed
        // and 70 held, a bundle of 40 makes 110 and is refused. The row then keeps a null bundle.
        MyDebug::LogError("HotUpdate: bundle " + hotUpdateResource->id + " refused: it holds " +
                          std::to_string(result.bundle->ByteSize()) +
                          " bytes and the loaded bundles already hold " +
                          std::to_string(screen->LoadedBytes()) + " of the " +
                          std::to_string(MaxLoadedBytes) + " bytes allowed");
    } else {
        // May still be null if the request succeeded without a bundle; FinishAb treats that as not
        // loaded.
        hotUpdateResource->ab = result.bundle;
    }
    // Success, failure and refusal all report here, since FinishAb is where the request count
    // comes down.
    Finish(hotUpdateResource);
}

void HotUpdate::FinishAb(const std::shared_ptr<HotUpdateResource>& hot) {
    // Lowered first, so a count of 0 below means this was the last request in flight.
    --HotUpdateResource::RequestCount;
    if (hot->ab) {
        if (hot->isCache) {
            MyDebug::Log("HotUpdate: " + hot->id + " loaded from the cache");
        } else {
            // Stored after a successful load. A failed download leaves the old checksum in place,
            // so the bundle is still seen as changed at the next version check.
            hot->Save();
            ++FinishCount;
            FinishSize += hot->size;
            MyDebug::Log("HotUpdate: " + hot->id + " downloaded and stored (" +
                         std::to_string(FinishCount) + "/" + std::to_string(AssetBundleCount()) +
                         ")");
        }
        if (m_hotUpdateType2 != HotUpdateType2::AllCache) {
            // With a version list, a loaded bundle ends the screen once StartUpdate has set the
            // flag. Until then the cached bundles may all be done and the screen keeps waiting for
            // the start.
            if (HotUpdateResource::RequestCount == 0 && isUpdataBuildingTime) FinishWithStamp();
            return;
        }
    } else {
        MyDebug::LogWarning("HotUpdate: " + hot->id + " not loaded; kept as it was");
    }
    // Reached in stored-only mode and after a failed load. This path goes to the main scene
    // without storing the build stamp.
    if (HotUpdateResource::RequestCount == 0) FinishSucceed();
}

void HotUpdate::StartUpdate() {
    if (changeScene) return;
    // Before the version list is read there is nothing to update yet; a press now would let
    // the unchanged bundles finish the update without the changed ones.
    if (m_hotUpdateType2 == HotUpdateType2::AllCache) {
        MyDebug::Log("HotUpdate: nothing to update");
        return;
    }
    // Set before requesting, so that the last FinishAb knows the update was started. If nothing is
    // in flight after the request, no such call will come and the next check finishes at once.
    isUpdataBuildingTime = true;
    RequestAll(HotUpdateType::Update);
    if (HotUpdateResource::RequestCount == 0) FinishWithStamp();
}

std::uint64_t HotUpdate::LoadedBytes() const {
    std::uint64_t total = 0;
    for (const auto& [id, row] : m_Lists)
        if (row->ab) total += row->ab->ByteSize();
    return total;
}

// Cached rows count too, and an empty list gives true.
bool HotUpdate::AllLoaded() const {
    for (const auto& [id, row] : m_Lists)
        if (!row->ab) return false;
    return true;
}

void HotUpdate::FinishWithStamp() {
    // The stamp is stored after a full load because an equal stamp makes the next start skip the
    // version list, and a missing bundle would then not be asked for.
    if (AllLoaded()) {
        set_LocalBuildingTime(BuildingTime);
        MyDebug::Log("HotUpdate: build \"" + BuildingTime + "\" stored");
    } else {
        MyDebug::LogWarning("HotUpdate: some bundles did not load; build \"" + BuildingTime +
                            "\" not stored, the next start checks again");
    }
    FinishSucceed();
}

void HotUpdate::FinishSucceed() {
    // Several paths lead here; the flag lets the first one through and also stops StartUpdate and
    // the GUI.
    if (changeScene) return;
    MyDebug::Log("HotUpdate: done, loading " + std::string(kMainScene));
    engine::Time::set_timeScale(1);
    changeScene = true;
    std::vector<std::shared_ptr<const engine::AssetBundle>> bundles;
    for (const auto& [id, row] : m_Lists)
        if (row->ab) bundles.push_back(row->ab);
    // The loaded bundles are handed over before the scene change, so they are in place when the
    // main scene starts to load.
    BundleAddressables::Apply(bundles);
    engine::Settings::Shared().Save();
    engine::SceneManager::LoadScene(std::string(kMainScene));
}

std::string HotUpdate::LocalBuildingTime() const {
    return LocalData::GetString(Key("BuildingTime"), "");
}

void HotUpdate::set_LocalBuildingTime(std::string_view value) {
    LocalData::SetString(Key("BuildingTime"), value);
}

// isCache is not changed by a download, so this stays the total to update and not what remains;
// the progress log can use it as a fixed denominator.
std::int32_t HotUpdate::AssetBundleCount() const {
    std::int32_t count = 0;
    for (const auto& [id, row] : m_Lists)
        if (!row->isCache) ++count;
    return count;
}

std::int64_t HotUpdate::AssetBundleSize() const {
    // Summed in 64 bits, as the 32-bit sizes of many bundles together could overflow.
    std::int64_t size = 0;
    for (const auto& [id, row] : m_Lists)
        if (!row->isCache) size += row->size;
    return size;
}

std::string HotUpdate::AssetBundleSizeDes() const {
    return Commonfun::FormatSizeMB(AssetBundleSize());
}

std::string HotUpdate::FinishPercentDes() const {
    const std::int64_t total = AssetBundleSize();
    // Without changed bundles there is nothing to divide by. Otherwise finished bundles count by
    // their listed size, so 200 of 800 gives 25%, and a bundle still downloading adds nothing yet.
    if (total == 0) return "0%";
    return std::to_string(FinishSize * 100 / total) + "%";
}

void HotUpdate::MyStartCoroutine(engine::Routine routine) {
    if (HotUpdate* screen = _instance.get()) {
        screen->StartCoroutine(std::move(routine));
        return;
    }
    MyDebug::Log("HotUpdate: no running screen; routine not started");
}

// ---------------------------------------------------------------------------- debug GUI

void HotUpdate::GUIInit() {
    const int W = engine::Screen::width();
    const int H = engine::Screen::height();
    // The screen is cut into a grid, with a count below 1 treated as 1 to avoid dividing by zero.
    // A width of 1080 in 2 columns gives cells 540 apart and 536 wide, the 4 left over being the
    // gap.
    x = W / std::max(1, HorizontalCount);
    y = H / std::max(1, VerticalCount);
    w = x - 4;
    h = y - 4;
    fontStyle2.alignment = engine::TextAnchor::MiddleLeft;
    fontStyle2.textColor = engine::Color::white();
    fontStyle2.bold = true;
    // The font scales with the width: 32 at 1080, 16 at 540.
    fontStyle2.fontSize = W * 32 / 1080;
    colors = {engine::Color{0.7f, 0.7f, 1, 1}, engine::Color{1, 0.7f, 0.7f, 1},
              engine::Color::white(),          engine::Color::yellow(),
              engine::Color{0, 1, 1, 1},       engine::Color{1, 0.7f, 0, 1},
              engine::Color::green(),          engine::Color{0.7f, 1, 0.7f, 1}};
    // The safe area is in design units with y up: its top edge is y + height.
    topInset = H - static_cast<int>(engine::Screen::safeArea().yMax());
}

void HotUpdate::OnGUI() {
    // The colour list is empty until GUIInit has run, and the drawing code takes an index modulo
    // its size.
    if (changeScene || colors.empty()) return;
    index = 8;
    MyLabel("本地版本: " + LocalBuildingTime());
    MyLabel("待更新数量: " + std::to_string(AssetBundleCount()));
    MyLabel("待更新大小: " + AssetBundleSizeDes());
    MyLabel("更新进度: " + FinishPercentDes());
    // For labels the index is a full-width row; for Button it is a grid cell counted across the
    // columns. In a grid of 2 columns, cell 28 is the first one of row 14.
    index = 28;
    Button([this] { StartUpdate(); }, "开始更新", "HotUpdate: start pressed");
}

void HotUpdate::MyLabel(const std::string& Des) {
    const engine::Rect rect{0, static_cast<float>(index * y + topInset),
                            static_cast<float>(engine::Screen::width() - 4), static_cast<float>(h)};
    engine::GUI::color = colors[static_cast<size_t>(index) % colors.size()];
    // Drawn as a background plate for the text; its click result is ignored.
    engine::GUI::Button(rect, "");
    engine::GUI::Label(rect, "   " + Des, fontStyle2);
    ++index;
}

void HotUpdate::Button(const std::function<void()>& fun, const std::string& buttonDes,
                       const std::string& log) {
    const engine::Rect rect = getPos(index);
    engine::GUI::color = engine::Color::white();
    // The empty button is drawn and tested first, and the caption goes on top of it in its own
    // colour.
    if (engine::GUI::Button(rect, "")) {
        if (fun) fun();
        if (!log.empty()) MyDebug::Log(log);
    }
    engine::GUI::color = colors[static_cast<size_t>(index) % colors.size()];
    engine::GUI::Label(rect, buttonDes, fontStyle2);
    ++index;
}

engine::Rect HotUpdate::getPos(int cell) const {
    const int columns = std::max(1, HorizontalCount);
    // Cells are numbered left to right, then down: with 3 columns, cell 7 is column 1 of row 2,
    // both counted from 0.
    const int column = cell % columns;
    const int row = cell / columns;
    return engine::Rect{static_cast<float>(column * x), static_cast<float>(row * y + topInset),
                        static_cast<float>(w), static_cast<float>(h)};
}
