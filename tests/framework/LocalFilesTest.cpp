// Text files, folder listings, folders, digests and path texts of both utility classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Paths.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using FileResult = CommonFunction::FileResult;

// The UTF-8 byte-order mark. The saver puts it in front of the text and the line readers drop it
// there.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Fixed start of the message in each Md5FileError checked here; the cause follows it.
constexpr std::string_view kMd5Prefix = "md5file(FileStream fs) fail, error:";
// The MD5 digest of no bytes at all, expected for an empty file and for a stream already at its
// end.
constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// Adds nothing to Component; it is there because a coroutine is started on a component.
class RoutineHost : public engine::Component {};

// A fresh data folder inside a fresh temporary folder per test.
class LocalFiles : public testing_support::EngineFixture {
  protected:
    // The base fixture is set up first. The data folder lies one level inside the temporary
    // folder, so a test can look beside it for files that landed outside.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(tmp_.path().empty());
        dataDir_ = tmp_ / "data";
        fs::create_directories(dataDir_);
        engine::Paths::SetDataDir(dataDir_);
    }
    void TearDown() override {
        // The data folder is a setting of the engine, not of this object, so it is taken back here
        // before the base fixture goes down, the reverse of the order in SetUp.
        engine::Paths::SetDataDir("");
        EngineFixture::TearDown();
    }

    // Put writes below the temporary folder and PutData below the data folder. Both return the
    // full path, which the path-based readers take, while the "/name" readers start from the data
    // folder.
    std::string Put(const std::string& name, const std::string& bytes) const {
        return tmp_.Put(name, bytes);
    }
    std::string PutData(const std::string& name, const std::string& bytes) const {
        return tmp_.Put("data/" + name, bytes);
    }
    std::string At(const std::string& name) const { return tmp_ / name; }
    static std::string Slurp(const std::string& file) {
        return engine_test::TestFolder::Slurp(file);
    }

    // Runs the asynchronous line reader to its callback; nullopt when it never called back.
    // `calledAtOnce_` tells whether the callback ran before StartCoroutine returned.
    std::optional<Lines> LoadAsync(const std::string& itemName) {
        // The reader is a coroutine, so it needs a component on a game object to run on.
        engine::GameObject* go = engine::GameObject::Create("reader");
        auto* host = go->AddComponent<RoutineHost>();
        // The callback writes here through a reference. An empty list from the reader and no call
        // at all stay distinct: the first gives Lines{}, the second nullopt.
        std::optional<Lines> got;
        host->StartCoroutine(CommonFunction::IEnumeratorLoadTxtFormEngine(
            itemName, CommonFunction::ListDelegate([&got](const Lines& lines) { got = lines; })));
        // This must be taken before StepUntil, which lets the coroutine go on; afterwards an early
        // callback could not be told from a later one.
        calledAtOnce_ = got.has_value();
        // Stepping ends as soon as the callback has run, or at the limit of 120, so a reader that
        // never calls back fails the test instead of hanging it.
        StepUntil([&] { return got.has_value(); }, 120);
        return got;
    }

    bool calledAtOnce_ = false;
    engine_test::TestFolder tmp_;
    std::string dataDir_;
};

// ---------------------------------------------------------------------------- text files

TEST_F(LocalFiles, SavedLineFilesHaveTheMarkAndCrLfWithoutFinalLineEnd) {
    struct Case {
        Lines content;
        std::string bytes;  // after the byte-order mark
        Lines readBack;
    };
    // CRLF stands between lines only: {"a", "b"} becomes a, CRLF, b. One line therefore has no
    // line end, and an empty list gives a file with nothing but the mark.
    const Case cases[] = {
        {{"a", "b"}, "a\r\nb", {"a", "b"}},
        {{}, "", {}},
        {{"one"}, "one", {"one"}},
        {{"", ""}, "\r\n", {""}},  // the last empty line has no line end to carry it
        {{"中文", "x y"}, "中文\r\nx y", {"中文", "x y"}},
    };
    for (const Case& c : cases) {
        const FileResult saved =
            CommonFunction::Static_SaveTxtFormEngine("/LocalAssetBundleVersion.txt", c.content);
        ASSERT_TRUE(saved.ok) << saved.error;
        // Compared as raw bytes, since the readers drop the mark and accept several line ends and
        // so would hide a change in either.
        EXPECT_EQ(Slurp(dataDir_ + "/LocalAssetBundleVersion.txt"), std::string(kBom) + c.bytes);
        EXPECT_EQ(CommonFunction::Static_ReadTxtFormEngine("/LocalAssetBundleVersion.txt"),
                  c.readBack);
        // Both utility classes must read the same file alike.
        EXPECT_EQ(Commonfun::Static_ReadTxtFormEngine("/LocalAssetBundleVersion.txt"), c.readBack);
    }
}

