/*
 * Turns resource paths into text, parsed JSON, panel template names, textures and loaded bundles,
 * and answers a missing or malformed resource with an empty result. The text and JSON readers
 * share one route: resolve the path to a file, check its extension, read it, then parse without
 * exceptions. init() has to run before loadPanel(), because it sets the root that panel paths
 * start from. Review mode is asked afresh from the SDK's config and picks both the panel folder
 * and the bundle set, so a later loadDependencies() swaps the bundles if the mode has changed.
 */
#include "sdk/core/LoadMgr.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/assets/Resources.h"
#include "engine/core/Templates.h"
#include "engine/net/HttpOperation.h"
#include "engine/text/Strings.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 5> kTextExtensions = {".json", ".txt", ".bytes", ".csv",
                                                             ".xml"};

// Tests the resolved file, not the resource path, since callers may pass a path without an
// extension.
bool IsTextFile(std::string_view file) {
    return std::any_of(kTextExtensions.begin(), kTextExtensions.end(),
                       [&](std::string_view ext) { return engine::EndsWith(file, ext); });
}

// Gives any valid JSON value, arrays and scalars included, so the caller still has to check for an
// object. A missing file, another extension, a failed read and malformed text all give the same
// nullopt, with nothing logged.
std::optional<Json> LoadJsonResource(std::string_view path) {
    std::optional<std::string> file = engine::Resources::Resolve(path);
    if (!file || !engine::EndsWith(*file, ".json")) return std::nullopt;
    std::optional<std::string> text = engine::Files::ReadText(*file);
    if (!text) return std::nullopt;
    // With exceptions off, a syntax error yields a discarded value instead of a throw, hence the
    // test below.
    Json json = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

bool InReviewMode() {
    const ConfigData* config = VantrelSDK::Config();
    // Without a config the answer is false, so callers get the normal set and the normal panels.
    return config && config->isScoreModel();
}

}  // namespace

LoadMgr& LoadMgr::ins() {
    static LoadMgr loader;
    return loader;
}

void LoadMgr::init() {
    _loadList.clear();
    // The trailing slash matters, as loadPanel() appends its folder directly: ResPathId 3 gives
    // "Vantrel/Prefabs/Template3/", then "Vantrel/Prefabs/Template3/Panels/" plus the panel name.
    _resRootPath =
        "Vantrel/Prefabs/Template" + engine::FormatInt(VaAppConfig::Ins().ResPathId) + "/";
}

std::optional<std::string> LoadMgr::loadJson(std::string_view path) const {
    std::optional<std::string> file = engine::Resources::Resolve(path);
    if (!file || !IsTextFile(*file)) return std::nullopt;
    return engine::Files::ReadText(*file);
}

std::optional<std::string> LoadMgr::GetBaseStrByPath(std::string_view path,
                                                     std::string* parseError) const {
    std::optional<std::string> text = loadJson(path);
    if (!text) {
        CommFun::Log("获取配置" + std::string(path) + "错误!", "#ff0000");
        return std::nullopt;
    }
    std::string failure;
    std::optional<Json> file = ParseJsonObject(*text, failure);
    if (!file) {
        // The message goes either to the caller or to the log, not to both.
        if (parseError) {
            *parseError = failure;
        } else {
            CommFun::LogErr("GetBaseStrByPath " + std::string(path) + ": " + failure);
        }
        return std::nullopt;
    }
    // The type test comes before get_ref, which throws when the value is not a string.
    auto data = file->find("data");
    if (data == file->end() || !data->is_string() || data->get_ref<const std::string&>().empty())
        return std::nullopt;
    return CommFun::Base64Decode(data->get_ref<const std::string&>());
}

