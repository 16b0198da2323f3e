/*
 * Drives the bundle update check end to end: a local HTTP server hands out a version list and
 * bundle bytes, a temporary folder holds the local version file, and the component is stepped
 * until its downloads end. A test of that path prepares the list and, where wanted, a local file,
 * then lets the component run and compares its counters, the bundle cache, the label and the
 * rewritten file. List and file share one format, a stamp line followed by one record per line.
 * The closing tests look at the version lookup, the records and the unload helper without any
 * server list.
 */
#include "framework/CheakAssetBundleVersion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/Http.h"
#include "framework/AutoAssetBundelUnload.h"
#include "framework/LoadVo.h"
#include "framework/StringMap.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TestHttpServer.h"

namespace {

using engine_test::TestFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kNewest = "最新资源    (✪ω✪)Y";
// Just the start of the label: the total in megabytes follows, so 2097152 bytes end the text with
// "2.00MB".
const std::string kFinished = "资源下载完毕    (✪ω✪)Y__";

// Builds real bundle bytes, so their MD5 can be promised in a list and checked after the download.
// A failed build is reported with EXPECT, as ASSERT cannot be used in a function that returns a
// value, and gives an empty string.
std::string Bundle(const std::string& name, const std::string& text) {
    std::optional<std::string> bytes =
        engine::AssetBundleBuilder(name).Add("t.txt", text).ToBytes();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::string());
}

// The last field stays open until the end so that both forms close alike. Line("ui", "m", 10, 2)
// gives {{id = ui},{md5 = m},{size = 10},{version = 2}}; a negative version leaves that field out,
// which is how a server list may look.
std::string Line(const std::string& id, const std::string& md5, long long size, int version = -1) {
    std::string line = "{{id = " + id + "},{md5 = " + md5 + "},{size = " + std::to_string(size);
    if (version >= 0) line += "},{version = " + std::to_string(version);
    return line + "}}";
}

class CheakAssetBundleVersionTest : public testing_support::EngineFixture {
  protected:
    // The folder and the URL must be in place before a test creates the component, because both
    // are read from static settings. If the server did not start, the ASSERT ends the setup and
    // the test body is not run.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(server.Started());
        engine::Paths::SetDataDir(data.path());
        LoadVo::SetServerURL(server.BaseUrl() + "/");
    }
    // The engine is reset while the settings still hold; they are then cleared because static
    // settings would outlast this fixture.
    void TearDown() override {
        engine::Engine::Reset();
        LoadVo::SetServerURL("");
        engine::Paths::SetDataDir("");
        EngineFixture::TearDown();
    }

    // Ends the text with a line break, so a reader that splits on line breaks meets an empty last
    // piece that must not become a record.
    void ServeList(const std::string& stamp, const std::vector<std::string>& lines) {
        std::string text = stamp;
        for (const std::string& l : lines) text += "\n" + l;
        server.ServeText("/AssetBundleVersion.txt", text + "\n");
    }
    void ServeBundle(const std::string& id, const std::string& bytes) {
        server.ServeText("/" + id, bytes, 200, "application/octet-stream");
    }
    // Joins with CR LF and no final break, unlike the server's list, so both line endings are
    // exercised. A single entry gives a file with no break at all.
    void WriteLocal(const std::vector<std::string>& lines) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
        data.Put("LocalAssetBundleVersion.txt", text);
    }
    std::vector<std::string> LocalLines() const {
        return engine::Files::ReadLines(data / "LocalAssetBundleVersion.txt")
            .value_or(std::vector<std::string>{});
    }

    // A check with a label and a slider, run until its downloads ended or it gave up.
    CheakAssetBundleVersion* Run() {
        auto* labelObject = engine::GameObject::Create("label", nullptr, true);
        label = labelObject->AddComponent<engine::Text>();
        auto* sliderObject = engine::GameObject::Create("slider", nullptr, true);
        slider = sliderObject->AddComponent<engine::Slider>();
        auto* check = engine::GameObject::Create("check")->AddComponent<CheakAssetBundleVersion>();
        check->m_label = label;
        check->m_slider = slider;
        // A check that has succeeded may still have downloads running, hence the second condition.
        // Running out of steps fails the test but still returns the component, so the caller's
        // expectations show how far it got.
        EXPECT_TRUE(
            StepUntil([&] { return check->isSucceed && check->AllDownLoadFlag == 0; }, 200000));
        Step(2);
        return check;
    }

    // Counts over the server's whole life, so requests made before an Engine::Reset() in the same
    // test are included.
    size_t Hits(const std::string& path) const {
        std::vector<RecordedRequest> all = server.Requests();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const RecordedRequest& r) { return r.path == path; }));
    }

    TestFolder data;
    TestHttpServer server;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Slider> slider;
};