TEST_F(LocalFiles, LineReadersAcceptEveryLineEndAndSkipTheMark) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // LF, CRLF and a lone CR each end a line, and CRLF counts once. In "a\r\n\rb\n" the CRLF ends
    // "a", the CR ends an empty line and the LF ends "b". A final line end adds no further line,
    // so "\n" is one empty line while an empty file has none.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\rb\n", {"a", "", "b"}},
        {std::string(kBom) + "a\nb", {"a", "b"}},
        {"", {}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"x\xEF\xBB\xBFy", {"x\xEF\xBB\xBFy"}},  // only a leading mark is dropped
    };
    for (const Case& c : cases) {
        // Put in the data folder so that the item name "/lines.txt" and the full path reach the
        // same file.
        const std::string file = PutData("lines.txt", c.bytes);
        // Starts as a failure so that ok below proves the reader filled it in.
        FileResult outcome{false, "untouched"};
        EXPECT_EQ(CommonFunction::Static_ReadTxtFormEngine("/lines.txt", &outcome), c.lines);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(CommonFunction::Static_LoadTxtFromList(file), c.lines);
        EXPECT_EQ(Commonfun::Static_LoadTxtFromList(file), c.lines);
    }
}

TEST_F(LocalFiles, MissingFilesReadEmptyAndUnreadableOnesReportTheError) {
    FileResult outcome{false, "untouched"};
    // A missing file is an ordinary case: no lines and a good result. Callers cannot tell it from
    // an empty file by the outcome.
    EXPECT_TRUE(CommonFunction::Static_ReadTxtFormEngine("/missing.txt", &outcome).empty());
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(CommonFunction::Static_LoadTxtFromList(At("missing.txt"), &outcome).empty());
    EXPECT_TRUE(outcome.ok);

    // A folder where the file should be cannot be read: empty list, error result, log line.
    fs::create_directories(dataDir_ + "/folder.txt");
    EXPECT_TRUE(CommonFunction::Static_ReadTxtFormEngine("/folder.txt", &outcome).empty());
    EXPECT_FALSE(outcome.ok);
    // The message names the path that could not be read, as does the log line checked further
    // down.
    EXPECT_NE(outcome.error.find("folder.txt"), std::string::npos);
    EXPECT_TRUE(CommonFunction::Static_LoadTxtFromList(dataDir_ + "/folder.txt", &outcome).empty());
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(Logged("folder.txt"));

    // Saving over a folder fails through the result, and the folder is still there afterwards.
    const FileResult saved = CommonFunction::Static_SaveTxtFormEngine("/folder.txt", {"x"});
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(fs::is_directory(dataDir_ + "/folder.txt"));
}

TEST_F(LocalFiles, ItemNamesCannotLeaveTheDataFolder) {
    // An accepted name is "/" followed by one plain file name. Further slashes, backslashes, a NUL
    // byte and the names "." and ".." are refused. The last entry passes its length, 4, because a
    // plain literal would end at the NUL.
    const std::string refused[] = {
        "x.txt",  // no leading "/": would land beside the folder
        "",           "/",         "/.",           "/..",         "/../escape.txt",
        "/sub/x.txt", "/a\\b.txt", "//escape.txt", "/etc/passwd", std::string("/a\0b", 4),
    };
    for (const std::string& name : refused) {
        ClearLog();
        // DataItemPath makes the decision, and the save, the read and the asynchronous read below
        // must all respect it for the same name.
        EXPECT_FALSE(CommonFunction::DataItemPath(name).has_value()) << name;
        EXPECT_TRUE(Logged("refused data item name")) << name;
        EXPECT_FALSE(CommonFunction::Static_SaveTxtFormEngine(name, {"secret"}).ok) << name;
        FileResult outcome;
        EXPECT_TRUE(CommonFunction::Static_ReadTxtFormEngine(name, &outcome).empty()) << name;
        EXPECT_FALSE(outcome.ok) << name;
        // A refused name still gets its callback, with an empty list. Without the call LoadAsync
        // would return nullopt and the comparison would fail, so a caller waiting for the answer
        // is not left waiting.
        EXPECT_EQ(LoadAsync(name), Lines{}) << name;
    }
    // Nothing was written anywhere: the data folder and its parent hold only what they held.
    EXPECT_TRUE(fs::is_empty(dataDir_));
    EXPECT_FALSE(fs::exists(At("escape.txt")));
    // This is "datax.txt" next to the data folder, where "x.txt" would land if it were simply
    // appended to the folder's path.
    EXPECT_FALSE(fs::exists(At("data") + "x.txt"));

    // Dots are refused only when they make up the whole name; "/..x" and "/x..txt" are plain file
    // names. The path is the data folder with the name appended unchanged.
    const std::string accepted[] = {"/LocalAssetBundleVersion.txt", "/..x", "/x..txt", "/中文.txt"};
    for (const std::string& name : accepted) {
        EXPECT_EQ(CommonFunction::DataItemPath(name), dataDir_ + name) << name;
        EXPECT_EQ(Commonfun::DataItemPath(name), dataDir_ + name) << name;
    }
}

