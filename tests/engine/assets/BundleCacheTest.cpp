/*
 * Tests the cache that downloads, verifies and stores asset bundles, using a local HTTP server and
 * a cache root in a temporary folder. Serve publishes an archive and returns a request whose MD5
 * matches it, and Run submits a request and steps the engine until its completion arrives. The
 * server's request count is the evidence for whether an answer came from disk or over the network.
 * The last tests look at cancelling a request and at waiting for one inside a coroutine, where
 * destroying the owner must withdraw it.
 */
#include "engine/assets/BundleCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/crypto/Crypto.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TestHttpServer.h"

namespace engine {
namespace {

using engine_test::TestFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Equal arguments give equal bytes, because builds are reproducible. The tests rely on this when
// they compute a digest or compare a cached file with a bundle built afresh.
std::string Bundle(const std::string& name, const std::string& text) {
    std::optional<std::string> bytes = AssetBundleBuilder(name).Add("t.txt", text).ToBytes();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::string());
}

class BundleCacheTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(server.Started());
        // The root is static, but the folder belongs to the fixture object, which GoogleTest
        // creates anew for each test, so cached files do not carry over.
        BundleCache::SetRoot(dir.path() + "/cache");
    }
    void TearDown() override {
        // Clears the static root so that code running after this test does not use its folder.
        BundleCache::SetRoot("");
        EngineFixture::TearDown();
    }

    // Serves `bytes` at /<name> and returns the request for it.
    BundleRequest Serve(const std::string& name, const std::string& bytes,
                        std::uint32_t version = 1) {
        // The version is not part of the address, so serving a name again replaces what the same
        // URL answers. Tests use this to publish a newer version.
        server.ServeText("/" + name, bytes, 200, "application/zip");
        BundleRequest r;
        r.url = server.Url("/" + name);
        r.name = name;
        r.version = version;
        // The digest covers the whole archive as served, so a request is valid unless a test
        // changes it afterwards.
        r.md5 = Md5Hex(bytes);
        r.timeoutSeconds = 10;
        return r;
    }

    // Runs one request to its completion.
    BundleResult Run(BundleRequest request) {
        std::optional<BundleResult> result;
        // The completion is delivered while the engine steps, never from within Request, so
        // `result` must still be empty right after the call. If no completion comes, the failure
        // is recorded and a default result is returned.
        BundleCache::Request(std::move(request), [&](const BundleResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "completions never run inline";
        EXPECT_TRUE(StepUntilReal([&] { return result.has_value(); }));
        return result.value_or(BundleResult{});
    }

    TestFolder dir;
    TestHttpServer server;
};

TEST_F(BundleCacheTest, DownloadIsVerifiedCachedAndThenServedWithoutNetwork) {
    BundleRequest request = Serve("ui", Bundle("ui", "v1"));
    EXPECT_FALSE(BundleCache::IsCached("ui", 1));

    BundleResult first = Run(request);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(first.bundle->LoadText("t.txt"), "v1");
    EXPECT_TRUE(BundleCache::IsCached("ui", 1));
    EXPECT_EQ(server.RequestCount(), 1u);

    // An upper-case listing of the same digest matches too.
    for (char& c : request.md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The same request once more: the server's count staying at 1 shows that the bundle came from
    // disk.
    BundleResult second = Run(request);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.bundle->LoadText("t.txt"), "v1");
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(BundleCache::Pending(), 0u);
}

// A request's allowance: a download past it is refused and not kept; a cached bundle past it
// is refused without a new download and stays cached for a run with room for it.
TEST_F(BundleCacheTest, BundlePastTheRequestsAllowanceIsRefusedWithoutADownloadAgain) {
    const std::string bytes = Bundle("big", std::string(5000, 'x'));
    BundleRequest tight = Serve("big", bytes);
    // The single entry holds 5000 bytes, so it cannot fit an allowance of 1000.
    tight.maxBytes = 1000;
    BundleResult refused = Run(tight);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.overBudget);
    EXPECT_THAT(refused.error, HasSubstr("bytes allowed"));
    EXPECT_FALSE(BundleCache::IsCached("big", 1));

    // The same bytes, name and version as `tight`, so both requests mean the same cached file and
    // differ only in their allowance.
    BundleRequest ample = Serve("big", bytes);
    ASSERT_TRUE(Run(ample).ok);
    ASSERT_TRUE(BundleCache::IsCached("big", 1));
    // The refused attempt also reached the server, so later checks compare with this count instead
    // of a fixed number.
    const size_t downloads = server.RequestCount();

    BundleResult cachedRefused = Run(tight);
    EXPECT_FALSE(cachedRefused.ok);
    EXPECT_TRUE(cachedRefused.overBudget);
    EXPECT_EQ(server.RequestCount(), downloads) << "no download for a bundle that cannot fit";
    EXPECT_TRUE(BundleCache::IsCached("big", 1));
    BundleResult again = Run(ample);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.fromCache);
}

