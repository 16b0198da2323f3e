/*
 * Tests the file and folder helpers on real files in a temporary folder, from reading and
 * splitting text to replacing, listing, copying and deleting. Input is mostly placed with
 * TestFolder::Put and results are read back with TestFolder::Slurp, so the bytes on disk are
 * checked apart from the helpers themselves. A failing call is expected to return false or an
 * empty optional and to write a line to stderr, which the tests capture around it. Line splitting
 * and exact written bytes are covered by two parameterized tables.
 */
#include "engine/assets/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::TestFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The UTF-8 byte order mark. It is joined to other text with + because a hex escape takes in all
// hex digits that follow: written in one literal, the "a" after \xBF would become part of the
// escape.
const std::string kBom = "\xEF\xBB\xBF";

// Keeps the order of the listing, so comparing the names also checks the sorting.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) names.push_back(entry.name);
    return names;
}

// `bytes` is the raw file content and `lines` the expected split. `label` becomes part of the
// test's name and is limited to letters and digits.
struct LineCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, ReadLinesSplitsAndSkipsTheMark) {
    TestFolder dir;
    const LineCase& c = GetParam();
    std::string file = dir.Put("lines.txt", c.bytes);
    std::optional<std::vector<std::string>> lines = Files::ReadLines(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines);
    // The same split without a file: removing the mark and splitting in memory must agree with
    // ReadLines on each row of the table.
    EXPECT_EQ(Files::SplitLines(Files::StripBom(c.bytes)), c.lines);
}

// A line end closes a line instead of separating two, so "a\nb\n" has two lines, "\n" has one
// empty line and an empty file has none. "\r\n" counts as one end, but "\n\r" as two, and
// "a\r\r\nb" splits into "a", "" and "b". Only one leading mark is skipped; a second one belongs
// to the text.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEnds,
    ::testing::Values(LineCase{"CrLf", "a\r\nb", {"a", "b"}}, LineCase{"Lf", "a\nb", {"a", "b"}},
                      LineCase{"Cr", "a\rb", {"a", "b"}},
                      LineCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      LineCase{"FinalLfAddsNoLine", "a\nb\n", {"a", "b"}},
                      LineCase{"FinalCrLfAddsNoLine", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"FinalCrAddsNoLine", "a\rb\r", {"a", "b"}},
                      LineCase{"EmptyLinesKept", "a\n\nb\r\n\r\nc", {"a", "", "b", "", "c"}},
                      LineCase{"CrThenCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
                      LineCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                      LineCase{"OnlyLineEnd", "\n", {""}},
                      LineCase{"TwoCrLf", "\r\n\r\n", {"", ""}}, LineCase{"EmptyFile", "", {}},
                      LineCase{"OnlyBom", kBom, {}},
                      LineCase{"BomThenCrLf", kBom + "a\r\nb", {"a", "b"}},
                      LineCase{"BomThenLineEnd", kBom + "\n", {""}},
                      LineCase{"SecondBomIsText", kBom + kBom + "a", {kBom + "a"}},
                      LineCase{"Utf8Kept", "数据\r\n長さ", {"数据", "長さ"}}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return param.param.label; });

TEST(Files, ReadTextSkipsOnlyALeadingBom) {
    TestFolder dir;
    // A mark at both ends: ReadText removes the first and keeps the last, while ReadBytes returns
    // all 3 + 1 + 3 = 7 bytes.
    std::string file = dir.Put("bom.txt", kBom + "x" + kBom);
    EXPECT_EQ(Files::ReadText(file), "x" + kBom);
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kBom + "x" + kBom);

    std::string plain = dir.Put("plain.txt", "x");
    EXPECT_EQ(Files::ReadText(plain), "x");
    std::string empty = dir.Put("empty.txt", "");
    // An empty file gives an empty string, which is different from the empty optional of a failed
    // read.
    EXPECT_EQ(Files::ReadText(empty), "");
}

