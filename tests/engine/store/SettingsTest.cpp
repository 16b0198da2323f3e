/*
 * Checks the Settings key-value store through its public calls, mostly by changing one instance
 * and then reading the same path through a second one, so that the file is tested and not the
 * first instance's memory. Changes collect in memory and reach the file at Save, Close,
 * destruction, or when the same object opens another path. Many tests therefore end an inner scope
 * on purpose before they reopen. Typed values and corrupt files run from tables. Cases that need a
 * crash or fewer rights fork a child, which reports to the parent through its exit code.
 */
#include "engine/store/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::TestFolder;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// The three fallbacks differ from every value stored by the type table and from the getters'
// built-in defaults of 0, 0.f and "", so a result shows which of the three sources it came from.
constexpr std::int32_t kIntDefault = -77;
constexpr float kFloatDefault = -7.5f;
const std::string kStringDefault = "fallback";

// Float equality by bits, so -0 and 0 differ; any NaN matches a NaN.
bool SameFloat(float a, float b) {
    // NaNs must be handled before the bit compare, because two NaNs can carry different payload
    // bits. A NaN against a number comes out false here: one operand of the && is true, the other
    // false.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// ---- Types and defaults ----

struct TypeCase {
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // it must be unique there and use only letters, digits or underscores.
    const char* label;
    std::function<void(Settings&)> set;  // sets key "k"
    std::optional<std::int32_t> asInt;   // nullopt: the getter gives its default
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

// Asks all three getters, each with an explicit default and with the built-in one, so a value must
// be visible under its own type alone. For the row that stores the int 42, GetInt gives 42 twice,
// GetFloat gives -7.5 and then 0, and GetString gives "fallback" and then "".
void ExpectTyped(const Settings& s, const TypeCase& c) {
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k", kIntDefault), c.asInt.value_or(kIntDefault));
    EXPECT_EQ(s.GetInt("k"), c.asInt.value_or(0));
    float f = s.GetFloat("k", kFloatDefault);
    EXPECT_TRUE(SameFloat(f, c.asFloat.value_or(kFloatDefault))) << f;
    EXPECT_TRUE(SameFloat(s.GetFloat("k"), c.asFloat.value_or(0.f)));
    EXPECT_EQ(s.GetString("k", kStringDefault), c.asString.value_or(kStringDefault));
    EXPECT_EQ(s.GetString("k"), c.asString.value_or(""));
}

class SettingsTypes : public ::testing::TestWithParam<TypeCase> {};

// Runs the same checks before saving and after a reopen, so a type that is right in memory but
// lost in the file still fails. The explicit Save is there because a failed save in the destructor
// would have no result to assert on. Count must be 1 even for rows that set "k" twice.
TEST_P(SettingsTypes, KeepTheirTypeInMemoryAndAcrossReopen) {
    const TypeCase& c = GetParam();
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        c.set(s);
        ExpectTyped(s, c);
        ASSERT_TRUE(s.Save());
    }
    Settings reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.Count(), 1u);
    ExpectTyped(reopened, c);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// The length is given because construction from a plain C string would stop at the nul and leave
// just "a".
const std::string kWithNul("a\0b", 3);
// At 200000 bytes this outgrows even SQLite's largest page of 65536 bytes, so the value has to
// come back whole from more than one page.
const std::string kLong(200000, 'x');

// The three trailing fields give the expected int, float and string, with {} meaning that getter
// must fall back. The rows for 0 and "" guard against treating a stored value equal to the
// built-in default as absent: GetInt("k", -77) must give 0 there, not -77. The string "42" must
// not be readable as an int.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsTypes,
    ::testing::Values(
        TypeCase{"Int", [](Settings& s) { s.SetInt("k", 42); }, 42, {}, {}},
        TypeCase{"IntZeroIsNotTheDefault", [](Settings& s) { s.SetInt("k", 0); }, 0, {}, {}},
        TypeCase{"IntMin", [](Settings& s) { s.SetInt("k", INT32_MIN); }, INT32_MIN, {}, {}},
        TypeCase{"IntMax", [](Settings& s) { s.SetInt("k", INT32_MAX); }, INT32_MAX, {}, {}},
        TypeCase{"Float", [](Settings& s) { s.SetFloat("k", 0.1f); }, {}, 0.1f, {}},
        TypeCase{"FloatIntegral", [](Settings& s) { s.SetFloat("k", 3.f); }, {}, 3.f, {}},
        TypeCase{"FloatNegativeZero", [](Settings& s) { s.SetFloat("k", -0.f); }, {}, -0.f, {}},
        TypeCase{"FloatMax", [](Settings& s) { s.SetFloat("k", FLT_MAX); }, {}, FLT_MAX, {}},
        TypeCase{"FloatSubnormal",
                 [](Settings& s) { s.SetFloat("k", FLT_TRUE_MIN); },
                 {},
                 FLT_TRUE_MIN,
                 {}},
        TypeCase{"FloatInfinity", [](Settings& s) { s.SetFloat("k", -kInf); }, {}, -kInf, {}},
        TypeCase{"FloatNaN", [](Settings& s) { s.SetFloat("k", kNaN); }, {}, kNaN, {}},
        TypeCase{"String", [](Settings& s) { s.SetString("k", "hello"); }, {}, {}, "hello"},
        TypeCase{
            "EmptyStringIsNotTheDefault", [](Settings& s) { s.SetString("k", ""); }, {}, {}, ""},
        TypeCase{"DigitsStayAString", [](Settings& s) { s.SetString("k", "42"); }, {}, {}, "42"},
        TypeCase{
            "StringWithNul", [](Settings& s) { s.SetString("k", kWithNul); }, {}, {}, kWithNul},
        TypeCase{"LongString", [](Settings& s) { s.SetString("k", kLong); }, {}, {}, kLong},
        TypeCase{"IntReplacedByString",
                 [](Settings& s) {
                     // A second set under another type replaces the first instead of living beside
                     // it: afterwards GetInt falls back to its default and GetString gives "five".
                     s.SetInt("k", 5);
                     s.SetString("k", "five");
                 },
                 {},
                 {},
                 "five"},
        TypeCase{"StringReplacedByFloat",
                 [](Settings& s) {
                     s.SetString("k", "x");
                     s.SetFloat("k", 2.5f);
                 },
                 {},
                 2.5f,
                 {}},
        TypeCase{"FloatReplacedByInt",
                 [](Settings& s) {
                     s.SetFloat("k", 2.5f);
                     s.SetInt("k", 7);
                 },
                 7,
                 {},
                 {}}),
    [](const auto& param) { return std::string(param.param.label); });