TEST_F(BundleCacheTest, NewVersionIsDownloadedAndReplacesTheOlderOnes) {
    ASSERT_TRUE(Run(Serve("ui", Bundle("ui", "v2"), 2)).ok);
    BundleResult r = Run(Serve("ui", Bundle("ui", "v3"), 3));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bundle->LoadText("t.txt"), "v3");
    // Storing version 3 removes version 2, leaving one version on disk.
    EXPECT_THAT(BundleCache::CachedVersions("ui"), ElementsAre(3u));
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(BundleCacheTest, MismatchedDownloadIsRefusedNotCachedAndFetchedAgain) {
    BundleRequest request = Serve("ui", Bundle("ui", "tampered"));
    // Both archives are well formed; only the digest is wrong, so the refusal has to come from the
    // MD5 check and not from opening the bundle.
    request.md5 = Md5Hex(Bundle("ui", "what the list promised"));
    BundleResult r = Run(request);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bundle, nullptr);
    EXPECT_THAT(r.error, HasSubstr("MD5 mismatch"));
    EXPECT_FALSE(BundleCache::IsCached("ui", 1));
    EXPECT_TRUE(BundleCache::CachedVersions("ui").empty());

    // A refused download is not remembered as an answer, so the same request goes to the server
    // again and the count reaches 2.
    BundleResult again = Run(request);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(server.RequestCount(), 2u);
    // Nothing of the refused downloads is left behind.
    EXPECT_TRUE(fs::is_empty(fs::path(BundleCache::PathOf("ui", 1)).parent_path()));
}

TEST_F(BundleCacheTest, DownloadThatIsNoBundleIsRefusedEvenWhenItsDigestMatches) {
    // Serve computes the digest from this page, so the MD5 check passes and the bytes are refused
    // only when they are opened as an archive.
    BundleResult r = Run(Serve("ui", "<html>maintenance</html>"));
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("not a zip archive"));
    EXPECT_FALSE(BundleCache::IsCached("ui", 1));
}

TEST_F(BundleCacheTest, DamagedCachedFileIsDroppedAndDownloadedAgain) {
    BundleRequest request = Serve("ui", Bundle("ui", "good"));
    ASSERT_TRUE(Run(request).ok);
    // Overwrites the cached file directly, following the cache's layout of root, bundle folder and
    // "<version>.bundle".
    dir.Put("cache/ui/1.bundle", "garbage on disk");

    BundleResult r = Run(request);
    ASSERT_TRUE(r.ok) << r.error;
    // The bad file counts as a miss: the bundle is downloaded again and the file on disk ends up
    // with the right bytes.
    EXPECT_FALSE(r.fromCache);
    EXPECT_TRUE(Logged("does not match its MD5"));
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(TestFolder::Slurp(BundleCache::PathOf("ui", 1)), Bundle("ui", "good"));
}

TEST_F(BundleCacheTest, FailedRequestsEndWithTheirCause) {
    // `network` tells whether the request reaches this server. `make` is a function so that each
    // request is prepared just before it runs.
    struct Case {
        const char* label;
        std::function<BundleRequest()> make;
        const char* cause;
        bool network;
    };
    // An unknown path is answered with 404, so it counts as one request. A port without a listener
    // fails without touching this server, and the remaining cases are refused before any download
    // starts.
    const Case cases[] = {
        {"notFound",
         [&] {
             BundleRequest r = Serve("gone", Bundle("gone", "x"));
             r.url = server.Url("/nowhere");
             return r;
         },
         "HTTP 404", true},
        {"refused",
         [&] {
             BundleRequest r = Serve("off", Bundle("off", "x"));
             r.url = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/off";
             return r;
         },
         "download failed", false},
        {"noMd5",
         [&] {
             BundleRequest r = Serve("m", Bundle("m", "x"));
             r.md5.clear();
             return r;
         },
         "no usable MD5", false},
        {"badMd5",
         [&] {
             BundleRequest r = Serve("m", Bundle("m", "x"));
             r.md5 = "not-a-digest";
             return r;
         },
         "no usable MD5", false},
        {"noAddress",
         [&] {
             BundleRequest r = Serve("n", Bundle("n", "x"));
             r.url.clear();
             return r;
         },
         "not cached and has no address", false},
        {"noName",
         [&] {
             BundleRequest r = Serve("z", Bundle("z", "x"));
             r.name.clear();
             return r;
         },
         "refused bundle name", false},
    };
    for (const Case& c : cases) {
        // One server handles all cases, so each is judged by how far the count moved during its
        // own run.
        const size_t before = server.RequestCount();
        BundleResult r = Run(c.make());
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.bundle, nullptr) << c.label;
        EXPECT_THAT(r.error, HasSubstr(c.cause)) << c.label;
        EXPECT_EQ(server.RequestCount() - before, c.network ? 1u : 0u) << c.label;
    }
}

