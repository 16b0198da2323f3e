/*
 * Fetches images into RawImage widgets and keeps a PNG copy of each on disk, named by a hash of
 * its address. SetAsyncImage chooses the route: an existing file goes to LoadCached, anything else
 * to Download, which shows the image first and saves it afterwards. Both run as coroutines on
 * Target, so without a Target nothing starts. A cached file that cannot be decoded is deleted,
 * which sends the next call down the download route. The byte-loading methods bypass this cache.
 */
#include "sdk/core/AsyncDownload.h"

#include <cstdint>
#include <utility>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/net/HttpOperation.h"
#include "engine/render/Texture.h"
#include "engine/text/Numbers.h"
#include "engine/text/Url.h"
#include "engine/text/Utf.h"

namespace vantrel {

namespace {

// Both constants shape the cache file names; changing either makes existing files unfindable.
constexpr std::uint32_t kHashSeed = 5381;
constexpr std::uint32_t kHashMix = 1566083941u;
// What a widget shows for a cached file that does not decode.
constexpr int kEmptyTextureSize = 8;

engine::HttpRequest BytesRequest(std::string url) {
    engine::HttpRequest request;
    request.url = std::move(url);
    request.kind = engine::HttpRequest::Kind::Bytes;
    return request;
}

std::vector<std::uint8_t> BodyBytes(const engine::HttpResult& result) {
    return std::vector<std::uint8_t>(result.body.begin(), result.body.end());
}

void SaveFail(std::string_view why) {
    CommFun::LogErr("Save Cahe Fail : " + std::string(why));
}

}  // namespace

AsyncDownload::AsyncDownload(const engine::Ref<engine::Component>& obj) : Target(obj) {
    _init();
}

bool AsyncDownload::_init() {
    // CacheFile appends the number directly to this path, so the separator has to come from
    // kCacheFolder.
    path_ = engine::Paths::DataDir() + std::string(kCacheFolder);
    if (!engine::Files::FolderExists(path_) && !engine::Files::CreateFolder(path_)) {
        // Downloads still show; only their cache files fail to save.
        CommFun::LogErr("AsyncDownload: cannot create the image cache " + path_);
    }
    return true;
}

// Hashes UTF-16 units, not bytes: even positions feed h1, odd ones h2, stopping at a zero unit.
// The arithmetic is unsigned because it is meant to wrap. For "a", h1 becomes (5381 * 33) ^ 97 =
// 177604, h2 stays 5381, and the result is 372029373. The final cast can give a negative number,
// so a file name may start with a minus sign.
int AsyncDownload::HashCode(std::string_view url) {
    const std::u16string units = engine::ToUtf16(url);
    std::uint32_t h1 = kHashSeed;
    std::uint32_t h2 = kHashSeed;
    for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        std::uint32_t& h = i % 2 == 0 ? h1 : h2;
        h = (h * 33u) ^ static_cast<std::uint32_t>(units[i]);
    }
    return static_cast<std::int32_t>(h1 + h2 * kHashMix);
}

std::string AsyncDownload::CacheFile(std::string_view url) const {
    return path_ + engine::FormatInt(HashCode(url));
}

void AsyncDownload::SetAsyncImage(std::string_view url, const engine::Ref<engine::RawImage>& image,
                                  Callback callback) {
    if (url.empty()) {
        CommFun::Log(" url is empty !! ");
        return;
    }
    if (!Target) {
        CommFun::LogErr("AsyncDownload: no runner for " + std::string(url));
        return;
    }
    const std::string file = CacheFile(url);
    if (engine::Files::FileExists(file)) {
        // With the file present but no image there is nothing to show, and the callback is not
        // called.
        if (image) Target->StartCoroutine(LoadCached(file, image, std::move(callback)));
        return;
    }
    // Started even without an image: the download then only fills the cache.
    Target->StartCoroutine(Download(file, std::string(url), image, std::move(callback)));
}

engine::Routine AsyncDownload::DownloadImage(std::string url, engine::Ref<engine::RawImage> image,
                                             Callback callback) {
    // Computed before url is moved from in the next statement. The cache is not consulted here, so
    // this downloads even when the file exists.
    std::string file = CacheFile(url);
    return Download(std::move(file), std::move(url), std::move(image), std::move(callback));
}

