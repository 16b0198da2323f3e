/*
 * Runs the command-line front ends of the table tools in process and checks exit code, error text
 * and the files left in a temporary folder. Each test builds a workbook or text file in that
 * folder, passes an argument list and compares what was written with the text the generator
 * functions return when called directly, so it covers how arguments reach the generators rather
 * than the format itself. One error stream serves the whole test. The expected codes are 0 for
 * success, 1 for input that cannot be processed and 2 for arguments that do not form a command.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Files.h"
#include "framework/MyDebug.h"
#include "framework/tools/BuildCommonFunction.h"
#include "framework/tools/TableGenerator.h"
#include "framework/tools/TableTools.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/ToolsFixtures.h"

namespace {

using tools::Lines;
using tools_test::Text;

class CommandLineTest : public ::testing::Test {
  protected:
    // MyDebug's setting is static and outlives the fixture object, so it is put back before the
    // next test.
    void TearDown() override { MyDebug::ResetToBuildDefault(); }

    // Emptying the stream first means the text checked after a call comes from that call alone,
    // which the exact comparison of an error message depends on.
    int Generate(const std::vector<std::string>& args) {
        err_.str("");
        return tools::RunTableGenerator(args, err_);
    }

    // A file that was not written reads as "<missing>", so the comparison fails with a readable
    // difference instead of stopping on an empty optional.
    std::string Read(const std::string& name) {
        return engine::Files::ReadText(folder_ / name).value_or("<missing>");
    }

    engine_test::TestFolder folder_;
    std::ostringstream err_;
};

TEST_F(CommandLineTest, TableWritesTheThreeProducts) {
    const std::string book =
        tools_test::WriteFixture(folder_.path(), "rich", tools_test::RichWorkbook());
    ASSERT_EQ(Generate({"table", book, "elimateGrid", "--asset", folder_ / "out/elimateGrid.json",
                        "--class", folder_ / "out/elimateGridInfo.h", "--meta",
                        folder_ / "out/elimateGridInfo.h.meta"}),
              0)
        << err_.str();
    std::optional<tools::WorkbookText> sheets = tools::Commonfun::EngineExcelToListMui(book);
    ASSERT_TRUE(sheets);
    // The asset is a head from WriteDataAsset followed by the body for all sheets; both have to be
    // joined in this order to equal the file.
    Lines asset = tools::Commonfun::WriteDataAsset("elimateGrid");
    const Lines body = tools::Commonfun::ResloveDataMul(*sheets).value();
    asset.insert(asset.end(), body.begin(), body.end());
    EXPECT_EQ(Read("out/elimateGrid.json"), Text(asset));
    // The class text depends on the first sheet's header and on the number of sheets, 3 in this
    // workbook.
    EXPECT_EQ(Read("out/elimateGridInfo.h"),
              Text(tools::Commonfun::WriteClassScript(sheets->front(), "elimateGrid", 3).value()));
    EXPECT_EQ(Read("out/elimateGridInfo.h.meta"),
              Text(tools::Commonfun::WriteClassScriptMeta("elimateGrid")));

    // Only the products asked for are written.
    ASSERT_EQ(Generate({"table", book, "elimateGrid", "--meta", folder_ / "only.meta"}), 0);
    EXPECT_TRUE(engine::Files::Exists(folder_ / "only.meta"));
    // With --meta alone, no asset may appear under the table's own name either.
    EXPECT_FALSE(engine::Files::Exists(folder_ / "elimateGrid.json"));
}

TEST_F(CommandLineTest, OlderTableWritesTheOlderLayout) {
    const std::string book =
        tools_test::WriteFixture(folder_.path(), "older", tools_test::OlderWorkbook());
    // This test calls the older entry point directly, not through Generate, so it has to empty the
    // stream itself. The argument list also starts at the workbook, without a "table" word.
    err_.str("");
    ASSERT_EQ(
        tools::RunOlderTableGenerator({book, "levelconfig", "--asset", folder_ / "a.json"}, err_),
        0)
        << err_.str();
    std::optional<tools::WorkbookText> sheets =
        tools::BuildCommonFunction::EngineExcelToListMui(book);
    ASSERT_TRUE(sheets);
    Lines asset = tools::BuildCommonFunction::WriteDataAsset("levelconfig");
    const Lines body = tools::BuildCommonFunction::ResloveDataMul(*sheets).value();
    asset.insert(asset.end(), body.begin(), body.end());
    EXPECT_EQ(Read("a.json"), Text(asset));
}

TEST_F(CommandLineTest, FailuresNameTheWorkbookAndThePlace) {
    std::vector<tools::WorkbookSheet> sheets = tools_test::RichWorkbook();
    // Indexes count from 0 and the first three rows hold captions, field names and type words.
    // rows[3][3] is therefore the fourth cell of the first record, which the message gives as row
    // 4, column D.
    sheets[0].rows[3][3] = tools::WorkbookCell::Text("maybe");  // a "bool" cell
    const std::string book = tools_test::WriteFixture(folder_.path(), "bad", sheets);
    EXPECT_EQ(Generate({"table", book, "elimateGrid", "--asset", folder_ / "x.json"}), 1);
    EXPECT_EQ(err_.str(), book +
                              ": sheet 1 \"Elements\", row 4, column D \"on\": \"maybe\" is not a "
                              "flag (true, false, 1 or 0)\n");
    EXPECT_FALSE(engine::Files::Exists(folder_ / "x.json")) << "nothing is written on failure";

    // A workbook that cannot be opened gives 1, the same code as a bad cell, because the arguments
    // themselves are well formed.
    EXPECT_EQ(Generate({"table", folder_ / "none.xlsx", "t", "--asset", folder_ / "x.json"}), 1);
    EXPECT_NE(err_.str().find("cannot open"), std::string::npos) << err_.str();
}

TEST_F(CommandLineTest, BadUsageIsRefused) {
    // None of the named workbooks has to exist: a missing one would give 1, so the expected 2
    // shows that the arguments are refused before a file is opened. The third case lacks a table
    // name, the fourth names no product, the fifth gives --asset no path, and "NoEquals" has no
    // "=" between name and path.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"table", "book.xlsx"},
        {"table", "book.xlsx", "name"},
        {"table", "book.xlsx", "name", "--asset"},
        {"table", "book.xlsx", "name", "--color", "red"},
        {"localdata", "book.xlsx"},
        {"loader", "out.h"},
        {"loader", "out.h", "NoEquals"},
        {"scaffold", "nope", "Panel", "out.h"},
        {"scaffold", "main", "Panel"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        EXPECT_EQ(Generate(args), 2) << joined;
        EXPECT_NE(err_.str().find("usage"), std::string::npos) << joined << ": " << err_.str();
    }
}

TEST_F(CommandLineTest, LocalDataLoaderAndScaffoldsWriteTheirTexts) {
    const std::string book = folder_ / "keys.xlsx";
    std::string error;
    ASSERT_TRUE(tools::WriteWorkbook(
        book,
        {tools::SheetFromTexts("Keys",
                               {{"Gold", "int", "100", "coins"}, {"Music", "bool", "1", "on"}})},
        &error))
        << error;
    ASSERT_EQ(Generate({"localdata", book, folder_ / "LocalDataKeys.h"}), 0) << err_.str();
    // The rows read back from the workbook must give the same text as the same rows passed
    // straight to WriteLocalData.
    EXPECT_EQ(Read("LocalDataKeys.h"),
              Text(tools::Commonfun::WriteLocalData(
                       {{"Gold", "int", "100", "coins"}, {"Music", "bool", "1", "on"}})
                       .value()));

    ASSERT_EQ(
        Generate({"loader", folder_ / "LoadAddressables.h", "--data-folder", "/project/assets",
                  "ResourceSprite=/project/assets/AbIndex/Sprite/ResourceSprite.asset",
                  "ResourceSpriteAtlas=/project/assets/Atlas/SpriteAtlas/Ui.spriteatlas"}),
        0)
        << err_.str();
    std::optional<std::string> loader = engine::Files::ReadText(folder_ / "LoadAddressables.h");
    ASSERT_TRUE(loader);
    tools_test::ExpectGoldenText("LoadAddressables.h.txt", *loader);
    // Below the data folder "/p" only "One.asset" is left, a single part, while the entries above
    // keep a folder as well. The argument has the right shape, so the code is 1 and not 2.
    EXPECT_EQ(Generate({"loader", folder_ / "bad.h", "--data-folder", "/p",
                        "ResourceSprite=/p/One.asset"}),
              1);
    EXPECT_NE(err_.str().find("needs two parts"), std::string::npos) << err_.str();

    ASSERT_EQ(Generate({"scaffold", "event", "PanelShop", folder_ / "PanelShop.h"}), 0)
        << err_.str();
    EXPECT_EQ(Read("PanelShop.h"), Text(tools::Commonfun::WriteDemoScriptEvent("PanelShop")));
}

TEST_F(CommandLineTest, WorkbooksRoundTripThroughTabSeparatedText) {
    const std::string tsv =
        "编号\tname\tnote\nm_Id\tname\tnote\nint\tstring\tstring\n"
        "1\tline\\nbreak\ttab\\there\n2\tback\\\\slash\t\n";
    const std::string source = folder_.Put("level.tsv", tsv);
    std::ostringstream out;
    ASSERT_EQ(
        tools::RunTableWorkbook({"write", folder_ / "level.xlsx", "Levels=" + source}, out, err_),
        0)
        << err_.str();
    std::optional<tools::Workbook> book = tools::ReadWorkbook(folder_ / "level.xlsx");
    ASSERT_TRUE(book);
    // Row 3 is the first record after the three header rows. Its escapes have become a real line
    // feed and a real tab inside the cells.
    EXPECT_EQ(book->sheets[0][3], (tools::SheetRow{"1", "line\nbreak", "tab\there"}));
    // The line ends in a tab, so the empty third cell is kept as "" and the row stays three cells
    // wide.
    EXPECT_EQ(book->sheets[0][4], (tools::SheetRow{"2", "back\\slash", ""}));

    ASSERT_EQ(tools::RunTableWorkbook({"dump", folder_ / "level.xlsx"}, out, err_), 0);
    // The earlier write was given the same stream, so this exact match also shows that it printed
    // nothing there. The dump has to escape the cells again to give back the source text.
    EXPECT_EQ(out.str(), "# sheet Levels\n" + tsv);

    EXPECT_EQ(tools::RunTableWorkbook({"write", folder_ / "x.xlsx", "NoSheetName"}, out, err_), 2);
    // The argument has its "=", so this is no usage error; the missing source file gives 1.
    EXPECT_EQ(tools::RunTableWorkbook({"write", folder_ / "x.xlsx", "A=" + (folder_ / "none.tsv")},
                                      out, err_),
              1);
    EXPECT_EQ(tools::RunTableWorkbook({"dump"}, out, err_), 2);
}

}  // namespace
