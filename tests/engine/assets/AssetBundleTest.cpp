/*
 * Exercises the bundle builder and the bundle reader against each other, in memory, on disk and
 * through the streaming folder. Well-formed archives come from AssetBundleBuilder by way of
 * BuildBytes, while archives that the builder would reject are put together by RawZip. The
 * malformed ones run through one parameterized test that expects a null bundle and an error naming
 * both the bundle's label and the cause. The size allowance and the entry name rules have
 * table-driven tests of their own.
 */
#include "engine/assets/AssetBundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Paths.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::TestFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A failed build is recorded as a test failure with the builder's error and yields an empty
// string, so the calling test carries on with plain bytes instead of reading an empty optional.
std::string BuildBytes(const AssetBundleBuilder& builder) {
    std::string error;
    std::optional<std::string> bytes = builder.ToBytes(&error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or(std::string());
}

// A zip written entry by entry with libzip itself, for archives the builder refuses to make.
// Entries are stored uncompressed so their bytes can be found and damaged.
std::string RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t ze;
    zip_error_init(&ze);
    // The source starts without data. ZIP_TRUNCATE makes libzip begin a new archive on it, and
    // zip_close writes the finished archive back into this same buffer.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    EXPECT_NE(archive, nullptr);
    // Closing the archive releases its reference to the source. The extra reference taken here
    // keeps the buffer alive so it can be read afterwards, and zip_source_free below gives it
    // back.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves ownership with the caller: libzip reads these bytes only when the
        // archive is closed, so `entries` must stay unchanged until zip_close has returned.
        zip_source_t* s = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << name;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_source_open(buffer);
    // The position at the end of the source is the archive's length, which sizes the string before
    // the source is rewound and read in one go.
    zip_source_seek(buffer, 0, SEEK_END);
    std::string out(static_cast<size_t>(zip_source_tell(buffer)), '\0');
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&ze);
    return out;
}

// A valid manifest, so that a case using it can fail only for its other entry.
const std::string kManifest = R"({"name": "raw", "dependencies": []})";

TEST(AssetBundleTest, BuiltBundleReadsBackEntriesNameAndDependencies) {
    // The length is given because the data holds zero bytes; built from the pointer alone, the
    // string would end before its first byte.
    const std::string binary("\x00\x01\xff\x00zz", 6);
    AssetBundleBuilder builder("ui");
    builder.AddDependency("common").AddDependency("fonts");
    // texts/hello.txt is added twice: the later bytes win and the name is listed once, so three
    // names are expected from four calls.
    builder.Add("AbIndex/TextAssetUi.json", R"({"ids": ["a"]})")
        .Add("texts/hello.txt", "\xEF\xBB\xBFhello")
        .Add("sounds/beep.wav", binary)
        .Add("texts/hello.txt", "\xEF\xBB\xBFhello again");

    std::string error;
    auto bundle = AssetBundle::LoadFromMemory(BuildBytes(builder), "ui.zip", &error);
    ASSERT_NE(bundle, nullptr) << error;
    EXPECT_EQ(bundle->name(), "ui");
    EXPECT_THAT(bundle->dependencies(), ElementsAre("common", "fonts"));
    EXPECT_THAT(bundle->GetAllAssetNames(),
                ElementsAre("AbIndex/TextAssetUi.json", "sounds/beep.wav", "texts/hello.txt"));
    // The manifest travels inside the archive but is not offered as an asset.
    EXPECT_FALSE(bundle->Contains(AssetBundle::kManifestEntry));
    // LoadText drops the leading UTF-8 mark, LoadBytes returns the entry exactly as it was added.
    EXPECT_EQ(bundle->LoadText("texts/hello.txt"), "hello again");
    EXPECT_EQ(bundle->LoadBytes("texts/hello.txt"), "\xEF\xBB\xBFhello again");
    EXPECT_EQ(bundle->LoadBytes("sounds/beep.wav"), binary);
    EXPECT_EQ(bundle->LoadBytes("missing.txt"), std::nullopt);
    EXPECT_EQ(bundle->LoadText("missing.txt"), std::nullopt);
}

