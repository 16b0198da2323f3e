#pragma once
// The SDK's web-image loader: shows the image of an address in a raw-image widget, from its
// disk cache or the network, and loads the raw bytes behind an address. Every downloaded image
// is kept as PNG in "<data folder>/ImageCache/", one file per address named by the address's
// hash, and never refreshed. Its routines run on the runner component `Target`.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

class AsyncDownload {
  public:
    using Callback = engine::Delegate<void()>;
    using BytesCallback = engine::Delegate<void(const std::vector<std::uint8_t>&)>;

    static constexpr std::string_view kCacheFolder = "/ImageCache/";

    // Sets Target, then _init.
    explicit AsyncDownload(const engine::Ref<engine::Component>& obj);

    // Runs this loader's routines; they stop when it is destroyed.
    engine::Ref<engine::Component> Target;

    // Creates the cache folder when missing; true.
    bool _init();
    // The cache folder with its trailing "/".
    const std::string& _path() const { return path_; }

    // Shows the address's image in the widget: from the cached file when there is one (and
    // only with a widget), else downloaded, shown and cached (also without a widget, which
    // fills the cache in advance). An empty address only logs.
    void SetAsyncImage(std::string_view url, const engine::Ref<engine::RawImage>& image,
                       Callback callback = nullptr);
    // Downloads, shows (callback after, with a widget) and caches. A failed download shows,
    // stores and calls nothing; a reply that is not an image is logged and not stored.
    engine::Routine DownloadImage(std::string url, engine::Ref<engine::RawImage> image,
                                  Callback callback = nullptr);
    // Shows the cached file, then calls back. A file that does not decode shows an empty
    // texture and is removed, so that a later call downloads the image again.
    engine::Routine LoadLocalImage(std::string url, engine::Ref<engine::RawImage> image,
                                   Callback callback = nullptr);
    // Starts LoadLocalBytes on Target.
    engine::Coroutine LoadBytes(std::string_view url, BytesCallback callback);
    // Loads a web or file address and hands over the bytes (empty on any failure).
    engine::Routine LoadLocalBytes(std::string url, BytesCallback callback);

    // Developer check: logs whether the object is a raw-image widget.
    template <class T>
    void test(std::string_view url, const T* obj) {
        bool isRawImage = false;
        if constexpr (std::is_base_of_v<engine::RawImage, T>) {
            isRawImage = obj != nullptr;
        } else if constexpr (std::is_polymorphic_v<T>) {
            isRawImage = dynamic_cast<const engine::RawImage*>(obj) != nullptr;
        }
        CommFun::Log(std::string(url) + (isRawImage ? " : RawImage" : " : not a RawImage"));
    }

    // The 32-bit hash of the address that names its cache file: two djb-style accumulators
    // over the even and the odd UTF-16 code units, ended by the text's end or a unit of 0.
    static int HashCode(std::string_view url);
    // _path() followed by the decimal hash.
    std::string CacheFile(std::string_view url) const;

  private:
    static engine::Routine Download(std::string file, std::string url,
                                    engine::Ref<engine::RawImage> image, Callback callback);
    static engine::Routine LoadCached(std::string file, engine::Ref<engine::RawImage> image,
                                      Callback callback);
    static engine::Routine FetchBytes(std::string url, BytesCallback callback);

    std::string path_;
};

}  // namespace vantrel
