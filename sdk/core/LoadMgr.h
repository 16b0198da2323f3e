#pragma once
// The SDK's loader of packaged assets: its packaged text files (a JSON object whose "data" is
// the Base64 of the payload), its panel templates in their normal or review-mode folder, the
// dependencies of the UI bundle set ("wz" normally, "jf" in review mode) and remote textures.
// Main thread only.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "framework/AddressableBase.h"
#include "sdk/core/AssetBundleManifest.h"

namespace vantrel {

class LoadMgr {
  public:
    static constexpr std::string_view kNormalSet = "wz";
    static constexpr std::string_view kScoreSet = "jf";
    static constexpr std::string_view kBundleFolder = "/AB/Android";
    static constexpr std::string_view kRootBundle = "Android";
    static constexpr std::string_view kManifestAsset = "AssetBundleManifest";
    // A panel template resource names the engine template that builds the panel.
    static constexpr std::string_view kTemplateMember = "template";

    using TextureCallback = std::function<void(engine::TexturePtr)>;

    // The one loader of the run.
    static LoadMgr& ins();

    // Creates the bundle list and sets the template root from VaAppConfig::ResPathId.
    void init();
    void PreLoadRes() {}

    // The text of the packaged text resource at the path; nullopt when missing.
    std::optional<std::string> loadJson(std::string_view path) const;
    // The payload of a packaged text file: its member "data" Base64-decoded (a value that is
    // not Base64 comes back as it is). A missing resource logs "获取配置<path>错误!"; an empty
    // or absent "data" gives nullopt silently. A text that is not JSON gives nullopt and its
    // parser message in `parseError` (logged when no `parseError` is given).
    std::optional<std::string> GetBaseStrByPath(std::string_view path,
                                                std::string* parseError = nullptr) const;

    // The text parsed as a JSON object, without exceptions; nullopt with the parser's message
    // (or "the text is not a JSON object") in `error`.
    static std::optional<nlohmann::ordered_json> ParseJsonObject(std::string_view text,
                                                                 std::string& error);

    // "jf" in review mode, else "wz".
    static std::string GetABName();
    // Loads the root bundle and the dependencies of the current set, unless they are loaded.
    void loadDependencies();
    // Releases every bundle of the list and forgets the root bundle. Bundles live in memory, so
    // one is unloaded once its last holder lets go.
    void ResetRootAssetBundle();

    // The engine template name of the panel: the resource _resRootPath + "Panels/" + name, or
    // + "PanelsScore/" + name in review mode for the build's score panels. nullopt when the
    // resource is missing, names no template or names one that is not registered.
    std::optional<std::string> loadPanel(std::string_view panelName) const;
    // The file of the packaged resource at the path; nullopt when missing.
    std::optional<std::string> _loadAny(std::string_view path) const;

    // Downloads the image and hands it to `callback` exactly once: the texture, or nullptr for
    // an empty address (at once, no request), a failed download or a reply that is not an
    // image. Start the routine on a component of the caller; when that component goes first,
    // the routine stops with it and the callback is not called.
    static engine::Routine loadRemoteTexture(std::string path, TextureCallback callback);

    // The packaged resource as T (TextAsset, DataAsset, engine::Texture, engine::Material):
    // first _resCache under the path's last part, else loaded from the packaged resources
    // (not cached). nullptr when missing; a cached entry of another kind is logged as the
    // caller's error and gives nullptr.
    template <class T>
    std::shared_ptr<T> GetRes(std::string_view path) const {
        const std::size_t slash = path.find_last_of('/');
        const std::string_view last =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        auto it = _resCache.find(last);
        if (it != _resCache.end()) {
            if (const auto* res = std::any_cast<std::shared_ptr<T>>(&it->second)) return *res;
            LogWrongKind(path);
            return nullptr;
        }
        return LoadResource<T>(path);
    }

    // Resources of the loader's own, by the last part of their path; nothing adds to it.
    std::map<std::string, std::any, std::less<>> _resCache;
    std::string _resRootPath;
    std::string _isLoadABName;
    std::shared_ptr<engine::AssetBundle> _rootAssetBundle;
    std::vector<std::shared_ptr<engine::AssetBundle>> _loadList;

  private:
    template <class T>
    static std::shared_ptr<T> LoadResource(std::string_view path);
    static void LogWrongKind(std::string_view path);
};

template <>
std::shared_ptr<TextAsset> LoadMgr::LoadResource<TextAsset>(std::string_view path);
template <>
std::shared_ptr<DataAsset> LoadMgr::LoadResource<DataAsset>(std::string_view path);
template <>
std::shared_ptr<engine::Texture> LoadMgr::LoadResource<engine::Texture>(std::string_view path);
template <>
std::shared_ptr<engine::Material> LoadMgr::LoadResource<engine::Material>(std::string_view path);

}  // namespace vantrel