TEST_F(CheakAssetBundleVersionTest, WithoutALocalFileEveryBundleIsDownloadedAndTheFileWritten) {
    const std::string ui = Bundle("ui", "u"), shop = Bundle("shop", "s");
    ServeBundle("ui", ui);
    ServeBundle("shop", shop);
    ServeList("stamp-A", {Line("ui", engine::Md5Hex(ui), 1048576, 3),
                          Line("shop", engine::Md5Hex(shop), 1048576)});
    CheakAssetBundleVersion* check = Run();

    EXPECT_TRUE(check->isSucceed);
    EXPECT_EQ(check->SeverAssetBundleVersion, "stamp-A");
    // The component keeps the stamp it started from; the server's stamp shows up in the written
    // file.
    EXPECT_EQ(check->LocalAssetBundleVersion, CheakAssetBundleVersion::kDefaultStamp);
    EXPECT_EQ(check->SeverAssetBundleInfo.size(), 2u) << "the final line break adds nothing";
    // Sums the sizes stated in the list, 2 * 1048576, and not the length of the bytes served.
    EXPECT_EQ(check->totalSize, 2097152);
    EXPECT_EQ(check->downloadSize, 2097152);
    EXPECT_EQ(check->AllDownLoadFlag, 0);
    EXPECT_TRUE(engine::BundleCache::IsCached("ui", 3));
    // The list gave "shop" no version, so it is stored as 1, and the file below spells that
    // version out.
    EXPECT_TRUE(engine::BundleCache::IsCached("shop", 1));
    EXPECT_EQ(label->text(), kFinished + "2.00MB");
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_TRUE(Logged("------------------------------------------------请求开始时间:"));
    EXPECT_TRUE(Logged("  名称:ui"));
    EXPECT_TRUE(Logged("------------------------------------------------请求完成时间:"));
    EXPECT_TRUE(Logged("------------------------------------------------所有资源下载完成:"));
    EXPECT_THAT(LocalLines(), ElementsAre("stamp-A", Line("ui", engine::Md5Hex(ui), 1048576, 3),
                                          Line("shop", engine::Md5Hex(shop), 1048576, 1)));
}

TEST_F(CheakAssetBundleVersionTest, ChangedBundleGoesUpOneVersionAndUnchangedOnesStay) {
    const std::string ui = Bundle("ui", "new");
    ServeBundle("ui", ui);
    ServeList("stamp-B", {Line("ui", engine::Md5Hex(ui), 2048), Line("shop", "same", 10)});
    WriteLocal({"stamp-A", Line("ui", "old", 1000, 3), Line("shop", "same", 10, 5),
                Line("retired", "r", 1, 2)});
    CheakAssetBundleVersion* check = Run();

    EXPECT_EQ(check->LocalAssetBundleVersion, "stamp-A");
    EXPECT_EQ(Hits("/ui"), 1u);
    EXPECT_EQ(Hits("/shop"), 0u);
    // The MD5 differs from the local record, so the local version 3 becomes 4 and the bundle is
    // cached under the new number.
    EXPECT_TRUE(engine::BundleCache::IsCached("ui", 4));
    EXPECT_EQ(check->totalSize, 2048);
    // A record the server no longer lists stays in the file with its version.
    EXPECT_THAT(LocalLines(), ElementsAre("stamp-B", Line("ui", engine::Md5Hex(ui), 2048, 4),
                                          Line("shop", "same", 10, 5), Line("retired", "r", 1, 2)));
    EXPECT_EQ(CheakAssetBundleVersion::Static_GetAssetBundleVersion("ui"), 4u);
    EXPECT_TRUE(Logged("资源名称 ui__ 热更新版本  4"));
    EXPECT_EQ(CheakAssetBundleVersion::Static_GetAssetBundleVersion("unknown"), 1u);
}

