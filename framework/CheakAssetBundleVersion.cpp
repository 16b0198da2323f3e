/*
 * Compares the server's bundle list with the local one, downloads what differs and saves the new
 * local list. Start leads through RequestAssetBundleVersion and Complete to CalculateSize, which
 * starts one RequestAssetBundle coroutine per bundle; when the count of running downloads falls to
 * zero, DownloadComplete writes the file. In both lists the first line is the version and each
 * later line a record. Records wait in pending_ and enter the local list only if their id is in
 * succeeded_, so a failed bundle still differs at the next comparison.
 */
#include "framework/CheakAssetBundleVersion.h"

#include <utility>
#include <vector>

#include "engine/assets/BundleCache.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpOperation.h"
#include "engine/text/Numbers.h"
#include "framework/CommonFunction.h"
#include "framework/HotUpdate.h"
#include "framework/LoadVo.h"

namespace {

// "\n"-separated, empty lines kept.
std::vector<std::string> SplitLines(const std::string& text) {
    // Text without a line break gives one line, and "a\n" gives "a" and an empty line, so the
    // result is never empty.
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

// Bundle lines with an id, later lines replacing earlier ones; ids that could leave the cache
// or name another file are refused.
void ReadRecords(const std::vector<std::string>& lines, OrderedMap<AssetBundleInfo>& into) {
    for (size_t i = 1; i < lines.size(); ++i) {
        const StringMap dic = CommonFunction::StringToDictionary(lines[i]);
        if (!dic.ContainsKey("id")) continue;
        AssetBundleInfo info(dic);
        if (!HotUpdateResource::IsBundleId(info.id)) {
            engine::Log::Warning("CheakAssetBundleVersion: refused bundle id \"" + info.id + "\"");
            continue;
        }
        const std::string id = info.id;  // the key must not be moved out with the record
        into.Set(id, std::move(info));
    }
}

std::string Seconds() {
    return engine::FormatFloat(engine::Time::unscaledTime());
}

}  // namespace

// A key missing from the line leaves the member at its default.
AssetBundleInfo::AssetBundleInfo(const StringMap& dic) {
    if (const std::string* v = dic.Find("id")) id = *v;
    if (const std::string* v = dic.Find("md5")) md5 = *v;
    if (const std::string* v = dic.Find("size")) size = CommonFunction::ConvertLong(*v);
    if (const std::string* v = dic.Find("version")) version = CommonFunction::ConvertUint(*v);
}

// Writes the same four keys that the constructor reads, so a saved line can be read back as a
// record.
std::string AssetBundleInfo::lineInfo() const {
    StringMap dic;
    dic.Set("id", id);
    dic.Set("md5", md5);
    dic.Set("size", std::to_string(size));
    dic.Set("version", std::to_string(version));
    return CommonFunction::DictionaryToString(dic);
}

// Answers from the local list, so a bundle being downloaded shows its new version only after
// DownloadComplete. Without an instance or a record the version is 1.
std::uint32_t CheakAssetBundleVersion::Static_GetAssetBundleVersion(std::string_view id) {
    if (CheakAssetBundleVersion* check = Instance.get()) {
        if (const AssetBundleInfo* info = check->LocalAssetBundleInfo.Find(id)) {
            engine::Log::Error(std::string("资源名称 ") + std::string(id) + "__ 热更新版本  " +
                               std::to_string(info->version));
            return info->version;
        }
    }
    return 1;
}

void CheakAssetBundleVersion::Awake() {
    Instance = this;
}

void CheakAssetBundleVersion::Start() {
    StartCoroutine(
        RequestAssetBundleVersion(VoidDelegate::Bind(this, &CheakAssetBundleVersion::Complete)));
}

void CheakAssetBundleVersion::OnDestroy() {
    // Only the registered object clears the pointer, so destroying an older one leaves a newer one
    // in place.
    if (Instance.get() == this) Instance.reset();
}

engine::Routine CheakAssetBundleVersion::RequestAssetBundleVersion(VoidDelegate fun) {
    engine::HttpRequest request;
    request.url = LoadVo::ServerURL() + std::string(kServerFile);
    request.timeoutSeconds = TimeoutSeconds;
    engine::HttpResult reply = co_await engine::HttpOperation(std::move(request));
    // An error page is no version list.
    if (!reply.ok) {
        engine::Log::Warning("CheakAssetBundleVersion: " + std::string(kServerFile) + ": " +
                             reply.error);
        co_return;
    }
    const std::vector<std::string> lines = SplitLines(reply.body);
    // A list without a single record line ends here without calling fun, so nothing is compared or
    // downloaded.
    if (lines.size() < 2) co_return;
    // Must be set before fun runs, because Complete returns at once without it.
    isSucceed = true;
    SeverAssetBundleVersion = lines[0];
    ReadRecords(lines, SeverAssetBundleInfo);
    fun();
}

void CheakAssetBundleVersion::Complete() {
    if (!isSucceed) return;
    const std::vector<std::string> lines = CommonFunction::Static_ReadTxtFormEngine(kLocalFile);
    // A local file with no records adds nothing to the local list; on a first run all bundles of
    // the server therefore count as new.
    if (lines.size() >= 2) {
        LocalAssetBundleVersion = lines[0];
        ReadRecords(lines, LocalAssetBundleInfo);
    }
    CalculateSize();
}

void CheakAssetBundleVersion::CalculateSize() {
    totalSize = 0;
    downloadSize = 0;
    pending_ = {};
    succeeded_.clear();
    std::vector<std::string> downloads;
    for (const auto& [id, server] : SeverAssetBundleInfo) {
        if (const AssetBundleInfo* local = LocalAssetBundleInfo.Find(id)) {
            // The md5 alone decides whether a bundle is current; size and version are not
            // compared.
            if (local->md5 == server.md5) continue;
            AssetBundleInfo next = *local;
            next.size = server.size;
            next.md5 = server.md5;
            // The version counts up locally and the server's number is not used: a changed bundle
            // held at version 3 is requested as 4.
            next.version = local->version + 1;
            pending_.Set(id, std::move(next));
        } else {
            // A bundle unknown locally takes over the server's record whole, version included.
            pending_.Set(id, server);
        }
        totalSize += server.size;
        downloads.push_back(id);
    }
    // Has to be zero before the coroutines below start, as each of them counts itself in and out.
    AllDownLoadFlag = 0;
    CommonFunction::SetLabel(m_label, downloads.empty() ? std::string("最新资源    (✪ω✪)Y")
                                                        : CommonFunction::FormatSizeMB(totalSize));
    // If nothing differs, no coroutine starts, so DownloadComplete does not run and the local file
    // is not rewritten.
    for (const std::string& id : downloads)
        StartCoroutine(RequestAssetBundle(
            id, VoidDelegate::Bind(this, &CheakAssetBundleVersion::DownloadComplete)));
}

// The name is taken by value so that the coroutine keeps its own copy across the wait.
engine::Routine CheakAssetBundleVersion::RequestAssetBundle(std::string name, VoidDelegate fun) {
    engine::Log::Error(
        std::string("------------------------------------------------请求开始时间:") + Seconds() +
        "  名称:" + name);
    ++AllDownLoadFlag;
    const AssetBundleInfo* found = pending_.Find(name);
    // Copied before the wait, so a later change to pending_ cannot alter the size that is added
    // afterwards.
    const AssetBundleInfo record = found ? *found : AssetBundleInfo{};
    engine::BundleRequest request;
    request.url = LoadVo::ServerURL() + name;
    request.name = name;
    request.version = record.version;
    request.md5 = record.md5;
    request.timeoutSeconds = BundleTimeoutSeconds;
    engine::BundleResult result = co_await engine::BundleOperation(std::move(request));
    engine::Log::Error(
        std::string("------------------------------------------------请求完成时间:") + Seconds() +
        "  名称:" + name);
    --AllDownLoadFlag;
    // Failed downloads count too, so the progress still reaches the total. With bundles of 3 MB
    // and 1 MB, the bar stands at 0.75 once the larger one has ended.
    downloadSize += record.size;
    if (result.ok) {
        succeeded_.insert(name);
    } else {
        engine::Log::Warning("CheakAssetBundleVersion: " + name + " not stored: " + result.error);
    }
    CommonFunction::SetLabel(m_label, CommonFunction::FormatSizeMB(downloadSize) + "/" +
                                          CommonFunction::FormatSizeMB(totalSize));
    // A total of zero shows a full bar instead of dividing by zero.
    CommonFunction::SetSlider(m_slider, totalSize > 0
                                            ? static_cast<float>(static_cast<double>(downloadSize) /
                                                                 static_cast<double>(totalSize))
                                            : 1.f);
    if (AllDownLoadFlag == 0) fun();
}

void CheakAssetBundleVersion::DownloadComplete() {
    engine::Log::Error(
        std::string("------------------------------------------------所有资源下载完成:") +
        Seconds());
    CommonFunction::SetLabel(
        m_label, std::string("资源下载完毕    (✪ω✪)Y__") + CommonFunction::FormatSizeMB(totalSize));
    // In the server's order, whatever order the downloads ended in.
    for (const auto& [id, record] : pending_)
        if (succeeded_.count(id)) LocalAssetBundleInfo.Set(id, record);
    // The server's version is written even if some downloads failed. That does not hide them,
    // since CalculateSize compares the md5 of each record and not this line.
    std::vector<std::string> lines{SeverAssetBundleVersion};
    // Local records that the server no longer lists are not removed and are written back as well.
    for (const auto& [id, info] : LocalAssetBundleInfo) lines.push_back(info.lineInfo());
    if (CommonFunction::FileResult saved =
            CommonFunction::Static_SaveTxtFormEngine(kLocalFile, lines);
        !saved)
        engine::Log::Error("CheakAssetBundleVersion: " + saved.error);
}