// The store holds another key, so the lookup misses in a store that isn't empty. It was never
// opened either, which shows that sets and gets need no file.
TEST(Settings, MissingKeyGivesEveryDefault) {
    Settings s;
    s.SetInt("other", 1);
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k"), 0);
    EXPECT_EQ(s.GetInt("k", kIntDefault), kIntDefault);
    EXPECT_EQ(s.GetFloat("k"), 0.f);
    EXPECT_EQ(s.GetFloat("k", kFloatDefault), kFloatDefault);
    EXPECT_EQ(s.GetString("k"), "");
    EXPECT_EQ(s.GetString("k", kStringDefault), kStringDefault);
}

// ---- Has, delete, delete-all ----

TEST(Settings, HasKeyAndDeleteWorkOnEveryType) {
    Settings s;
    s.SetInt("i", 1);
    s.SetFloat("f", 1.f);
    s.SetString("s", "1");
    for (const char* key : {"i", "f", "s"}) {
        EXPECT_TRUE(s.HasKey(key)) << key;
        s.DeleteKey(key);
        EXPECT_FALSE(s.HasKey(key)) << key;
    }
    EXPECT_EQ(s.Count(), 0u);
    EXPECT_EQ(s.GetInt("i", kIntDefault), kIntDefault);
}

// "a" and "b" are saved first, so the second Save has to remove them from the file and not merely
// from memory. "c" is set after DeleteAll and must survive that same Save, which leaves a count of
// 1.
TEST(Settings, DeleteAllEmptiesAndLaterSetsSurviveTheSave) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("a", 1);
        s.SetString("b", "2");
        ASSERT_TRUE(s.Save());
        s.DeleteAll();
        EXPECT_EQ(s.Count(), 0u);
        EXPECT_FALSE(s.HasKey("a"));
        s.SetInt("c", 3);
        ASSERT_TRUE(s.Save());
    }
    Settings reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.Count(), 1u);
    EXPECT_EQ(reopened.GetInt("c"), 3);
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("b"));
}