TEST_F(CheakAssetBundleVersionTest, NothingChangedDownloadsNothingAndKeepsTheFile) {
    ServeList("stamp-B", {Line("ui", "m", 10)});
    WriteLocal({"stamp-A", Line("ui", "m", 10, 2)});
    CheakAssetBundleVersion* check = Run();
    EXPECT_TRUE(check->isSucceed);
    EXPECT_EQ(label->text(), kNewest);
    EXPECT_EQ(Hits("/ui"), 0u);
    EXPECT_FALSE(Logged("请求开始时间"));
    // The stamps differ but the records agree, so the stamp alone triggers no download, and the
    // file keeps the old one.
    EXPECT_THAT(LocalLines(), ElementsAre("stamp-A", Line("ui", "m", 10, 2)));
}

TEST_F(CheakAssetBundleVersionTest, LocalFileWithOnlyItsStampIsReadAsEmpty) {
    const std::string ui = Bundle("ui", "u");
    ServeBundle("ui", ui);
    ServeList("stamp-B", {Line("ui", engine::Md5Hex(ui), 10)});
    WriteLocal({"stamp-A"});
    CheakAssetBundleVersion* check = Run();
    // Without a record below it even the stamp is ignored, and the bundle starts at version 1 as
    // if there were no file.
    EXPECT_EQ(check->LocalAssetBundleVersion, CheakAssetBundleVersion::kDefaultStamp);
    EXPECT_EQ(Hits("/ui"), 1u);
    EXPECT_THAT(LocalLines(), ElementsAre("stamp-B", Line("ui", engine::Md5Hex(ui), 10, 1)));
}

TEST_F(CheakAssetBundleVersionTest, FailedDownloadIsNotRecordedAndIsFetchedAgain) {
    const std::string ui = Bundle("ui", "new");
    ServeBundle("ui", "not the promised bundle");
    ServeList("stamp-B", {Line("ui", engine::Md5Hex(ui), 100)});
    WriteLocal({"stamp-A", Line("ui", "old", 100, 3)});
    CheakAssetBundleVersion* check = Run();
    EXPECT_EQ(check->downloadSize, 100) << "the progress still completes";
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_TRUE(Logged("ui not stored: MD5 mismatch"));
    // The new stamp is written although the download failed. The record keeps its old MD5 and
    // version, and that difference is what makes the next run fetch the bundle again.
    EXPECT_THAT(LocalLines(), ElementsAre("stamp-B", Line("ui", "old", 100, 3)));
    EXPECT_FALSE(engine::BundleCache::IsCached("ui", 4));

    // Server and data folder belong to the fixture and survive the reset, so the second run reads
    // the file the first one wrote.
    engine::Engine::Reset();
    ServeBundle("ui", ui);
    Run();
    EXPECT_EQ(Hits("/ui"), 2u);
    // 3 + 1 is still 4: the failed attempt used up no version number.
    EXPECT_THAT(LocalLines(), ElementsAre("stamp-B", Line("ui", engine::Md5Hex(ui), 100, 4)));
}