TEST_F(LocalFiles, AsynchronousReaderSplitsAtCrLfOnly) {
    struct Case {
        std::optional<std::string> bytes;  // nullopt: no file
        Lines lines;
    };
    // A split at CRLF keeps what follows the last one, so "a\r\nb\r\n" gives a third, empty line,
    // unlike the line readers above. Two CRLFs give three empty lines. Lone LF and CR stay inside
    // the text. An empty file gives no lines, not one empty line.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a\nb\rc"}},
        {"\r\n\r\n", {"", "", ""}},
        {std::string(kBom) + "a\r\nb", {"a", "b"}},
        {"", {}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Removes the file of the case before. The nullopt case comes last and would otherwise
        // read the earlier file.
        fs::remove(dataDir_ + "/async.txt", ec);
        if (c.bytes) PutData("async.txt", *c.bytes);
        EXPECT_EQ(LoadAsync("/async.txt"), c.lines) << (c.bytes ? *c.bytes : "<no file>");
        EXPECT_FALSE(calledAtOnce_) << "the file was read before any frame ran";
    }
    // The file written by the saver reads back through the asynchronous reader too.
    ASSERT_TRUE(CommonFunction::Static_SaveTxtFormEngine("/saved.txt", {"x", "", "y"}).ok);
    // The round trip is exact because the saver writes no final line end: x, CRLF, CRLF, y splits
    // into three lines.
    EXPECT_EQ(LoadAsync("/saved.txt"), (Lines{"x", "", "y"}));
}