std::optional<Json> LoadMgr::ParseJsonObject(std::string_view text, std::string& error) {
    // This first pass exists for its message, which the non-throwing parse below can't supply; an
    // empty message means the text parsed.
    if (std::string failure = engine::Resources::JsonParseError(text); !failure.empty()) {
        error = std::move(failure);
        return std::nullopt;
    }
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Valid JSON of another type, such as "[1]" or "5", is turned away here, so callers can use
    // find() on members at once.
    if (!json.is_object()) {
        error = "the text is not a JSON object";
        return std::nullopt;
    }
    return json;
}

std::string LoadMgr::GetABName() {
    return std::string(InReviewMode() ? kScoreSet : kNormalSet);
}

void LoadMgr::loadDependencies() {
    const std::string name = GetABName();
    // Both conditions count: a changed set name forces a reload, and a root that failed to load is
    // tried again on the next call even though its name was already stored.
    if (_rootAssetBundle && _isLoadABName == name) return;
    ResetRootAssetBundle();
    _isLoadABName = name;

    // kBundleFolder begins with a slash, so none is added here; the root file becomes the
    // streaming directory plus "/AB/Android/Android".
    const std::string dir = engine::Paths::StreamingDir() + std::string(kBundleFolder);
    // A missing bundle file only ends the loading; the panel manager reports missing panels.
    std::string error;
    _rootAssetBundle =
        engine::AssetBundle::LoadFromFile(dir + "/" + std::string(kRootBundle), &error);
    if (!_rootAssetBundle) {
        CommFun::Log(error);
        return;
    }
    // The root goes in first, ahead of its dependencies, and is then held twice: by this list and
    // by _rootAssetBundle.
    _loadList.push_back(_rootAssetBundle);

    std::optional<std::string> text = _rootAssetBundle->LoadText(kManifestAsset);
    if (!text) return;
    std::optional<Json> table = ParseJsonObject(*text, error);
    if (!table) {
        CommFun::Log(std::string(kManifestAsset) + ": " + error);
        return;
    }
    const AssetBundleManifest manifest(*table);
    // The set name is the key looked up in the manifest, so only what that set depends on is
    // loaded.
    for (const std::string& dependency : manifest.GetAllDependencies(name)) {
        const std::string file = dir + "/" + dependency;
        CommFun::Log(file);
        // A dependency that fails is logged and skipped; the remaining ones are still loaded.
        if (auto bundle = engine::AssetBundle::LoadFromFile(file, &error)) {
            _loadList.push_back(std::move(bundle));
        } else {
            CommFun::Log(error);
        }
    }
}

void LoadMgr::ResetRootAssetBundle() {
    // Both holders of the root have to let go, or it would stay loaded. The stored set name may
    // remain, because loadDependencies() also checks the root.
    _loadList.clear();
    _rootAssetBundle.reset();
}

std::optional<std::string> LoadMgr::loadPanel(std::string_view panelName) const {
    std::string path = _resRootPath + "Panels/" + std::string(panelName);
    if (InReviewMode()) {
        const VaAppConfig& settings = VaAppConfig::Ins();
        const auto& names = settings.ScorePanelNames;
        // The flag sends every panel to the review folder; otherwise only listed names go there.
        // The choice is final: a panel missing from "PanelsScore/" is not looked for in "Panels/".
        if (settings.IsUseAllScorePanel ||
            std::find(names.begin(), names.end(), panelName) != names.end()) {
            path = _resRootPath + "PanelsScore/" + std::string(panelName);
        }
    }
    std::optional<Json> descriptor = LoadJsonResource(path);
    if (!descriptor || !descriptor->is_object()) return std::nullopt;
    auto name = descriptor->find(kTemplateMember);
    if (name == descriptor->end() || !name->is_string()) return std::nullopt;
    std::string templateName = name->get<std::string>();
    // Checked here so that a returned name is one the engine has registered.
    if (!engine::Templates::Has(templateName)) return std::nullopt;
    return templateName;
}

std::optional<std::string> LoadMgr::_loadAny(std::string_view path) const {
    return engine::Resources::Resolve(path);
}