TEST_F(CheakAssetBundleVersionTest, UnreadableServerListChangesNothing) {
    struct Case {
        const char* label;
        std::function<void()> serve;
    };
    // One list has a stamp but no record, one has enough lines but status 404, and one cannot be
    // reached at all.
    const Case cases[] = {
        {"oneLine", [&] { server.ServeText("/AssetBundleVersion.txt", "stamp only"); }},
        {"notFound", [&] { server.ServeText("/AssetBundleVersion.txt", "nope\nnope", 404); }},
        {"refused",
         [&] {
             LoadVo::SetServerURL(
                 "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/");
         }},
    };
    for (const Case& c : cases) {
        engine::Engine::Reset();
        ClearLog();
        // Set again in each round because a case may point the URL elsewhere, as "refused" does.
        LoadVo::SetServerURL(server.BaseUrl() + "/");
        WriteLocal({"stamp-A", Line("ui", "m", 10, 2)});
        c.serve();
        // Run() is of no use here, as it waits for isSucceed, which has to stay false.
        auto* check = engine::GameObject::Create("check")->AddComponent<CheakAssetBundleVersion>();
        // Gives the component a step to send its request; without it, Pending() could be 0 before
        // anything was sent.
        Step();
        EXPECT_TRUE(StepUntil([] { return engine::Http::Pending() == 0; }, 200000)) << c.label;
        Step(3);
        EXPECT_FALSE(check->isSucceed) << c.label;
        EXPECT_TRUE(check->LocalAssetBundleInfo.empty()) << c.label;
        EXPECT_FALSE(Logged("请求开始时间")) << c.label;
        EXPECT_THAT(LocalLines(), ElementsAre("stamp-A", Line("ui", "m", 10, 2))) << c.label;
    }
}

TEST_F(CheakAssetBundleVersionTest, HostileIdsAreRefused) {
    ServeList("stamp-B", {Line("../../escape", "m", 10), Line("a/b", "m", 10)});
    CheakAssetBundleVersion* check = Run();
    // Ids with a path separator do not become records, so this list acts like an empty one and the
    // check still succeeds.
    EXPECT_TRUE(check->SeverAssetBundleInfo.empty());
    EXPECT_TRUE(Logged("refused bundle id \"../../escape\""));
    EXPECT_EQ(label->text(), kNewest);
}

TEST_F(CheakAssetBundleVersionTest, VersionWithoutAComponentIsOne) {
    EXPECT_EQ(CheakAssetBundleVersion::Static_GetAssetBundleVersion("ui"), 1u);
    EXPECT_FALSE(Logged("资源名称"));
}

TEST_F(CheakAssetBundleVersionTest, RecordsReadAndWriteTheirLine) {
    AssetBundleInfo defaults;
    EXPECT_EQ(defaults.id, "");
    EXPECT_EQ(defaults.md5, "");
    EXPECT_EQ(defaults.size, 1);
    EXPECT_EQ(defaults.version, 1u);
    EXPECT_EQ(defaults.lineInfo(), "{{id = },{md5 = },{size = 1},{version = 1}}");

    StringMap dic;
    dic.Set("version", "7");
    dic.Set("id", "ui");
    // Larger than 32 bits can hold, so a narrower size field would fail here.
    dic.Set("size", "5000000000");
    AssetBundleInfo read(dic);
    EXPECT_EQ(read.id, "ui");
    EXPECT_EQ(read.md5, "");
    EXPECT_EQ(read.size, 5000000000LL);
    EXPECT_EQ(read.version, 7u);
    EXPECT_EQ(read.lineInfo(), "{{id = ui},{md5 = },{size = 5000000000},{version = 7}}");

    // A value that is present but unusable reads as 0, not as the default of 1, and a negative
    // version does not wrap round to a huge unsigned one.
    dic.Set("size", "big");
    dic.Set("version", "-1");
    AssetBundleInfo bad(dic);
    EXPECT_EQ(bad.size, 0);
    EXPECT_EQ(bad.version, 0u);
}

TEST_F(CheakAssetBundleVersionTest, UnloadHelperOnlyRemembersItself) {
    auto* helper = engine::GameObject::Create("u")->AddComponent<AutoAssetBundelUnload>();
    // Instance is already set when AddComponent returns, before the first step.
    EXPECT_EQ(AutoAssetBundelUnload::Instance.get(), helper);
    Step();
    EXPECT_TRUE(AutoAssetBundelUnload::TmpAssetBundle.empty());
}

}  // namespace