TEST(Settings, DeletingAMissingKeyIsNoChange) {
    TestFolder dir;
    Settings s;
    ASSERT_TRUE(s.Open(dir / "prefs.db"));
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    // A delete that finds nothing must leave the unsaved flag clear. The Save just above cleared
    // it, so a true value below could come only from this call.
    s.DeleteKey("nope");
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(s.GetInt("a"), 1);
}

// Watches the file through short-lived second instances while the first stays open. Their counts
// go 3 after the unsaved DeleteKey, 2 after Save, still 2 after the unsaved DeleteAll, and 0 after
// the last Save.
TEST(Settings, DeleteKeyAndDeleteAllReachTheFileOnlyAtSave) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    Settings s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.SetInt("c", 3);
    ASSERT_TRUE(s.Save());

    s.DeleteKey("a");
    {
        // Use these peeking instances for reading only: a changed one would save itself on
        // destruction and alter the file being watched.
        Settings peek;
        ASSERT_TRUE(peek.Open(path));
        EXPECT_EQ(peek.Count(), 3u);
        EXPECT_EQ(peek.GetInt("a"), 1);
    }
    ASSERT_TRUE(s.Save());
    {
        Settings peek;
        ASSERT_TRUE(peek.Open(path));
        EXPECT_EQ(peek.Count(), 2u);
        EXPECT_FALSE(peek.HasKey("a"));
    }

    s.DeleteAll();
    {
        Settings peek;
        ASSERT_TRUE(peek.Open(path));
        EXPECT_EQ(peek.Count(), 2u);
    }
    ASSERT_TRUE(s.Save());
    {
        Settings peek;
        ASSERT_TRUE(peek.Open(path));
        EXPECT_EQ(peek.Count(), 0u);
    }
}

// ---- Saving and reopening ----

TEST(Settings, ReopenAfterSaveKeepsValuesAndUnsavedOnesAreNotInTheFile) {
    // Declared before both stores so that it is destroyed after them. The first store still has
    // unsaved changes at the end of the test, and its destructor writes them into this folder.
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    Settings s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(s.Path(), path);
    s.SetInt("saved", 1);
    EXPECT_TRUE(s.HasUnsavedChanges());
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.HasUnsavedChanges());
    // Left unsaved on purpose: the second instance opened below must still see 1 for "saved" and
    // no "unsaved" key.
    s.SetInt("saved", 2);
    s.SetString("unsaved", "x");

    Settings other;
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.GetInt("saved"), 1);
    EXPECT_FALSE(other.HasKey("unsaved"));
}

TEST(Settings, CrashBeforeSaveLosesTheChanges) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("kept", 1);
        ASSERT_TRUE(s.Save());
    }
    // The scope above has already closed its store, so no open SQLite connection is carried across
    // the fork, which SQLite forbids.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Settings s;
        // A failed gtest assertion in the child would not reach the parent's results, so the child
        // reports trouble by exit code, and the parent's check for code 0 turns it into a failure.
        if (!s.Open(path)) _exit(3);
        s.SetInt("kept", 2);
        s.SetInt("lost", 3);
        _exit(0);  // no destructor, no Save
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Settings s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("kept"), 1);
    EXPECT_FALSE(s.HasKey("lost"));
}

// No Save is called here. The first value reaches the file through the destructor and the second
// through Close, after which the object holds no values and no path but can be opened again.
TEST(Settings, CloseAndDestructionSave) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("byDestructor", 1);
    }
    Settings s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("byDestructor"), 1);
    s.SetInt("byClose", 2);
    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Count(), 0u);
    EXPECT_EQ(s.Path(), "");

    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("byDestructor"), 1);
    EXPECT_EQ(s.GetInt("byClose"), 2);
}

// Opening a second path on an open store saves the first file and then drops its values, so "one"
// must not leak into two.db. This differs from changes made while no file is open, which are
// carried into the next Open.
TEST(Settings, OpeningAnotherFileSavesTheFirst) {
    TestFolder dir;
    Settings s;
    ASSERT_TRUE(s.Open(dir / "one.db"));
    s.SetInt("one", 1);
    ASSERT_TRUE(s.Open(dir / "two.db"));
    EXPECT_FALSE(s.HasKey("one"));
    s.SetInt("two", 2);
    ASSERT_TRUE(s.Open(dir / "one.db"));
    EXPECT_EQ(s.GetInt("one"), 1);
    EXPECT_FALSE(s.HasKey("two"));
}