TEST(Files, ReadsBinaryContentWholly) {
    TestFolder dir;
    // The length is explicit because the content starts with a zero byte. The line end in it must
    // come back untouched, since nothing is translated when reading bytes.
    std::string content("\0\x01\xFF\r\n", 5);
    content += std::string(200000, 'z');  // more than one read buffer
    std::string file = dir.Put("blob.bin", content);
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
    EXPECT_EQ(Files::FileLength(file), content.size());
}

TEST(Files, MissingFileGivesNothingAndALogLine) {
    TestFolder dir;
    const std::string missing = dir / "nope.txt";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Files::ReadText(missing).has_value());
    EXPECT_FALSE(Files::ReadBytes(missing).has_value());
    EXPECT_FALSE(Files::ReadLines(missing).has_value());
    EXPECT_FALSE(Files::FileLength(missing).has_value());
    std::string log = ::testing::internal::GetCapturedStderr();
    // The message names the path in quotes, and the system's own text for the error follows as the
    // reason.
    EXPECT_THAT(log, HasSubstr("Files: cannot read '" + missing + "'"));
    EXPECT_THAT(log, HasSubstr("No such file or directory"));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Files::ReadText(dir.path()).has_value());  // a folder is not a file
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(dir.path()));
}

TEST(Files, ExistenceDistinguishesFilesAndFolders) {
    TestFolder dir;
    std::string file = dir.Put("f.txt", "1");
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_TRUE(Files::FileExists(file));
    EXPECT_FALSE(Files::FolderExists(file));
    EXPECT_TRUE(Files::Exists(dir.path()));
    EXPECT_FALSE(Files::FileExists(dir.path()));
    EXPECT_TRUE(Files::FolderExists(dir.path()));
    // A path that does not exist is neither a file nor a folder, and asking about it is an
    // ordinary false.
    EXPECT_FALSE(Files::Exists(dir / "none"));
    EXPECT_FALSE(Files::FileExists(dir / "none"));
    EXPECT_FALSE(Files::FolderExists(dir / "none"));
    // A doubled slash counts as a single one in a path, so the file is still found.
    EXPECT_TRUE(Files::FileExists(dir.path() + "//f.txt"));
}

// `bytes` is what must be on disk after writing `text`, including the mark if there is one.
struct WriteCase {
    const char* label;
    std::string text;
    bool withBom;
    std::string bytes;
};

class WriteBytesExact : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteBytesExact, OnDisk) {
    TestFolder dir;
    const WriteCase& c = GetParam();
    std::string file = dir / "out.txt";
    ASSERT_TRUE(Files::WriteText(file, c.text, c.withBom));
    // Read with Slurp and not with ReadText, which would remove the very mark this test looks for.
    EXPECT_EQ(TestFolder::Slurp(file), c.bytes);
}