TEST_F(LocalFiles, KeyValueLineFiles) {
    struct Case {
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Lines are taken in pairs, key then value. In the first case "alpha" comes twice and keeps
    // its first value "one", and "beta" has no line after it and gets an empty value.
    const Case cases[] = {
        {"alpha\none\nalpha\ntwo\nbeta", {{"alpha", "one"}, {"beta", ""}}},
        {"k\r\nv\r\n", {{"k", "v"}}},
        {"", {}},
        {"only", {{"only", ""}}},
    };
    for (const Case& c : cases) {
        const std::string file = Put("dic.txt", c.bytes);
        // The entry placed here must be gone afterwards: loading replaces the map's content
        // instead of adding to it.
        StringMap dic{{"stale", "entry"}};
        EXPECT_TRUE(CommonFunction::Static_LoadTxtFromDic(file, dic).ok);
        EXPECT_EQ(dic.entries(), c.entries) << c.bytes;
        StringMap twin;
        EXPECT_TRUE(Commonfun::Static_LoadTxtFromDic(file, twin).ok);
        EXPECT_EQ(twin, dic);
    }

    StringMap dic{{"stale", "entry"}};
    EXPECT_TRUE(CommonFunction::Static_LoadTxtFromDic(At("missing.txt"), dic).ok);
    // A missing file counts as success and still empties the map.
    EXPECT_TRUE(dic.empty());

    // The map printer's header is read back as the first key.
    const StringMap written{{"k1", "v1"}, {"k2", "v2"}};
    // The printer adds ".txt" to the given path, hence "table" here and "table.txt" in the load.
    ASSERT_TRUE(CommonFunction::Static_PrintTxt(At("table"), written, true, true).ok);
    ASSERT_TRUE(CommonFunction::Static_LoadTxtFromDic(At("table.txt"), dic).ok);
    // The file has five lines: header, k1, v1, k2, v2. Read in pairs they become header to k1, v1
    // to k2, and v2 to an empty value, so printed maps do not survive a round trip.
    EXPECT_EQ(dic.Keys(), (Lines{"数据长度__[2]__", "v1", "v2"}));
    EXPECT_NE(dic, written);
}

TEST_F(LocalFiles, ListPrinterCreatesTheFolderAndEndsEveryLine) {
    struct Case {
        bool older;        // CommonFunction, else Commonfun
        std::string path;  // below the temporary folder
        std::string file;  // where the text lands
    };
    // Doubled slashes, backslashes and single slashes all have to lead to the same nested folders,
    // which do not exist yet. Each case has its own top folder, so none finds one made by another.
    const Case cases[] = {
        {true, "p1//sub//out.txt", "p1/sub/out.txt"}, {true, "p2\\sub\\out.txt", "p2/sub/out.txt"},
        {true, "p3/sub/out.txt", "p3/sub/out.txt"},  // folder found by the platform's rule
        {false, "p4/sub/out.txt", "p4/sub/out.txt"},  {false, "p5\\sub\\out.txt", "p5/sub/out.txt"},
    };
    const Lines list{"a", "中", ""};
    for (const Case& c : cases) {
        const std::string path = tmp_.path() + "/" + c.path;
        const FileResult r = c.older ? CommonFunction::Static_PrintTxt(path, list)
                                     : Commonfun::Static_PrintTxt(path, list);
        ASSERT_TRUE(r.ok) << c.path << ": " << r.error;
        // LF follows each element, the last included, and there is no byte-order mark. The empty
        // third element is therefore a line end of its own.
        EXPECT_EQ(Slurp(At(c.file)), "a\n中\n\n") << c.path;
    }

    // An empty list still creates the folder and an empty file, unlike a null list below.
    EXPECT_TRUE(CommonFunction::Static_PrintTxt(At("empty//e.txt"), Lines{}).ok);
    EXPECT_TRUE(fs::is_regular_file(At("empty/e.txt")));
    EXPECT_EQ(Slurp(At("empty/e.txt")), "");

    // No list: nothing happens, not even the folder.
    EXPECT_TRUE(
        CommonFunction::Static_PrintTxt(At("none//n.txt"), static_cast<const Lines*>(nullptr)).ok);
    EXPECT_TRUE(
        Commonfun::Static_PrintTxt(At("none2/n.txt"), static_cast<const Lines*>(nullptr)).ok);
    EXPECT_FALSE(fs::exists(At("none")));
    EXPECT_FALSE(fs::exists(At("none2")));

    // A folder in the file's place is reported, not thrown.
    fs::create_directories(At("busy/out.txt"));
    // The path is occupied by a folder, so the file cannot be opened for writing; this comes back
    // as a failed result.
    EXPECT_FALSE(Commonfun::Static_PrintTxt(At("busy/out.txt"), list).ok);
}

TEST_F(LocalFiles, MapPrinterWritesHeaderAndChosenLines) {
    const StringMap dic{{"k1", "v1"}, {"k2", "v2"}};
    struct Case {
        bool keys;
        bool values;
        std::string text;
    };
    // The header gives the number of entries, not of lines: it stays 2 when both keys and values
    // are printed and when neither is. With both, each key stands directly before its value.
    const Case cases[] = {
        {true, false, "数据长度__[2]__\nk1\nk2\n"},
        {false, true, "数据长度__[2]__\nv1\nv2\n"},
        {true, true, "数据长度__[2]__\nk1\nv1\nk2\nv2\n"},
        {false, false, "数据长度__[2]__\n"},
    };
    for (const Case& c : cases) {
        // The same file is written again for each case, so the exact comparison also shows that
        // the earlier text is replaced, not appended to.
        ASSERT_TRUE(CommonFunction::Static_PrintTxt(At("map"), dic, c.keys, c.values).ok);
        EXPECT_EQ(Slurp(At("map.txt")), c.text);
        ASSERT_TRUE(Commonfun::Static_PrintTxt(At("map2"), &dic, c.keys, c.values).ok);
        EXPECT_EQ(Slurp(At("map2.txt")), c.text);
    }
    EXPECT_TRUE(CommonFunction::Static_PrintTxt(At("nomap"), static_cast<const StringMap*>(nullptr),
                                                true, true)
                    .ok);
    EXPECT_FALSE(fs::exists(At("nomap.txt")));
    // The folder must exist already.
    const FileResult r = CommonFunction::Static_PrintTxt(At("nofolder/map"), dic, true, true);
    // The map printer does not create missing folders, whereas the list printer does.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

// ---------------------------------------------------------------------------- listings

class Listings : public LocalFiles {
  protected:
    // The base SetUp comes first because At and Put need the temporary folder. The name "b.png"
    // occurs at two levels on purpose, to give a clash when names are keys, and "c.png.meta" tests
    // that only the end of a name counts as its extension.
    void SetUp() override {
        LocalFiles::SetUp();
        root_ = At("root");
        for (const char* name :
             {"root/a.txt", "root/b.png", "root/sub/c.png", "root/sub/c.png.meta",
              "root/sub/deep/b.png", "root/sub/deep/d.jpg", "root/sub/e.txt"})
            Put(name, name);
    }
    // Joins with a single slash, which is the exact form of the keys the listings produce.
    std::string R(const std::string& rel) const { return root_ + "/" + rel; }
    std::string root_;
};

TEST_F(Listings, SubfoldersFirstThenTheFolderItself) {
    // Entries of a deeper folder come before those of the folder that holds it. Within one folder
    // files and subfolders are mixed in name order, so "sub/deep" stands between "c.png.meta" and
    // "e.txt". Subfolders are listed as entries, the root is not. The sequence is checked because
    // the map keeps insertion order.
    const std::vector<std::pair<std::string, std::string>> all = {
        {R("sub/deep/b.png"), "b.png"},
        {R("sub/deep/d.jpg"), "d.jpg"},
        {R("sub/c.png"), "c.png"},
        {R("sub/c.png.meta"), "c.png.meta"},
        {R("sub/deep"), "deep"},
        {R("sub/e.txt"), "e.txt"},
        {R("a.txt"), "a.txt"},
        {R("b.png"), "b.png"},
        {R("sub"), "sub"},
    };
    StringMap dic;
    EXPECT_TRUE(CommonFunction::Static_LoadAllFile(root_, dic).ok);
    EXPECT_EQ(dic.entries(), all);
    EXPECT_EQ(Commonfun::Static_LoadAllFile(root_).entries(), all);

    // The filter keeps the order of the walk, not of the extensions given. "c.png.meta" is left
    // out because its extension is ".meta", and the folders are left out too.
    const std::vector<std::pair<std::string, std::string>> pictures = {
        {R("sub/deep/b.png"), "b.png"},
        {R("sub/deep/d.jpg"), "d.jpg"},
        {R("sub/c.png"), "c.png"},
        {R("b.png"), "b.png"},
    };
    EXPECT_EQ(CommonFunction::Static_LoadFile(root_, {".png", ".jpg"}).entries(), pictures);
    StringMap meta;
    EXPECT_TRUE(Commonfun::Static_LoadFile(root_, {".meta"}, meta).ok);
    EXPECT_EQ(meta.Keys(), Lines{R("sub/c.png.meta")});

    // A missing folder lists nothing and is no error.
    FileResult outcome{false, "untouched"};
    EXPECT_TRUE(CommonFunction::Static_LoadAllFile(At("nothing"), &outcome).empty());
    EXPECT_TRUE(outcome.ok);
}

TEST_F(Listings, AddOnlyMapsReportKeysMetTwiceAndKeepTheFirst) {
    // A key from the coming walk is put in beforehand. Unlike the key-value loader, a listing adds
    // to the map it is given and does not clear it.
    StringMap dic{{R("a.txt"), "first"}};
    const FileResult r = CommonFunction::Static_LoadAllFile(root_, dic);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(R("a.txt")), std::string::npos);
    EXPECT_TRUE(Logged("listing key already present: " + R("a.txt")));
    EXPECT_EQ(dic.GetValueOr(R("a.txt"), ""), "first");
    // The walk meets nine paths. One was there already with the value "first", so the other eight
    // were added.
    EXPECT_EQ(dic.size(), 9u);  // the walk went on after the clash
}

TEST_F(Listings, PictureListingByNameOrByPath) {
    StringMap byPath;
    // With false the full path is the key and the file name the value; with true it is the other
    // way round. Paths are unique, so this form has no clashes.
    EXPECT_TRUE(CommonFunction::Static_LoadPic(root_, byPath, false).ok);
    EXPECT_EQ(byPath.entries(), (std::vector<std::pair<std::string, std::string>>{
                                    {R("sub/deep/b.png"), "b.png"},
                                    {R("sub/deep/d.jpg"), "d.jpg"},
                                    {R("sub/c.png"), "c.png"},
                                    {R("b.png"), "b.png"},
                                }));

    // By name, the two "b.png" clash: the first one met stays and the clash is reported.
    StringMap byName;
    const FileResult r = Commonfun::Static_LoadPic(root_, byName, true);
    EXPECT_FALSE(r.ok);
    // Three entries for four pictures: "sub/deep/b.png" is met first and keeps the key, and
    // "b.png" in the root is dropped. The later keys show that the walk goes on after the clash.
    EXPECT_EQ(byName.entries(), (std::vector<std::pair<std::string, std::string>>{
                                    {"b.png", R("sub/deep/b.png")},
                                    {"d.jpg", R("sub/deep/d.jpg")},
                                    {"c.png", R("sub/c.png")},
                                }));

    StringMap none;
    // Here a missing root is an error, while Static_LoadAllFile treats it as an empty listing.
    EXPECT_FALSE(CommonFunction::Static_LoadPic(At("nothing"), none, true).ok);
    EXPECT_TRUE(Logged("no picture folder"));
}

// ---------------------------------------------------------------------------- folders and files

TEST_F(LocalFiles, CreateAndEmptyFolders) {
    // Missing parents are created along the way, and the backslash below is taken as a separator.
    EXPECT_TRUE(CommonFunction::Static_CreateFolder(At("x/y/z")).ok);
    EXPECT_TRUE(fs::is_directory(At("x/y/z")));
    EXPECT_TRUE(Commonfun::Static_CreateFolder(At("x\\w")).ok);
    EXPECT_TRUE(fs::is_directory(At("x/w")));
    Put("x/y/file.txt", "1");
    Put("x/top.txt", "2");

    // Despite its name it empties the folder, nested folders included, and keeps the folder
    // itself. A missing folder counts as success.
    EXPECT_TRUE(CommonFunction::Static_DeleteFolder(At("x")).ok);
    EXPECT_TRUE(fs::is_directory(At("x")));
    EXPECT_TRUE(fs::is_empty(At("x")));
    EXPECT_TRUE(Commonfun::Static_DeleteFolder(At("missing")).ok);

    // A file where a folder is wanted is refused.
    Put("plain", "p");
    EXPECT_FALSE(CommonFunction::Static_CreateFolder(At("plain")).ok);
}

TEST_F(LocalFiles, MoveFileCopiesOverTheTargetAndKeepsTheSource) {
    const std::string source = Put("src.txt", "new");
    Put("dst/old.txt", "old");
    struct Case {
        bool older;
        std::string target;  // as given
        std::string file;    // where it lands
    };
    // An existing target is overwritten, and missing target folders are created first, at more
    // than one level if need be.
    const Case cases[] = {
        {true, At("dst//old.txt"), At("dst/old.txt")},
        {true, At("made//here.txt"), At("made/here.txt")},
        {false, At("made2/deeper/here.txt"), At("made2/deeper/here.txt")},
    };
    for (const Case& c : cases) {
        const FileResult r = c.older ? CommonFunction::Static_MoveFile(source, c.target)
                                     : Commonfun::Static_MoveFile(source, c.target);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Slurp(c.file), "new");
        // The source must still be there with its content, and the next case needs it again.
        EXPECT_EQ(Slurp(source), "new");
    }
    // A missing source fails and leaves the old target as it was.
    Put("keep/t.txt", "kept");
    // The failure must not cost the caller the old target: "keep/t.txt" is read again below and
    // still holds "kept".
    EXPECT_FALSE(CommonFunction::Static_MoveFile(At("nosuch.txt"), At("keep//t.txt")).ok);
    EXPECT_EQ(Slurp(At("keep/t.txt")), "kept");
}