// Changes made without a file are laid over the file's values at Open: "both" goes from 1 to 2,
// "fileOnly" stays, "memoryOnly" is added. The merged result counts as unsaved until Close writes
// it, leaving three keys.
TEST(Settings, ChangesMadeBeforeOpenGoOnTopOfTheFile) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("fileOnly", 1);
        s.SetInt("both", 1);
        s.SetInt("deletedEarly", 1);
    }
    Settings s;
    s.SetInt("both", 2);
    s.SetString("memoryOnly", "m");
    s.SetInt("deletedEarly", 5);
    // The key is gone from memory after this, yet the deletion itself has to be remembered, or
    // Open would bring back the file's value of 1.
    s.DeleteKey("deletedEarly");
    EXPECT_FALSE(s.Save());  // nothing to save into yet
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("fileOnly"), 1);
    EXPECT_EQ(s.GetInt("both"), 2);
    EXPECT_EQ(s.GetString("memoryOnly"), "m");
    EXPECT_FALSE(s.HasKey("deletedEarly"));
    EXPECT_TRUE(s.HasUnsavedChanges());
    ASSERT_TRUE(s.Close());

    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.Count(), 3u);
    EXPECT_EQ(s.GetInt("both"), 2);
    EXPECT_FALSE(s.HasKey("deletedEarly"));
}

TEST(Settings, DeleteAllBeforeOpenClearsTheFileAtSave) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("old", 1);
    }
    Settings s;
    // The store is empty already, but the call must still be remembered as "clear the file". If it
    // were dropped as no change, "old" would return at Open. "new" comes later and so outlives the
    // clearing.
    s.DeleteAll();
    s.SetInt("new", 2);
    ASSERT_TRUE(s.Open(path));
    EXPECT_FALSE(s.HasKey("old"));
    ASSERT_TRUE(s.Close());
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.Count(), 1u);
    EXPECT_EQ(s.GetInt("new"), 2);
}

// Tries a path that is a folder and one whose parent folder doesn't exist. Open must fail with a
// logged reason, yet sets and gets go on working. Save keeps failing and the changes stay marked
// as unsaved.
TEST(Settings, AnUnusablePathKeepsTheStoreInMemory) {
    TestFolder dir;
    fs::create_directory(dir / "folder");
    for (const std::string& path : {dir / "folder", dir / "missing/prefs.db"}) {
        Settings s;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(s.Open(path)) << path;
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, HasSubstr(path));
        EXPECT_THAT(log, HasSubstr("memory only"));
        EXPECT_FALSE(s.IsOpen());
        s.SetInt("a", 1);
        EXPECT_EQ(s.GetInt("a"), 1);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(s.HasUnsavedChanges());
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // The failed Open must leave nothing behind in the folder and must not treat the folder as a
    // corrupt store to be renamed.
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_FALSE(fs::exists(dir / "folder.corrupt"));
}