// Line ends are written as given. Without withBom no mark is added, but one that the text already
// starts with is kept, so the flag only ever adds.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteBytesExact,
    ::testing::Values(WriteCase{"WithBom", "a\r\nb", true, kBom + "a\r\nb"},
                      WriteCase{"WithoutBom", "a\r\nb", false, "a\r\nb"},
                      WriteCase{"EmptyWithBomIsOnlyTheMark", "", true, kBom},
                      WriteCase{"EmptyWithoutBom", "", false, ""},
                      WriteCase{"TextStartingWithMarkNotDoubled", kBom + "x", false, kBom + "x"},
                      WriteCase{"Utf8", "数据长度__[2]__\n", false, "数据长度__[2]__\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& param) { return param.param.label; });

TEST(Files, WrittenLinesReadBack) {
    TestFolder dir;
    std::string file = dir / "v.txt";
    ASSERT_TRUE(Files::WriteText(file, "a\r\nb", true));
    // The mark written by the line above must not turn up in front of the first line.
    EXPECT_THAT(*Files::ReadLines(file), ElementsAre("a", "b"));
}

TEST(Files, WriteReplacesThroughRenameAndLeavesNoTemporaryFile) {
    TestFolder dir;
    std::string file = dir / "state.txt";
    ASSERT_TRUE(Files::WriteText(file, std::string(1000, 'x')));
    // A second name for the old file: written in place it would change too.
    ASSERT_EQ(::link(file.c_str(), (dir / "old-link").c_str()), 0);
    // The hard link and state.txt share one file until now. Writing a new file and renaming it
    // over state.txt leaves the old content under old-link, whereas writing in place would change
    // both names.
    ASSERT_TRUE(Files::WriteText(file, "short"));
    EXPECT_EQ(TestFolder::Slurp(file), "short");
    EXPECT_EQ(TestFolder::Slurp(dir / "old-link"), std::string(1000, 'x'));

    const std::vector<std::uint8_t> bytes = {0, 1, 2};
    ASSERT_TRUE(Files::WriteBytes(file, bytes));
    // The length is needed because the expected data begins with a zero byte.
    EXPECT_EQ(TestFolder::Slurp(file), std::string("\0\1\2", 3));
    // The complete listing is compared, so a temporary file left beside the target would fail
    // here.
    EXPECT_THAT(Names(*Files::ListFolder(dir.path())), ElementsAre("old-link", "state.txt"));
}

TEST(Files, FailedWriteReportsAndLeavesNothingBehind) {
    TestFolder dir;
    ASSERT_TRUE(Files::CreateFolder(dir / "sub"));
    ::testing::internal::CaptureStderr();
    // The two calls fail for different reasons: in the first there is no folder to write into, in
    // the second the target's name is taken by a folder that a file cannot replace.
    EXPECT_FALSE(Files::WriteText(dir / "missing/x.txt", "a"));  // folder must exist
    EXPECT_FALSE(Files::WriteText(dir / "sub", "a"));            // a folder is in the way
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("Files: cannot write '" + (dir / "missing/x.txt") + "'"));
    EXPECT_THAT(log, HasSubstr("Files: cannot write '" + (dir / "sub") + "'"));
    EXPECT_TRUE(Files::FolderExists(dir / "sub"));
    // Neither failure may leave a partial file, be it beside the target or inside the folder that
    // was in the way.
    EXPECT_THAT(Names(*Files::ListFolder(dir.path())), ElementsAre("sub"));
    EXPECT_TRUE(Files::ListFolder(dir / "sub")->empty());
}

TEST(Files, AppendCreatesThenExtends) {
    TestFolder dir;
    std::string file = dir / "events.jsonl";
    ASSERT_TRUE(Files::AppendText(file, "one\n"));
    ASSERT_TRUE(Files::AppendText(file, "two\n"));
    EXPECT_EQ(TestFolder::Slurp(file), "one\ntwo\n");
    ::testing::internal::CaptureStderr();
    // Append creates a missing file but not a missing folder.
    EXPECT_FALSE(Files::AppendText(dir / "no/such.txt", "x"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot append to"));
}

TEST(Files, CreateFolderMakesParents) {
    TestFolder dir;
    EXPECT_TRUE(Files::CreateFolder(dir / "a/b/c"));
    EXPECT_TRUE(Files::FolderExists(dir / "a/b/c"));
    EXPECT_TRUE(Files::CreateFolder(dir / "a/b/c"));  // already there

    std::string file = dir.Put("file", "x");
    ::testing::internal::CaptureStderr();
    // An existing file blocks the folder both when it has the wanted name and when it stands where
    // a parent would be. It must keep its content in either case.
    EXPECT_FALSE(Files::CreateFolder(file));
    EXPECT_FALSE(Files::CreateFolder(file + "/child"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot create folder"));
    EXPECT_EQ(TestFolder::Slurp(file), "x");
}

TEST(Files, ListFolderGivesSortedEntriesWithKinds) {
    TestFolder dir;
    // Created in a different order from the expected one, so the sorting does not come about by
    // accident. Creating a/inner.txt makes the folder "a", and inner.txt itself must not be listed
    // because the listing covers one level.
    dir.Put("b.txt", "");
    dir.Put("a/inner.txt", "");
    dir.Put("c.png", "");
    std::optional<std::vector<FolderEntry>> entries = Files::ListFolder(dir.path());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "a");
    EXPECT_TRUE((*entries)[0].isFolder);
    EXPECT_EQ((*entries)[0].path, dir / "a");
    EXPECT_EQ((*entries)[1].name, "b.txt");
    EXPECT_FALSE((*entries)[1].isFolder);
    EXPECT_EQ((*entries)[2].name, "c.png");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Files::ListFolder(dir / "none").has_value());
    // Listing a file is a failure like listing a missing folder, and not an empty result.
    EXPECT_FALSE(Files::ListFolder(dir / "b.txt").has_value());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot list"));
}

TEST(Files, RecursiveListingFindsFilesAtEveryDepth) {
    TestFolder dir;
    dir.Put("top.png", "");
    dir.Put("x/a.jpg", "");
    // This name contains ".png" without ending in it, and upper.PNG below ends in a different
    // case. The filtered listing must leave out both, so the extension is compared at the end of
    // the name and exactly.
    dir.Put("x/a.png.meta", "");
    dir.Put("x/y/z/deep.png", "");
    dir.Put("x/upper.PNG", "");
    dir.Put("notes.txt", "");
    ASSERT_TRUE(Files::CreateFolder(dir / "folder.png"));  // folders are not listed

    // The order follows the whole path, so files of one folder stand together and x/upper.PNG
    // comes before x/y/z/deep.png.
    EXPECT_THAT(*Files::ListFilesRecursive(dir.path()),
                ElementsAre(dir / "notes.txt", dir / "top.png", dir / "x/a.jpg",
                            dir / "x/a.png.meta", dir / "x/upper.PNG", dir / "x/y/z/deep.png"));
    EXPECT_THAT(*Files::ListFilesRecursive(dir.path(), {".png", ".jpg"}),
                ElementsAre(dir / "top.png", dir / "x/a.jpg", dir / "x/y/z/deep.png"));
    // No match in an existing folder is an empty list; only a folder that cannot be read gives an
    // empty optional.
    EXPECT_TRUE(Files::ListFilesRecursive(dir / "x/y", {".txt"})->empty());

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Files::ListFilesRecursive(dir / "none").has_value());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(dir / "none"));
}

TEST(Files, CopyFileReplacesTheDestinationAndKeepsTheSource) {
    TestFolder dir;
    std::string source = dir.Put("src.txt", "new");
    // The old content is longer than the new one, so any remainder left behind would show up in
    // the comparison.
    std::string target = dir.Put("dst.txt", "old and longer");
    ASSERT_TRUE(Files::CopyFile(source, target));
    EXPECT_EQ(TestFolder::Slurp(target), "new");
    EXPECT_EQ(TestFolder::Slurp(source), "new");
    ASSERT_TRUE(Files::CopyFile(source, dir / "fresh.txt"));
    EXPECT_EQ(TestFolder::Slurp(dir / "fresh.txt"), "new");

    ::testing::internal::CaptureStderr();
    // A failed copy must not damage an existing target, which is why its content is checked again
    // below.
    EXPECT_FALSE(Files::CopyFile(dir / "none.txt", target));
    EXPECT_FALSE(Files::CopyFile(source, dir / "no/such/folder.txt"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot copy"));
    EXPECT_EQ(TestFolder::Slurp(target), "new");
    EXPECT_THAT(Names(*Files::ListFolder(dir.path())),
                ElementsAre("dst.txt", "fresh.txt", "src.txt"));
}

TEST(Files, CopyTreeMergesAndDeleteTreeRemoves) {
    TestFolder dir;
    // Both trees have an a.txt, which must be overwritten. sub/b.txt exists only in the source and
    // keep.txt only in the destination, and the merged tree has to hold both.
    dir.Put("from/a.txt", "A");
    dir.Put("from/sub/b.txt", "B");
    dir.Put("to/a.txt", "old");
    dir.Put("to/keep.txt", "K");
    ASSERT_TRUE(Files::CopyTree(dir / "from", dir / "to"));
    EXPECT_EQ(TestFolder::Slurp(dir / "to/a.txt"), "A");
    EXPECT_EQ(TestFolder::Slurp(dir / "to/sub/b.txt"), "B");
    EXPECT_EQ(TestFolder::Slurp(dir / "to/keep.txt"), "K");
    EXPECT_EQ(TestFolder::Slurp(dir / "from/sub/b.txt"), "B");

    // Neither "new" nor "new/deep" exists yet, so the copy has to create the parents as well.
    ASSERT_TRUE(Files::CopyTree(dir / "from", dir / "new/deep"));
    EXPECT_EQ(TestFolder::Slurp(dir / "new/deep/sub/b.txt"), "B");

    ASSERT_TRUE(Files::DeleteTree(dir / "to"));
    EXPECT_FALSE(Files::Exists(dir / "to"));
    EXPECT_TRUE(Files::DeleteTree(dir / "to"));  // gone already
    EXPECT_TRUE(Files::Exists(dir / "from/sub/b.txt"));

    ::testing::internal::CaptureStderr();
    // A missing source and a source that is a file are both refused, and the destination must not
    // be created on the way to finding out.
    EXPECT_FALSE(Files::CopyTree(dir / "none", dir / "x"));
    EXPECT_FALSE(Files::CopyTree(dir / "from/a.txt", dir / "x"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot copy"));
    EXPECT_FALSE(Files::Exists(dir / "x"));
}

TEST(Files, DeleteFolderContentsKeepsTheFolder) {
    TestFolder dir;
    dir.Put("box/a.txt", "");
    dir.Put("box/sub/b.txt", "");
    ASSERT_TRUE(Files::DeleteFolderContents(dir / "box"));
    EXPECT_TRUE(Files::FolderExists(dir / "box"));
    EXPECT_TRUE(Files::ListFolder(dir / "box")->empty());
    // A missing folder has nothing to delete, so this counts as success.
    EXPECT_TRUE(Files::DeleteFolderContents(dir / "none"));
}

TEST(Files, DeleteFileRemovesFilesOnly) {
    TestFolder dir;
    std::string file = dir.Put("f.txt", "");
    ASSERT_TRUE(Files::CreateFolder(dir / "d"));
    EXPECT_TRUE(Files::DeleteFile(file));
    EXPECT_FALSE(Files::Exists(file));
    // The file is already gone. The wanted state holds, so this succeeds too, unlike the call on a
    // folder below, which must leave that folder in place.
    EXPECT_TRUE(Files::DeleteFile(file));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Files::DeleteFile(dir / "d"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot delete file"));
    EXPECT_TRUE(Files::FolderExists(dir / "d"));
}

TEST(Files, ClearReadOnlyRestoresOwnerWrite) {
    TestFolder dir;
    std::string file = dir.Put("ro.txt", "x");
    ASSERT_TRUE(Files::CreateFolder(dir / "rodir"));
    for (const std::string& path : {file, dir / "rodir"}) {
        // Takes the write permission from owner, group and others and leaves the other bits alone.
        // It is done for a file and for a folder, as both can be read-only.
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // Confirms the starting state; otherwise the check after ClearReadOnly could pass without
        // the call having done anything.
        ASSERT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
        EXPECT_TRUE(Files::ClearReadOnly(path));
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Files::ClearReadOnly(dir / "none"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot make writable"));
}

TEST(Files, FolderOfCutsTheLastComponent) {
    struct Case {
        std::string path, folder;
    };
    // The path is cut as text, without looking at the disk. A name without a slash has the empty
    // folder, while "/x" keeps its slash because the root is its folder. The whole run of slashes
    // before the last component is dropped, but earlier ones stay: "a//b//c.txt" gives "a//b".
    for (const Case& c : std::vector<Case>{{"a/b/c.txt", "a/b"},
                                           {"/data/files/a.txt", "/data/files"},
                                           {"/x", "/"},
                                           {"c.txt", ""},
                                           {"a//b//c.txt", "a//b"},
                                           {"", ""}}) {
        EXPECT_EQ(Files::FolderOf(c.path), c.folder) << c.path;
    }
}

}  // namespace
}  // namespace engine