TEST_F(LocalFiles, CompareFilesByDigest) {
    const std::string a = Put("a", "same");
    const std::string b = Put("b", "same");
    const std::string c = Put("c", "other");
    // False is returned both for different files and for a failed comparison; only the outcome
    // tells them apart. It starts as a failure so that ok proves it was set.
    FileResult outcome{false, "untouched"};
    EXPECT_TRUE(CommonFunction::Static_CompareFile(a, b, &outcome));
    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(Commonfun::Static_CompareFile(a, c, &outcome));
    EXPECT_TRUE(outcome.ok);
    // The second file cannot be read, so the answer is false with a failed outcome naming that
    // file.
    EXPECT_FALSE(CommonFunction::Static_CompareFile(a, At("missing"), &outcome));
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("missing"), std::string::npos);
}

TEST_F(LocalFiles, FileTestsAndSizes) {
    const std::string file = Put("sized.bin", std::string(1234, 'x'));
    fs::create_directories(At("folder"));
    EXPECT_TRUE(Commonfun::IsFile(file));
    EXPECT_FALSE(Commonfun::IsFile(At("folder")));
    EXPECT_FALSE(Commonfun::IsFile(At("missing")));

    EXPECT_EQ(Commonfun::FileSize(file), 1234);
    FileResult outcome;
    // -1 marks a failure, for folders as well as missing files, since 0 is a valid size for an
    // empty file.
    EXPECT_EQ(Commonfun::FileSize(At("missing"), &outcome), -1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(Commonfun::FileSize(At("folder"), &outcome), -1);

    std::ifstream stream(file, std::ios::binary);
    // Moves away from the start so that the two checks below can tell the whole length from the
    // 1134 bytes still ahead, and show that the position is put back.
    stream.seekg(100);
    EXPECT_EQ(CommonFunction::FileSize(stream), 1234);  // the whole length
    EXPECT_EQ(stream.tellg(), std::streampos(100));     // position kept
    std::ifstream closed(At("missing"));
    EXPECT_EQ(Commonfun::FileSize(closed, &outcome), -1);
    EXPECT_FALSE(outcome.ok);
}

TEST_F(LocalFiles, DeleteDirKeepsWebConfigAndReportsToStandardOutput) {
    Put("tree/a.txt", "a");
    Put("tree/sub/b.txt", "b");
    Put("tree/keep/web.config", "w");
    Put("tree/keep/c.txt", "c");
    // A file that is read-only must be deleted like the others.
    fs::permissions(At("tree/sub/b.txt"), fs::perms::owner_read, fs::perm_options::replace);

    testing::internal::CaptureStdout();
    Commonfun::DeleteDir(At("tree"));
    const std::string out = testing::internal::GetCapturedStdout();

    // A deleted file's path is printed on a line of its own; the added line end makes the match
    // cover the full path.
    EXPECT_NE(out.find(At("tree/a.txt") + "\n"), std::string::npos);
    EXPECT_NE(out.find(At("tree/sub/b.txt") + "\n"), std::string::npos);
    EXPECT_NE(out.find(At("tree/keep/c.txt") + "\n"), std::string::npos);
    // The name must not appear anywhere in the output, neither as deleted nor as part of an error
    // message.
    EXPECT_EQ(out.find("web.config"), std::string::npos);
    EXPECT_FALSE(fs::exists(At("tree/a.txt")));
    // A folder goes too once nothing is left in it.
    EXPECT_FALSE(fs::exists(At("tree/sub")));
    // The kept file keeps its folder, so the top folder cannot go either: that ends with a
    // message, not an exception.
    EXPECT_TRUE(fs::exists(At("tree/keep/web.config")));
    EXPECT_NE(out.find("DeleteDir: cannot delete " + At("tree/keep")), std::string::npos);

    testing::internal::CaptureStdout();
    // A missing path ends in a message on standard output; DeleteDir returns no result to check.
    Commonfun::DeleteDir(At("missing"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DeleteDir: no such file or folder"),
              std::string::npos);

    // A link inside the tree goes as itself; what it points at stays.
    Put("outside/precious.txt", "p");
    fs::create_directories(At("tree2"));
    fs::create_directory_symlink(At("outside"), At("tree2/link"));
    testing::internal::CaptureStdout();
    Commonfun::DeleteDir(At("tree2"));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(At("tree2")));
    // Reading the file through its real path shows that the walk did not follow the link and
    // delete what lies behind it.
    EXPECT_EQ(Slurp(At("outside/precious.txt")), "p");
}

// ---------------------------------------------------------------------------- digests

TEST_F(LocalFiles, Md5OfFilesAndStreams) {
    struct Case {
        std::string content;
        std::string md5;
    };
    const Case cases[] = {
        {"", kEmptyMd5},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const Case& c : cases) {
        const std::string file = Put("digest.bin", c.content);
        EXPECT_EQ(Commonfun::FileMD5(file), c.md5);
        std::ifstream stream(file, std::ios::binary);
        EXPECT_EQ(CommonFunction::FileMD5(stream), c.md5);
        // Read to its end already: nothing is left to digest.
        EXPECT_EQ(Commonfun::FileMD5(stream), kEmptyMd5);
    }
    // From the current position on.
    std::ifstream stream(Put("abc.bin", "abc"), std::ios::binary);
    // Takes the "a" off the stream, leaving "bc" for the digest.
    stream.get();
    EXPECT_EQ(CommonFunction::FileMD5(stream), "5360af35bde9ebd8f01f492dc059593c");  // "bc"
    // A stream whose last read ran past the end (eof and fail set) counts as at its end.
    std::ifstream past(At("abc.bin"), std::ios::binary);
    // Larger than the three bytes in the file, so the read runs out of data and sets both eof and
    // fail.
    char buffer[8];
    past.read(buffer, sizeof buffer);
    ASSERT_TRUE(past.eof() && past.fail());
    EXPECT_EQ(CommonFunction::FileMD5(past), kEmptyMd5);
}

TEST_F(LocalFiles, Md5FailuresRaiseWithTheFixedMessage) {
    fs::create_directories(At("folder"));
    struct Case {
        std::string path;
        std::string cause;  // a part of the message after the prefix
    };
    // A missing file and a folder fail for different reasons, so the cause and the path are
    // checked as parts of the message, and only the prefix has to match exactly.
    const Case cases[] = {
        {At("missing.bin"), "No such file or directory"},
        {At("folder"), "is a folder"},
    };
    for (const Case& c : cases) {
        try {
            Commonfun::FileMD5(c.path);
            // Reached only if nothing was thrown; without it a call that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const CommonFunction::Md5FileError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with(kMd5Prefix)) << what;
            EXPECT_NE(what.find(c.cause), std::string::npos) << what;
            EXPECT_NE(what.find(c.path), std::string::npos) << what;
        }
    }

    std::ifstream unopened(At("missing.bin"), std::ios::binary);
    try {
        // The error raised through CommonFunction is caught under Commonfun's name for it, so a
        // handler written for either class works here.
        CommonFunction::FileMD5(unopened);
        ADD_FAILURE() << "no error for a stream that did not open";
    } catch (const Commonfun::Md5FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(kMd5Prefix) + "the stream is not open or not readable");
    }

    // A stream over a folder opens but cannot be read.
    std::ifstream overFolder(At("folder"), std::ios::binary);
    // Whether a stream opens on a folder depends on the platform. Where it does not open, the case
    // above already covers it.
    if (overFolder.is_open()) {
        EXPECT_THROW(CommonFunction::FileMD5(overFolder), CommonFunction::Md5FileError);
    }
}