engine::Routine AsyncDownload::LoadLocalImage(std::string url, engine::Ref<engine::RawImage> image,
                                              Callback callback) {
    // Does not check that the file exists; a missing one ends in LoadCached's empty texture.
    return LoadCached(CacheFile(url), std::move(image), std::move(callback));
}

engine::Coroutine AsyncDownload::LoadBytes(std::string_view url, BytesCallback callback) {
    if (!Target) {
        CommFun::LogErr("AsyncDownload: no runner for " + std::string(url));
        // The callback is not called in this case; the caller gets only an empty coroutine handle.
        return {};
    }
    return Target->StartCoroutine(LoadLocalBytes(std::string(url), std::move(callback)));
}

engine::Routine AsyncDownload::LoadLocalBytes(std::string url, BytesCallback callback) {
    return FetchBytes(std::move(url), std::move(callback));
}

// The routines take everything by value: they may outlive the loader that made them.

engine::Routine AsyncDownload::Download(std::string file, std::string url,
                                        engine::Ref<engine::RawImage> image, Callback callback) {
    CommFun::Log("downloading new image:" + file);
    const engine::HttpResult result = co_await engine::HttpOperation(BytesRequest(url));
    if (!result.ok) {
        // Silent toward the caller; the next call tries again.
        CommFun::Log("download failed: " + engine::UrlWithoutQuery(url) + " (" + result.error +
                     ")");
        co_return;
    }
    engine::TexturePtr texture = engine::Texture::Decode(BodyBytes(result), 0, 0, url);
    if (!texture) {
        SaveFail("the reply of " + engine::UrlWithoutQuery(url) + " is not an image");
        co_return;
    }
    // Shown before the file is written, so a failed save does not cost the widget its picture. The
    // callback therefore means "shown", not "cached", and is skipped when there is no image.
    if (image) {
        image->texture = texture;
        if (callback) callback();
    }
    // Encoded anew, so the cache holds PNG whatever format the server sent.
    const std::vector<std::uint8_t> png = texture->EncodeToPNG();
    if (png.empty()) {
        SaveFail("cannot encode the image of " + engine::UrlWithoutQuery(url) + " as PNG");
        co_return;
    }
    // The folder may have been removed since the loader was made.
    engine::Files::CreateFolder(engine::Files::FolderOf(file));
    if (!engine::Files::WriteBytes(file, png)) {
        SaveFail("cannot write " + file);
        co_return;
    }
    CommFun::Log("缓存文件:" + file);
}

engine::Routine AsyncDownload::LoadCached(std::string file, engine::Ref<engine::RawImage> image,
                                          Callback callback) {
    const std::string address = "file:///" + file;
    CommFun::Log("获取缓存文件: " + address);
    const engine::HttpResult result = co_await engine::HttpOperation(BytesRequest(address));
    engine::TexturePtr texture =
        result.ok ? engine::Texture::Decode(BodyBytes(result), 0, 0, file) : nullptr;
    // Covers a failed read as well as a failed decode. Deleting the file matters: SetAsyncImage
    // tests only for existence and would otherwise pick the same broken file again.
    if (!texture) {
        CommFun::LogErr("AsyncDownload: the cached image " + file +
                        " cannot be read; removed, the next call downloads it again");
        engine::Files::DeleteFile(file);
        texture = engine::Texture::Create(kEmptyTextureSize, kEmptyTextureSize);
    }
    if (image) image->texture = texture;
    // Called even with the empty texture or without an image, unlike in Download.
    if (callback) callback();
}

engine::Routine AsyncDownload::FetchBytes(std::string url, BytesCallback callback) {
    CommFun::Log("获取缓存文件: " + url);
    const engine::HttpResult result = co_await engine::HttpOperation(BytesRequest(url));
    // A failed request gives an empty vector, so the callback is still called but cannot tell a
    // failure from an empty body.
    if (callback) callback(result.ok ? BodyBytes(result) : std::vector<std::uint8_t>{});
}

}  // namespace vantrel
