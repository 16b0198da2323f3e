/*
 * Checks how CommFun turns templates, numbers and plain values into the text of a label. SetUp
 * fills the shared Language table with known words, encoded with the configured key, and makes a
 * fresh Text component; the tests then call the converters directly or write through SetLabel and
 * read the label back. The words come from the table and the choice between cash and review
 * wording from the current config, so a test that clears the table or switches the mode changes
 * what later calls in it return.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::CommFun;

// Text-table words of these tests, stored the way the table holds them.
class CommFunLabel : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        const int key = vantrel::VaAppConfig::Ins().LanguageKey;
        // Cash words carry a Base64 layer under the keyed encoding, while JF and LQ below are only
        // encoded. An entry has to be stored with the layers its lookup undoes, or the expected
        // words would not come back out.
        auto cashWord = [key](const std::string& w) {
            return CommFun::EncodeStr(CommFun::Base64Encode(w), key);
        };
        vantrel::Language::Apply({
            {"HB", cashWord("红包")},
            {"TX", cashWord("提现")},
            {"DW", cashWord("元")},
            {"ZQ", cashWord("赚取")},
            {"QT", cashWord("奖励")},
            {"JF", CommFun::EncodeStr("积分", key)},
            {"LQ", CommFun::EncodeStr("领取", key)},
        });
        label_ = engine::GameObject::Create("label")->AddComponent<engine::Text>();
    }

    // Both modes set isScoreModel to 1, so IsOpenRedBag alone makes the difference between them.
    void UseReviewMode() { UseConfig({{"IsOpenRedBag", 0}, {"isScoreModel", 1}}); }
    void UseCashMode() { UseConfig({{"IsOpenRedBag", 1}, {"isScoreModel", 1}}); }

    // Belongs to the game object made in SetUp, so it must not be used once that object is
    // destroyed.
    engine::Text* label_ = nullptr;
};

TEST_F(CommFunLabel, PlaceholdersInCashAndReviewWording) {
    struct Case {
        const char* text;
        const char* cash;
        const char* review;
    };
    // Cash wording reads %h from HB, %y from DW and %t from TX; review wording reads both %h and
    // %y from JF and %t from LQ. %z and %q give the same word in both. Hence "%h%h %y" becomes
    // 红包红包 元 or 积分积分 积分. Unknown marks such as %s and a lone % pass through unchanged.
    const Case cases[] = {
        {"%y和%t", "元和提现", "积分和领取"},
        {"领%h", "领红包", "领积分"},
        {"%z%q", "赚取奖励", "赚取奖励"},
        {"%h%h %y", "红包红包 元", "积分积分 积分"},
        {"no placeholder", "no placeholder", "no placeholder"},
        {"100%", "100%", "100%"},
        {"%s stays", "%s stays", "%s stays"},
        {"", "", ""},
    };
    // Each row ends in review mode, so the config has to be dropped again before the next row's
    // first SetLabel, which would otherwise show review wording.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommFun::ConverMinganStr(c.text), c.cash);
        EXPECT_EQ(CommFun::ConverMinganStrScoreModle(c.text), c.review);

        // The label follows the configuration's mode; without one it shows cash wording.
        vantrel::VantrelSDK::_setConfig(nullptr);
        CommFun::SetLabel(label_, std::string_view(c.text));
        EXPECT_EQ(label_->text(), c.cash);
        UseCashMode();
        CommFun::SetLabel(label_, std::string_view(c.text));
        EXPECT_EQ(label_->text(), c.cash);
        UseReviewMode();
        CommFun::SetLabel(label_, std::string_view(c.text));
        EXPECT_EQ(label_->text(), c.review);
    }
}

TEST_F(CommFunLabel, PackagedTableHoldsTheMoneyWords) {
    // Clear comes before Init so that the fixture's own words cannot answer for the packaged ones.
    vantrel::Language::Clear();
    vantrel::Language::Init();
    EXPECT_EQ(CommFun::ConverMinganStr("%y%h%t"), "元红包提现");
    EXPECT_EQ(CommFun::ConverMinganStrScoreModle("%y%h%t"), "积分积分领取");
    const std::string zq = CommFun::ConverMinganStr("%z");
    const std::string qt = CommFun::ConverMinganStr("%q");
    EXPECT_FALSE(zq.empty());
    EXPECT_FALSE(qt.empty());
    // The exact words for %z and %q are left open; they only have to exist and be the same in both
    // wordings.
    EXPECT_EQ(CommFun::ConverMinganStrScoreModle("%z%q"), zq + qt);
}

TEST_F(CommFunLabel, EmptyTableRemovesThePlaceholders) {
    vantrel::Language::Clear();
    EXPECT_EQ(CommFun::ConverMinganStr("得%y"), "得");
}

TEST_F(CommFunLabel, TemplateWithTextValue) {
    CommFun::SetLabel(label_, "余额%s%y", std::string_view("12"));
    EXPECT_EQ(label_->text(), "余额12元");
    // One value fills each %s in the template, not just the first.
    CommFun::SetLabel(label_, "%s and %s", std::string_view("a"));
    EXPECT_EQ(label_->text(), "a and a");
    // No value: the template's "%s" stays.
    CommFun::SetLabel(label_, "余额%s%y", std::nullopt);
    EXPECT_EQ(label_->text(), "余额%s元");
}

TEST_F(CommFunLabel, NumberLabel) {
    struct Case {
        const char* templ;
        double value;
        const char* format;
        const char* shown;
    };
    // With F2 a label drops one trailing zero: 2.50 is shown as 2.5 and 3.00 as 3.0, while 0.29
    // keeps both digits. N2 keeps its zero, as in -1,234.50. An empty format still gives two
    // decimals, so 0.125 becomes 0.13.
    const Case cases[] = {
        {"%s%y", 2.5, "F2", "2.5元"},
        {"%s%y", 3, "F2", "3.0元"},
        {"%s%y", 0.29f, "F2", "0.29元"},
        {"%s", 2.5, "F1", "2.5"},
        {"%s", 3, "F1", "3.0"},
        {"%s", 2.5, "F0", "3"},
        {"%s", 12.345, "F3", "12.345"},
        {"%s", 1234567.5, "N1", "1,234,567.5"},
        {"%s", -1234.5, "N2", "-1,234.50"},
        {"%s", 0.125, "", "0.13"},
        {"no value here", 5, "F2", "no value here"},
        {"%s|%s", 1.25, "F2", "1.25|1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " " + c.format);
        CommFun::SetLabel(label_, c.templ, c.value, c.format);
        EXPECT_EQ(label_->text(), c.shown);
    }
    // The default format is F2.
    CommFun::SetLabel(label_, "%s", 2.5);
    EXPECT_EQ(label_->text(), "2.5");
}

TEST_F(CommFunLabel, NumberFormats) {
    struct Case {
        double value;
        const char* format;
        const char* text;
    };
    // Rounding works on the stored binary value, not on the decimal written here: 2.675 is held
    // slightly below the midpoint and gives 2.67. Unlike the label, FormatNumber keeps its zeros,
    // and F or N without digits means two decimals.
    const Case cases[] = {
        // Exact binary midpoints round away from zero.
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.125, "F2", "0.13"},
        {-0.125, "F2", "-0.13"},
        {9.5, "F0", "10"},
        {9.25, "F1", "9.3"},
        {-9.25, "F1", "-9.3"},
        {99.95, "F1", "100.0"},  // just above the midpoint in binary; carries
        {9.95, "F1", "9.9"},     // just below it
        {999.5, "N0", "1,000"},
        // Values near but not at a midpoint round to the nearest.
        {2.675, "F2", "2.67"},
        {1.005, "F2", "1.00"},
        {0, "F2", "0.00"},
        {1e6, "N0", "1,000,000"},
        {123, "F", "123.00"},
        {123, "N", "123.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(CommFun::FormatNumber(c.value, c.format), c.text);
    }
    ClearLog();
    // An unknown format falls back to two decimals; its digit is ignored, so X9 does not give
    // nine.
    EXPECT_EQ(CommFun::FormatNumber(1.5, "X9"), "1.50");
    EXPECT_TRUE(Logged("unknown number format"));
}

TEST_F(CommFunLabel, MissingLabelIsSkipped) {
    // The null calls have no expectation of their own: returning normally is the check, once for
    // each kind of argument.
    CommFun::SetLabel(nullptr, "x");
    CommFun::SetLabel(nullptr, "x%s", std::string_view("v"));
    CommFun::SetLabel(nullptr, "x%s", 1.5);
    CommFun::SetLabel(nullptr, 42);
    // The Ref notices that its object is gone and then tests false, which the raw label_ pointer
    // cannot do.
    engine::Ref<engine::Text> gone = label_;
    engine::Object::DestroyImmediate(label_->gameObject());
    CommFun::SetLabel(gone, "after");
    EXPECT_FALSE(gone);
}

TEST_F(CommFunLabel, PlainValues) {
    CommFun::SetLabel(label_, 42);
    EXPECT_EQ(label_->text(), "42");
    CommFun::SetLabel(label_, 1.5f);
    EXPECT_EQ(label_->text(), "1.5");
    // A bool is written as the word True, so it must not be taken for a number.
    CommFun::SetLabel(label_, true);
    EXPECT_EQ(label_->text(), "True");
}

}  // namespace