// Both parameters are taken by value, so they live in the coroutine's frame and outlast the
// caller's own strings and function while the download is suspended.
engine::Routine LoadMgr::loadRemoteTexture(std::string path, TextureCallback callback) {
    // Exactly one call, whatever happens; a callback that fails is logged, never called again.
    auto deliver = [&callback](engine::TexturePtr texture) {
        if (!callback) return;
        try {
            callback(std::move(texture));
        } catch (const std::exception& e) {
            CommFun::LogErr(std::string("loadRemoteTexture Fail:") + e.what());
        } catch (...) {
            CommFun::LogErr("loadRemoteTexture Fail: the callback failed");
        }
    };
    if (path.empty()) {
        deliver(nullptr);
        co_return;
    }
    engine::HttpRequest request;
    // Copied rather than moved, because the path is used again when the image is decoded.
    request.url = path;
    request.kind = engine::HttpRequest::Kind::Bytes;
    const engine::HttpResult result = co_await engine::HttpOperation(std::move(request));
    // No reply at all is a connection error; an HTTP status is the reading's failure below.
    if (!result.ok && result.status == 0) CommFun::Log(result.error);

    engine::TexturePtr texture;
    std::string failure;
    if (!result.ok) {
        failure = result.error;
    } else {
        // The body is copied into unsigned bytes, the form handed to the decoder.
        const std::vector<std::uint8_t> bytes(result.body.begin(), result.body.end());
        texture = engine::Texture::Decode(bytes, 0, 0, path);
        if (!texture) failure = "the reply is not an image";
    }
    if (!failure.empty()) CommFun::LogErr("loadRemoteTexture Fail:" + failure);
    // Failures arrive here too, with a texture that is still null, so success and failure share
    // one delivery.
    deliver(std::move(texture));
    co_await engine::NextFrame();
}

void LoadMgr::LogWrongKind(std::string_view path) {
    CommFun::LogErr("GetRes: the resource " + std::string(path) + " is of another kind");
}

// Fills in only the name and path after confirming that a text file exists; the content is not
// read. For "cfg/app" the name is "app" and the path stays "cfg/app", not the resolved file.
template <>
std::shared_ptr<TextAsset> LoadMgr::LoadResource<TextAsset>(std::string_view path) {
    std::optional<std::string> file = engine::Resources::Resolve(path);
    if (!file || !IsTextFile(*file)) return nullptr;
    auto asset = std::make_shared<TextAsset>();
    const std::size_t slash = path.find_last_of('/');
    asset->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    asset->path = std::string(path);
    return asset;
}

// Works like the TextAsset version but accepts only ".json" files.
template <>
std::shared_ptr<DataAsset> LoadMgr::LoadResource<DataAsset>(std::string_view path) {
    std::optional<std::string> file = engine::Resources::Resolve(path);
    if (!file || !engine::EndsWith(*file, ".json")) return nullptr;
    auto asset = std::make_shared<DataAsset>();
    const std::size_t slash = path.find_last_of('/');
    asset->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    asset->path = std::string(path);
    return asset;
}

template <>
std::shared_ptr<engine::Texture> LoadMgr::LoadResource<engine::Texture>(std::string_view path) {
    std::optional<std::string> file = engine::Resources::Resolve(path);
    if (!file) {
        // When the path doesn't resolve, image extensions are tried in this order and the first
        // existing file wins: "ui/coin" with both a .png and a .jpg loads the .png.
        for (std::string_view ext : {".png", ".svg", ".jpg"}) {
            const std::string candidate =
                engine::Paths::ResourcesDir() + "/" + std::string(path) + std::string(ext);
            if (engine::Files::FileExists(candidate)) {
                file = candidate;
                break;
            }
        }
    }
    if (!file) return nullptr;
    return engine::Texture::Load(*file);
}

template <>
std::shared_ptr<engine::Material> LoadMgr::LoadResource<engine::Material>(std::string_view path) {
    // Materials are built into the engine under their resource names ("Vantrel/Shader/Gray").
    return engine::Material::Find(path);
}

}  // namespace vantrel