// A healthy store that cannot be written: its values are read, changes stay in memory, and
// the file is never moved aside. Runs in a child process, which gives up root first (root
// writes through any file mode); `openDir` also takes write access from the folder.
void ExpectReadOnlyStoreKeepsItsValues(bool openDir) {
    TestFolder dir;
    const std::string path = dir / "settings.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("level", 42);
        s.SetString("name", "柯基");
        ASSERT_TRUE(s.Save());
    }
    // Taken before the permissions change, and compared at the end to prove that the child altered
    // no byte of the file.
    const std::string original = TestFolder::Slurp(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // With openDir the child may create and rename files in the folder, so a wrong move aside
    // would succeed and be noticed. Otherwise the folder can just be read and entered. The rights
    // for others matter because a child started as root switches to another user.
    fs::permissions(dir.path(), openDir ? fs::perms::all
                                        : fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user id is given up, the process no longer has
        // the right to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        // Holds the first failed check, since each later one runs only while it is 0. A parent
        // that sees 14, for example, knows the store opened and read correctly, but Save
        // succeeded, the new value was lost or the unsaved flag was cleared.
        int code = 0;
        ::testing::internal::CaptureStderr();
        {
            // Scoped so that the destructor, which tries to save the changed level once more, runs
            // while stderr is still captured and its messages land in the log searched below.
            Settings s;
            if (!s.Open(path)) code = 11;
            if (!code && !s.IsReadOnly()) code = 12;
            if (!code && (s.GetInt("level") != 42 || s.GetString("name") != "柯基")) code = 13;
            s.SetInt("level", 43);
            if (!code && (s.Save() || s.GetInt("level") != 43 || !s.HasUnsavedChanges())) code = 14;
        }
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (!code && log.find(path + " cannot be written") == std::string::npos) code = 15;
        if (!code && log.find(".corrupt") != std::string::npos) code = 16;
        if (code) std::fprintf(stderr, "%s", log.c_str());
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Removing files needs write access to their folder, so it is given back before the test
    // folder is cleaned up.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    EXPECT_TRUE(TestFolder::Slurp(path) == original);
}

TEST(Settings, AReadOnlyFileIsReadAndNeverMovedAside) {
    ExpectReadOnlyStoreKeepsItsValues(/*openDir=*/true);
}

// No new file can be created beside the database here, so its values must be readable without one.
TEST(Settings, AReadOnlyFileInAReadOnlyFolderIsReadToo) {
    ExpectReadOnlyStoreKeepsItsValues(/*openDir=*/false);
}

// ---- Corrupt files ----

std::string RandomBytes(std::size_t n, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so a case sees the same bytes on
    // each run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real store with many keys, so the table spans several pages.
std::string RealStoreBytes(const TestFolder& dir) {
    const std::string path = dir / "source.db";
    {
        // The scope's end is what saves the keys, so the file must not be read before it. The
        // values alone take 400 * 40 = 16000 bytes, well past one 4096-byte page. If Open fails,
        // the empty result trips the caller's check that the bytes are not empty.
        Settings s;
        if (!s.Open(path)) return {};
        for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    return TestFolder::Slurp(path);
}

// The first 4096 bytes stay valid, so looking at the header alone would accept this file; the
// damage shows only when the table's pages are read.
std::string WithPagesWiped(std::string bytes) {
    // Keep the header page, flatten the rest.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = '\xff';
    return bytes;
}

// A database someone else laid out: a settings table without our columns.
std::string ForeignLayoutBytes(const TestFolder& dir) {
    const std::string path = dir / "foreign.db";
    sqlite3* db = nullptr;
    // The result is a sound SQLite file that even has a table of the expected name, so it can be
    // turned down only by checking the columns.
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings (a, b); INSERT INTO settings VALUES (1, 2);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return TestFolder::Slurp(path);
}

struct CorruptCase {
    const char* label;
    // Gets the test's folder because some cases first build a real database there. They use file
    // names other than prefs.db, which the test itself writes afterwards.
    std::function<std::string(const TestFolder&)> bytes;
};

class SettingsCorrupt : public ::testing::TestWithParam<CorruptCase> {};

// Open must succeed on a damaged file by moving it aside and starting empty. The destructor then
// saves "fresh" into the replacement, and the second Open has to be silent, which proves that the
// new file is a sound store and the recovery happens once.
TEST_P(SettingsCorrupt, RecoversToAnEmptyStoreAndKeepsTheCopy) {
    TestFolder dir;
    const std::string original = GetParam().bytes(dir);
    ASSERT_FALSE(original.empty());
    const std::string path = dir.Put("prefs.db", original);

    ::testing::internal::CaptureStderr();
    {
        Settings s;
        EXPECT_TRUE(s.Open(path));
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(log,
                    HasSubstr("[error] Settings: " + path + " is not a readable settings store"));
        EXPECT_THAT(log, HasSubstr("moved it aside to " + path + ".corrupt"));
        EXPECT_TRUE(s.IsOpen());
        EXPECT_EQ(s.Count(), 0u);
        s.SetString("fresh", "yes");
    }
    // Compared as a flag: a failure would otherwise print kilobytes of bytes.
    EXPECT_TRUE(TestFolder::Slurp(path + ".corrupt") == original);

    ::testing::internal::CaptureStderr();
    Settings reopened;
    EXPECT_TRUE(reopened.Open(path));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), Not(HasSubstr("Settings")));
    EXPECT_EQ(reopened.Count(), 1u);
    EXPECT_EQ(reopened.GetString("fresh"), "yes");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsCorrupt,
    ::testing::Values(
        CorruptCase{"RandomBytes", [](const TestFolder&) { return RandomBytes(4096, 7); }},
        CorruptCase{"ShortText", [](const TestFolder&) { return std::string("not a store\n"); }},
        CorruptCase{"HeaderThenGarbage",
                    [](const TestFolder&) {
                        // The signature ends in a nul, hence the explicit length of 16. With 16 +
                        // 8176 = 8192 bytes the file is exactly two 4096-byte pages, so neither
                        // its start nor its size gives the damage away.
                        return std::string("SQLite format 3\0", 16) + RandomBytes(8176, 11);
                    }},
        CorruptCase{"WipedPages",
                    [](const TestFolder& dir) { return WithPagesWiped(RealStoreBytes(dir)); }},
        CorruptCase{"ForeignLayout", ForeignLayoutBytes}),
    [](const auto& param) { return std::string(param.param.label); });

// ---- Unusual keys and values ----

struct KeyValue {
    std::string key;
    std::string value;
};

// The keys must be distinct and none may be "control", because the count has to be exactly one
// more than the pairs. The control entry shows that an odd key or value did no harm to its
// neighbours.
void ExpectRoundTrip(const std::vector<KeyValue>& pairs) {
    TestFolder dir;
    const std::string path = dir / "prefs.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        for (const KeyValue& kv : pairs) s.SetString(kv.key, kv.value);
        s.SetInt("control", 9);
        ASSERT_TRUE(s.Save());
    }
    Settings s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.Count(), pairs.size() + 1);
    EXPECT_EQ(s.GetInt("control"), 9);
    for (const KeyValue& kv : pairs) {
        EXPECT_TRUE(s.HasKey(kv.key)) << kv.key;
        EXPECT_EQ(s.GetString(kv.key, "<missing>"), kv.value) << kv.key;
    }
}