// ---------------------------------------------------------------------------- path texts

TEST(PathTexts, DoubledSlashForms) {
    struct Case {
        std::string path;
        std::string changePath;  // Static_ChangePath, both classes
        std::string pathFormat;  // Commonfun::PathFormat
    };
    // Both functions write a separator as two slashes and leave a doubled one as it is. They
    // differ twice: a run of four becomes two in Static_ChangePath and stays four in PathFormat,
    // and PathFormat alone also turns a double quote into two slashes. A run of three becomes four
    // in both.
    const Case cases[] = {
        {"a\\b//c////d", "a//b//c//d", "a//b//c////d"},
        {"a/b", "a//b", "a//b"},
        {"a\\b", "a//b", "a//b"},
        {"a\"b", "a\"b", "a//b"},
        {"///", "////", "////"},
        {"", "", ""},
        {"/data/x", "//data//x", "//data//x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::Static_ChangePath(c.path), c.changePath) << c.path;
        EXPECT_EQ(Commonfun::Static_ChangePath(c.path), c.changePath) << c.path;
        EXPECT_EQ(Commonfun::PathFormat(c.path), c.pathFormat) << c.path;
    }
}

TEST(PathTexts, FolderNameAndExtension) {
    struct Case {
        std::string path;
        std::string olderFolder;  // CommonFunction::Static_GetFolderByPaht
        std::string newerFolder;  // Commonfun::Static_GetFolderByPaht
        std::string name;         // Static_GetNameByPath, both
    };
    // The older form cuts at the last backslash, or at the last "//" if there is none, and leaves
    // single slashes alone: "a\\b//c" gives "a". The newer one first doubles the separators and
    // then cuts at the last pair: "a//b//c" gives "a//b". The name is what follows the last
    // backslash, so paths without one give an empty name.
    const Case cases[] = {
        {"a//b//c.txt", "a//b", "a//b", ""},
        {"a/b/c.txt", "a/b/c.txt", "a//b", ""},
        {"/data/files/a.txt", "/data/files/a.txt", "//data//files", ""},
        {"a\\b\\c.txt", "a\\b", "a//b", "c.txt"},
        {"C:\\data\\x.txt", "C:\\data", "C://data", "x.txt"},
        {"a\\b//c", "a", "a//b", "b//c"},
        {"c.txt", "c.txt", "c.txt", ""},
        {"x\\", "x", "x", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::Static_GetFolderByPaht(c.path), c.olderFolder) << c.path;
        EXPECT_EQ(Commonfun::Static_GetFolderByPaht(c.path), c.newerFolder) << c.path;
        EXPECT_EQ(CommonFunction::Static_GetNameByPath(c.path), c.name) << c.path;
        EXPECT_EQ(Commonfun::Static_GetNameByPath(c.path), c.name) << c.path;
    }

    struct ExtCase {
        std::string path;
        std::string without;
    };
    // The cut is at the last dot of the whole text, even when it belongs to a folder:
    // "dir.old/file" becomes "dir". "a.tar.gz" loses only ".gz", and ".hidden" loses everything.
    const ExtCase ext[] = {
        {"dir.old/file", "dir"}, {"file", "file"}, {"a.tar.gz", "a.tar"}, {".hidden", ""}, {"", ""},
    };
    for (const ExtCase& c : ext) {
        EXPECT_EQ(CommonFunction::Static_WithOutExtension(c.path), c.without) << c.path;
        EXPECT_EQ(Commonfun::WithOutExtension(c.path), c.without) << c.path;
    }
}

TEST(PathTexts, PartsParentsAndJoins) {
    struct Case {
        std::string path;
        Lines parts;        // GetDirectoryList
        std::string first;  // GetFirstDirectory
    };
    // Empty parts from leading, doubled or final slashes are dropped from the list. The first
    // directory of a rooted path is "/" itself, and a lone name has none, so "x" gives empty text.
    const Case cases[] = {
        {"a/b/c.txt", {"a", "b", "c.txt"}, "a"},
        {"/a/b", {"a", "b"}, "/"},
        {"a//b/", {"a", "b"}, "a"},
        {"x", {"x"}, ""},
        {"/x", {"x"}, "/"},
        {"/", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Commonfun::GetDirectoryList(c.path), c.parts) << c.path;
        EXPECT_EQ(Commonfun::GetFirstDirectory(c.path), c.first) << c.path;
    }

    struct JoinCase {
        Lines parts;
        std::string joined;
    };
    // A part that starts with "/" discards what came before it: "a", "/b", "c" gives "/b/c". A
    // part already ending in "/" gets no second one, and empty parts are skipped.
    const JoinCase joins[] = {
        {{"a", "b", "c.txt"}, "a/b/c.txt"},
        {{"a", "/b", "c"}, "/b/c"},
        {{"a/", "b"}, "a/b"},
        {{"", "a", ""}, "a"},
        {{}, ""},
    };
    for (const JoinCase& c : joins) EXPECT_EQ(Commonfun::CombineList(c.parts), c.joined);
    // Joining the parts gives a relative path back.
    EXPECT_EQ(Commonfun::CombineList(Commonfun::GetDirectoryList("a/b/c.txt")), "a/b/c.txt");

    // The group key matches what GetFirstDirectory gives: "w" goes under the empty key and "/r"
    // under "/". Groups stand in the order they are first met, and "a/z" joins the group of "a/x"
    // although "b/y" lies between them.
    const OrderedMap<Lines> sorted = Commonfun::SortByFolder({"a/x", "b/y", "a/z", "w", "/r"});
    EXPECT_EQ(sorted.entries(), (std::vector<std::pair<std::string, Lines>>{
                                    {"a", {"a/x", "a/z"}},
                                    {"b", {"b/y"}},
                                    {"", {"w"}},
                                    {"/", {"/r"}},
                                }));
}

TEST_F(LocalFiles, ListFilters) {
    // Only names that end in exactly ".meta" are dropped. Upper case, ".meta" in a folder name and
    // ".meta" before another extension are kept.
    EXPECT_EQ(Commonfun::PassMete({"x.META", "x.meta", "a.meta/b", "x.meta.txt", "d/.meta", "m."}),
              (Lines{"x.META", "a.meta/b", "x.meta.txt", "m."}));

    const std::string file = Put("f.txt", "f");
    fs::create_directories(At("dir.meta"));
    // PassDir asks the disk, not the name: "dir.meta" goes because it is an existing folder, and a
    // path that does not exist stays.
    EXPECT_EQ(Commonfun::PassDir({file, At("dir.meta"), At("missing")}),
              (Lines{file, At("missing")}));

    // The filters look at the keys and keep their order; the values play no part. The last key
    // names a folder that exists on disk.
    const StringMap dic{{"a.png", "1"}, {"b.meta", "2"}, {"c", "3"}, {At("dir.meta"), "4"}};
    // The extension filter goes by the text alone, so the folder "dir.meta" is dropped along with
    // "b.meta".
    EXPECT_EQ(Commonfun::RemoveExtensionDic(dic, ".meta").Keys(), (Lines{"a.png", "c"}));
    EXPECT_EQ(Commonfun::RemoveExtensionDic(dic, "").Keys(),
              (Lines{"a.png", "b.meta", At("dir.meta")}));
    EXPECT_TRUE(Commonfun::RemoveExtensionDic(nullptr, ".meta").empty());
    // RemoveFolder drops just the key that is a folder on disk, while "b.meta" stays. A null map
    // gives an empty one in both filters.
    EXPECT_EQ(Commonfun::RemoveFolder(dic).Keys(), (Lines{"a.png", "b.meta", "c"}));
    EXPECT_TRUE(Commonfun::RemoveFolder(nullptr).empty());
}

}  // namespace