TEST(AssetBundleTest, SameContentGivesTheSameBytes) {
    const std::string bytes = BuildBytes(AssetBundleBuilder("ui").Add("a.txt", "same"));
    // Entry times are fixed rather than the build time, which would change the digest.
    zip_error_t ze;
    zip_error_init(&ze);
    // The source refers to `bytes` without copying it, so the string has to outlive the archive
    // opened on it.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &ze);
    ASSERT_NE(archive, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(archive, "a.txt", 0, &st), 0);
    EXPECT_EQ(st.mtime, 946684800);
    // Closes the archive without writing anything and releases the source with it.
    zip_discard(archive);
    zip_error_fini(&ze);
    // A second, separate build must match byte for byte. The build with other text must differ,
    // which shows that the comparison can tell contents apart.
    EXPECT_EQ(BuildBytes(AssetBundleBuilder("ui").Add("a.txt", "same")), bytes);
    EXPECT_NE(BuildBytes(AssetBundleBuilder("ui").Add("a.txt", "other")), bytes);
}

TEST(AssetBundleTest, FileBundleStaysUsableAfterItsFileIsReplaced) {
    TestFolder dir;
    const std::string path = dir / "b1";
    ASSERT_TRUE(AssetBundleBuilder("b1").Add("x.txt", "first").WriteFile(path));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(AssetBundleBuilder("b1").Add("x.txt", "second").WriteFile(path));
    // The loaded bundle keeps answering with the content it was opened on, while a new load from
    // the same path has to see the replacement.
    EXPECT_EQ(bundle->LoadText("x.txt"), "first");
    EXPECT_EQ(AssetBundle::LoadFromFile(path)->LoadText("x.txt"), "second");
}

TEST(AssetBundleTest, ManifestWithoutNameTakesTheFileName) {
    TestFolder dir;
    // An empty JSON object is a valid manifest: the name falls back to the file's name, here
    // "shop", and the dependency list is empty.
    const std::string path = dir.Put("shop", RawZip({{"manifest.json", "{}"}, {"a", "1"}}));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "shop");
    EXPECT_TRUE(bundle->dependencies().empty());
}

TEST(AssetBundleTest, StreamingBundlesLoadFromTheStreamingFolder) {
    TestFolder dir;
    Paths::SetAssetsDir(dir.path());
    dir.Put("streaming/AB/base", BuildBytes(AssetBundleBuilder("base").Add("t.txt", "s")));
    auto bundle = AssetBundle::LoadFromStreaming("AB/base");
    std::string error;
    // This path leads back to the bundle that was just loaded, so the null result comes from
    // refusing ".." and not from a missing file.
    EXPECT_EQ(AssetBundle::LoadFromStreaming("../streaming/AB/base", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("refused"));
    // The folder setting is static. It is reset before the ASSERT below, because a failing ASSERT
    // leaves the test at once and later tests would inherit this folder.
    Paths::SetAssetsDir("");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadText("t.txt"), "s");
}

// `label` becomes part of the test's name, so it has to be made of letters and digits. `cause` is
// a piece of text that the error must contain.
struct BadBundle {
    const char* label;
    std::string bytes;
    const char* cause;
};

// The payload is stored uncompressed, so it can be found literally. Changing its fourth byte turns
// "PAYLOAD" into "PAYXOAD", which leaves the archive's structure and sizes intact but no longer
// fits the entry's stored checksum.
std::string Damaged() {
    std::string zip = RawZip({{"manifest.json", kManifest}, {"data.txt", "PAYLOAD-PAYLOAD"}});
    size_t at = zip.find("PAYLOAD-PAYLOAD");
    EXPECT_NE(at, std::string::npos);
    zip[at + 3] = 'X';
    return zip;
}

// A zip's directory sits at its end, so cutting off the second half leaves data that cannot be
// opened as an archive at all.
std::string Truncated() {
    std::string zip = BuildBytes(AssetBundleBuilder("t").Add("a.txt", std::string(4000, 'a')));
    return zip.substr(0, zip.size() / 2);
}

class AssetBundleRefuses : public ::testing::TestWithParam<BadBundle> {};

TEST_P(AssetBundleRefuses, WithTheCause) {
    const BadBundle& c = GetParam();
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes, "bad", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("AssetBundle 'bad'"));
    EXPECT_THAT(error, HasSubstr(c.cause));
}

