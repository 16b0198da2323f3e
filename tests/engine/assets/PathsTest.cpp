/*
 * Exercises the choice of the data and assets folders against a temporary folder on the real file
 * system. The overrides are static state in Paths, shared by the whole process, so the fixture
 * clears them after each test, while environment variables are changed through scoped objects. The
 * data folder is expected to be created when it is asked for; the assets folder tests look only at
 * the resulting path strings.
 */
#include "engine/assets/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/Files.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::ScopedEnv;
using engine_test::TestFolder;

class PathsTest : public ::testing::Test {
  protected:
    // An empty string removes an override. Without this, a later test would still be pointed into
    // this test's temporary folder.
    void TearDown() override {
        Paths::SetDataDir("");
        Paths::SetAssetsDir("");
    }
    TestFolder dir_;
};

TEST_F(PathsTest, DataDirOverrideIsCreatedOnFirstUse) {
    const std::string data = dir_ / "a/b/data";
    // The trailing slash must not survive: DataDir() is compared with the plain string below.
    Paths::SetDataDir(data + "/");
    EXPECT_FALSE(Files::Exists(data));  // nothing touched until asked
    EXPECT_EQ(Paths::DataDir(), data);
    EXPECT_TRUE(Files::FolderExists(data));

    // Removed while running: the next call brings it back.
    ASSERT_TRUE(Files::DeleteTree(data));
    EXPECT_EQ(Paths::DataDir(), data);
    EXPECT_TRUE(Files::FolderExists(data));
}

TEST_F(PathsTest, RelativeDataDirIsFixedAtTheCurrentFolder) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    Paths::SetDataDir("rel/data");
    // Going back before DataDir() is called proves that the relative path was resolved when it was
    // set. Resolved on reading, it would land under the previous folder instead.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(Paths::DataDir(), dir_ / "rel/data");
    EXPECT_TRUE(Files::FolderExists(dir_ / "rel/data"));
}

TEST_F(PathsTest, DefaultDataDirFollowsXdgThenHome) {
    ScopedEnv home("HOME", dir_ / "home");
    {
        ScopedEnv xdg("XDG_DATA_HOME", dir_ / "xdg");
        EXPECT_EQ(Paths::DataDir(), dir_ / "xdg/kovakova");
        EXPECT_TRUE(Files::FolderExists(dir_ / "xdg/kovakova"));

        Paths::SetDataDir(dir_ / "flag");
        EXPECT_EQ(Paths::DataDir(), dir_ / "flag");
        Paths::SetDataDir("");
        EXPECT_EQ(Paths::DataDir(), dir_ / "xdg/kovakova");
    }
    // Unset, empty and relative values all count as no setting, so the path under HOME is used.
    for (std::optional<std::string> xdg :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/xdg")}) {
        ScopedEnv unsetXdg("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Paths::DataDir(), dir_ / "home/.local/share/kovakova") << xdg.value_or("(unset)");
    }
    EXPECT_TRUE(Files::FolderExists(dir_ / "home/.local/share/kovakova"));
}

TEST_F(PathsTest, AssetsDirPrecedence) {
    {
        ScopedEnv env("KOVA_ASSETS_DIR", std::nullopt);
        // The macro is a path compiled into the test and is separate from the environment variable
        // of the same name, which has to be unset for it to apply.
        EXPECT_EQ(Paths::AssetsDir(), std::filesystem::path(KOVA_ASSETS_DIR).string());
    }
    ScopedEnv env("KOVA_ASSETS_DIR", dir_ / "from-env/");
    EXPECT_EQ(Paths::AssetsDir(), dir_ / "from-env");
    EXPECT_EQ(Paths::ResourcesDir(), dir_ / "from-env/resources");
    EXPECT_EQ(Paths::StreamingDir(), dir_ / "from-env/streaming");

    // A path set in code beats the environment variable, and clearing it below brings the variable
    // back into effect.
    Paths::SetAssetsDir(dir_ / "set");
    EXPECT_EQ(Paths::AssetsDir(), dir_ / "set");
    EXPECT_EQ(Paths::ResourcesDir(), dir_ / "set/resources");
    EXPECT_EQ(Paths::StreamingDir(), dir_ / "set/streaming");

    Paths::SetAssetsDir("");
    EXPECT_EQ(Paths::AssetsDir(), dir_ / "from-env");
}

}  // namespace
}  // namespace engine