TEST_F(BundleCacheTest, HangingServerEndsWithTheTimeOut) {
    BundleRequest r = Serve("slow", Bundle("slow", "x"));
    // Replaces the normal answer that Serve set up for this path. The short limit below then ends
    // the request instead of the ten seconds Serve gives it.
    server.ServeNeverAnswering("/slow");
    r.timeoutSeconds = 0.3;
    BundleResult result = Run(r);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("timed out"));
    EXPECT_FALSE(BundleCache::IsCached("slow", 1));
}

TEST_F(BundleCacheTest, HostileNamesStayInsideTheCacheFolder) {
    struct Case {
        const char* name;
        const char* folder;
    };
    // Slashes, backslashes, percent signs and bytes outside ASCII become %XX, so "a/b" turns into
    // "a%2Fb". A leading dot is escaped too, which makes ".." into "%2E.", while the dot in
    // "ui.main" stays. Escaping "%" itself keeps a name that already contains "%2F" apart from one
    // with a slash.
    const Case cases[] = {{"ui", "ui"},       {"ui.main", "ui.main"},       {"..", "%2E."},
                          {".", "%2E"},       {"../../x", "%2E.%2F..%2Fx"}, {"a/b", "a%2Fb"},
                          {"100%", "100%25"}, {"/etc", "%2Fetc"},           {"a\\b", "a%5Cb"},
                          {"名", "%E5%90%8D"}};
    for (const Case& c : cases) {
        EXPECT_EQ(BundleCache::FolderName(c.name), c.folder) << c.name;
        const fs::path file(BundleCache::PathOf(c.name, 7));
        // Two steps up from the file must be the root itself, so each name yields exactly one
        // folder directly below it.
        EXPECT_EQ(file.parent_path().parent_path(), fs::path(BundleCache::Root())) << c.name;
        EXPECT_EQ(file.filename(), "7.bundle");
    }

    BundleRequest request = Serve("evil", Bundle("evil", "x"));
    // Only the bundle's name is changed; the address still points at the archive that was served
    // as "evil".
    request.name = "../../outside";
    BundleResult r = Run(request);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(fs::exists(BundleCache::Root() + "/%2E.%2F..%2Foutside/1.bundle"));
    EXPECT_FALSE(fs::exists(dir.path() + "/outside"));
    // Remove takes the raw name and has to reach the same escaped folder that the download
    // created.
    EXPECT_TRUE(BundleCache::Remove("../../outside"));
    EXPECT_FALSE(BundleCache::IsCached("../../outside", 1));
}

TEST_F(BundleCacheTest, CancelledRequestNeverCompletes) {
    BundleRequest request = Serve("ui", Bundle("ui", "x"));
    bool called = false;
    std::uint64_t id = BundleCache::Request(request, [&](const BundleResult&) { called = true; });
    BundleCache::Cancel(id);
    // Steps well past the cancellation, to give a completion that was still on its way the chance
    // to show up.
    Step(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(BundleCache::Pending(), 0u);

    // A cache hit waiting for its delivery is cancelled the same way.
    ASSERT_TRUE(Run(request).ok);
    id = BundleCache::Request(request, [&](const BundleResult&) { called = true; });
    BundleCache::Cancel(id);
    Step(3);
    EXPECT_FALSE(called);
}

struct Loader : Component {
    std::optional<BundleResult> result;
    // The request is taken by value, so it lives in the coroutine's frame while the routine is
    // suspended. `result` stays empty until the awaited operation has finished.
    Routine Fetch(BundleRequest request) { result = co_await BundleOperation(std::move(request)); }
};

TEST_F(BundleCacheTest, RoutineWaitsForTheBundle) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->StartCoroutine(loader->Fetch(Serve("ui", Bundle("ui", "routine"))));
    ASSERT_TRUE(StepUntilReal([&] { return loader->result.has_value(); }));
    ASSERT_TRUE(loader->result->ok) << loader->result->error;
    EXPECT_EQ(loader->result->bundle->LoadText("t.txt"), "routine");
}

TEST_F(BundleCacheTest, DestroyingTheRoutineOwnerCancelsTheDownload) {
    BundleRequest r = Serve("slow", Bundle("slow", "x"));
    server.ServeNeverAnswering("/slow");
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->StartCoroutine(loader->Fetch(r));
    // Lets the routine run up to its co_await, so that the request is really pending before the
    // owner is destroyed.
    Step(2);
    EXPECT_EQ(BundleCache::Pending(), 1u);
    // Destroying the object ends its routine, and that must withdraw the request at once, without
    // another step. `loader` is gone after this line and must not be used.
    Object::DestroyImmediate(loader->gameObject());
    EXPECT_EQ(BundleCache::Pending(), 0u);
}

}  // namespace
}  // namespace engine