// The cases go from data that is no archive, through faulty manifests, to faulty entry names. Each
// carries a single fault, so the expected cause is unambiguous.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetBundleRefuses,
    ::testing::Values(
        BadBundle{"empty", "", "empty data"},
        BadBundle{"text", "this is not an archive at all", "not a zip archive"},
        BadBundle{"truncated", Truncated(), "not a zip archive"},
        BadBundle{"damaged", Damaged(), "damaged"},
        BadBundle{"noManifest", RawZip({{"a.txt", "1"}}), "no manifest.json"},
        BadBundle{"manifestNotJson", RawZip({{"manifest.json", "{oops"}}), "not a JSON object"},
        BadBundle{"nameNotText", RawZip({{"manifest.json", R"({"name": 5})"}}), "\"name\""},
        BadBundle{"depsNotList", RawZip({{"manifest.json", R"({"dependencies": "a"})"}}),
                  "not a list"},
        BadBundle{"depsNotNames", RawZip({{"manifest.json", R"({"dependencies": ["a", 1]})"}}),
                  "other than a name"},
        BadBundle{"climbsOut", RawZip({{"manifest.json", kManifest}, {"../evil.txt", "x"}}),
                  "refused entry name '../evil.txt'"},
        BadBundle{"absolute", RawZip({{"manifest.json", kManifest}, {"/etc/evil", "x"}}),
                  "refused entry name"}),
    [](const auto& test) { return std::string(test.param.label); });

// The allowance is checked on the listed sizes before an entry unpacks; a bundle that fits
// exactly loads, one byte less refuses it and says the allowance was the cause.
TEST(AssetBundleTest, BundlePastItsAllowanceIsRefusedAndSaysWhy) {
    const std::string bytes = BuildBytes(AssetBundleBuilder("big")
                                             .Add("a.txt", std::string(4000, 'a'))
                                             .Add("b.txt", std::string(3000, 'b')));
    std::shared_ptr<AssetBundle> whole = AssetBundle::LoadFromMemory(bytes, "big");
    ASSERT_NE(whole, nullptr);
    const std::uint64_t size = whole->ByteSize();
    // The two entries hold 4000 + 3000 = 7000 bytes, so ByteSize has to count more than their
    // content. Taking the limit from ByteSize keeps the exact and one-short cases right if that
    // extra part changes.
    ASSERT_GT(size, 7000u);

    struct Case {
        const char* label;
        std::uint64_t maxBytes;
        bool loads;
    };
    for (const Case c : {Case{"exact", size, true}, Case{"oneShort", size - 1, false},
                         Case{"small", 100, false}, Case{"none", 0, false}}) {
        std::string error;
        bool over = !c.loads;  // must be overwritten either way
        std::shared_ptr<AssetBundle> b =
            AssetBundle::LoadFromMemory(bytes, "big", &error, c.maxBytes, &over);
        EXPECT_EQ(b != nullptr, c.loads) << c.label;
        EXPECT_EQ(over, !c.loads) << c.label;
        if (!c.loads) {
            EXPECT_THAT(error, HasSubstr("bytes allowed")) << c.label;
        }
    }
    // A bundle refused for its own kind of fault does not blame the allowance.
    bool over = true;
    // The allowance of 1 << 20 bytes is far more than this small archive needs, so only the damage
    // can refuse it. `over` starts true to show that it gets cleared.
    EXPECT_EQ(AssetBundle::LoadFromMemory(Damaged(), "bad", nullptr, 1 << 20, &over), nullptr);
    EXPECT_FALSE(over);
}

TEST(AssetBundleTest, MissingFileIsReportedNotThrown) {
    TestFolder dir;
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromFile(dir / "nothing", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("no such file"));
}

TEST(AssetBundleTest, BuilderRefusesNamesTheReaderWouldRefuse) {
    for (const char* name : {"../x", "/abs", "a//b", "manifest.json", "a\\b", ""}) {
        std::string error;
        // Add does not report a bad name itself; the chain goes on and the refusal comes out of
        // ToBytes. "manifest.json" is refused because that entry is the bundle's own manifest.
        EXPECT_EQ(AssetBundleBuilder("n").Add(name, "1").ToBytes(&error), std::nullopt) << name;
        EXPECT_THAT(error, HasSubstr("refused entry name")) << name;
    }
}

TEST(AssetBundleTest, SafeEntryNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    // A safe name has no empty component, so no leading, trailing or doubled slash, and no
    // component that is "." or "..". Backslashes and the tab character are refused as well.
    // ".hidden" passes because a dot may begin a longer component.
    const Case cases[] = {{"a.txt", true},     {"AbIndex/x.json", true},
                          {"a/b/c", true},     {".hidden", true},
                          {"", false},         {"/a", false},
                          {"a/", false},       {"a//b", false},
                          {"..", false},       {"a/../b", false},
                          {"./a", false},      {"a\\b", false},
                          {"tab\there", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSafeBundleEntryName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace engine