TEST(Settings, ChineseKeysAndValues) {
    ExpectRoundTrip({{"玩家名字", "小明"},
                     {"关卡", "第十二关 🎉"},
                     {"设置/音乐", "开"},
                     {"mixed键", "value值"}});

    Settings s;
    s.SetInt("金币", 1200);
    s.SetFloat("音量", 0.75f);
    EXPECT_EQ(s.GetInt("金币"), 1200);
    EXPECT_EQ(s.GetFloat("音量"), 0.75f);
    // This is the first character of a stored key, so a lookup that matched prefixes would find
    // it.
    EXPECT_FALSE(s.HasKey("金"));
}

// The keys are picked to collide if they are mishandled. As LIKE patterns "a%" and "a_" would
// match "ab", case folding would merge "Key" with "key", and cutting at the nul would turn "a\0b"
// into "a". The 16 pairs plus the control entry must give a count of 17.
TEST(Settings, KeysWithQuotesAndSqlMetacharacters) {
    ExpectRoundTrip({{"it's", "o'clock"},
                     {"\"double\"", "\"q\""},
                     {"'; DROP TABLE settings; --", "'); DELETE FROM settings; --"},
                     {"a%", "%"},
                     {"a_", "_"},
                     {"ab", "plain"},
                     {"?", "?1"},
                     {":name", "@x $y"},
                     {"back\\slash", "\\"},
                     {"line\nbreak", "tab\there"},
                     {"[x]`y`", "*"},
                     {"", "empty key"},
                     {"Key", "upper"},
                     {"key", "lower"},
                     {std::string("a\0b", 3), "with nul"},
                     {"a", "prefix of the nul key"}});
}

// ---- The shared store ----

TEST(Settings, SharedStoreIsInMemoryUntilOpenedAndSavesOnClose) {
    TestFolder dir;
    const std::string path = dir / "shared.db";
    {
        Settings s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("fromFile", 4);
    }

    // This one instance lasts for the whole process, so the checks below hold only while no
    // earlier test in the same run has opened it.
    Settings& shared = Settings::Shared();
    EXPECT_EQ(&shared, &Settings::Shared());
    EXPECT_FALSE(shared.IsOpen());
    shared.SetString("early", "e");

    // Gives no result to check, so success is read from IsOpen. The early change is laid over the
    // file's values, as with an ordinary Open.
    Settings::OpenShared(path);
    EXPECT_TRUE(shared.IsOpen());
    EXPECT_EQ(shared.GetInt("fromFile"), 4);
    EXPECT_EQ(shared.GetString("early"), "e");
    shared.SetInt("late", 5);

    // Saves "early" and "late" without a Save call and empties the store, but the reference stays
    // valid, as the next two checks use it.
    Settings::CloseShared();
    EXPECT_FALSE(shared.IsOpen());
    EXPECT_EQ(shared.Count(), 0u);

    Settings s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("fromFile"), 4);
    EXPECT_EQ(s.GetString("early"), "e");
    EXPECT_EQ(s.GetInt("late"), 5);
}

}  // namespace
}  // namespace engine
