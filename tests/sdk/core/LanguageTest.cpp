// The text table: packaged files, remote overrides, the review-mode overlay and the binders
// refreshed by LANGUAGE_UPDATE.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LangCompt.h"
#include "sdk/core/Language.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using vantrel::Language;

class LanguageTest : public sdk_test::SdkCoreFixture {
  protected:
    // Binders left by a test are dropped from the shared bus before the fixture goes down, so
    // later sends cannot reach their labels.
    void TearDown() override {
        vantrel::EventMgr::ins().destory();
        SdkCoreFixture::TearDown();
    }
    // Gives the form in which the table stores a text. Apply expects this form, FillRemoteLanguage
    // takes plain text and scrambles it itself, and the G_ getters turn it back, so a test must
    // pick the form that suits the call.
    static std::string Scramble(const std::string& text) {
        return vantrel::CommFun::EncodeStr(text, vantrel::VaAppConfig::Ins().LanguageKey);
    }
    static void Update(std::any p1 = {}, std::any p2 = {}) {
        // Binders treat a missing record differently from a filled one: without it they refresh
        // all rows, with it p1 must be a key number and p2 is the new value.
        if (!p1.has_value()) {
            vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::LANGUAGE_UPDATE);
            return;
        }
        vantrel::EventParam p;
        p.p1 = std::move(p1);
        p.p2 = std::move(p2);
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::LANGUAGE_UPDATE, p);
    }
    static engine::Text* Label(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<engine::Text>();
    }
};

TEST_F(LanguageTest, StartsWithEmptyScreenTextsAndAbsentSdkTexts) {
    EXPECT_EQ(Language::EntryNames().size(), 171u);
    // A screen text starts present but empty, an SDK text starts absent. GetStrByKey keeps the two
    // apart, while the G_ getters return an empty text for an absent entry.
    EXPECT_EQ(Language::GetStrByKey("MAIN_START"), "");
    EXPECT_EQ(Language::GetStrByKey("TX_TIPS"), std::nullopt);
    EXPECT_EQ(Language::GetStrByKey("NOT_AN_ENTRY"), std::nullopt);
    EXPECT_EQ(Language::G_TX_TIPS(), "");
    EXPECT_EQ(Language::G_ROU_TIPS(0), "");
}

TEST_F(LanguageTest, PackagedFilesFillEveryEntryInBothLanguages) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        // Without the clearing, texts of language 1 would hide an entry missing from language 2.
        // The setting must be in place before Init, which loads by it.
        Language::Clear();
        UseSettings({{"Language", language}});
        Language::Init();
        EXPECT_TRUE(Logged("同步数据[Language]成功!"));
        for (std::string_view name : Language::EntryNames()) {
            if (Language::IsListEntry(name)) {
                // value_or turns a missing list into an empty one, so it fails here under its name
                // instead of throwing.
                EXPECT_FALSE(
                    Language::GetListByKey(name).value_or(std::vector<std::string>{}).empty())
                    << name;
            } else {
                EXPECT_FALSE(Language::GetText(name).empty()) << name;
            }
        }
        // The money words descramble to the Base64 of the word.
        EXPECT_EQ(vantrel::CommFun::Base64Decode(Language::G_HB()),
                  language == 1 ? "红包" : "cash");
        EXPECT_NE(Language::G_GAME_LEVEL().find("%s"), std::string::npos);
        EXPECT_FALSE(Language::G_RB_TASK_TIPS(2).empty());
    }
}

TEST_F(LanguageTest, RemoteEntriesOverrideWithTheirOwnGrammar) {
    // Pieces are split at |. The empty piece and the unknown name are passed over without an
    // error, and TIPS_1:a:b keeps just the part between the two colons.
    const auto error = Language::FillRemoteLanguage(
        "TX_TIPS:some words|X_NOT_ENTRY:z||TIPS_1:a:b|ROU_TIPS:[first,second,third]|"
        "TX_FAIL_NEWTIPS:[]|RB_TASK_TIPS:[one]|RB_TASK_NOTC_TIPS:x[y]z");
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(Language::G_TX_TIPS(), "some words");
    EXPECT_EQ(Language::G_TIPS_1(), "a");
    EXPECT_EQ(Language::G_ROU_TIPS(2), "third");
    // [] gives a list with one empty text, not a list without texts.
    EXPECT_EQ(Language::GetListByKey("TX_FAIL_NEWTIPS")->size(), 1u);
    EXPECT_EQ(Language::G_TX_FAIL_NEWTIPS(0), "");
    EXPECT_EQ(Language::GetListByKey("RB_TASK_TIPS")->size(), 1u);
    // "[" anywhere makes a list: first and last characters dropped.
    EXPECT_EQ(Language::G_RB_TASK_NOTC_TIPS(0), "[y]");
    // Stored scrambled.
    EXPECT_EQ(Language::GetStrByKey("TX_TIPS"), Scramble("some words"));
}

TEST_F(LanguageTest, BrokenRemotePiecesStopTheRestAndReturnTheError) {
    // Each row has one broken piece: no colon, a list for a text entry, or a text for a list
    // entry. What stands before it stays in the table.
    const std::string cases[] = {"TX_TIPS:kept|no colon|TIPS_2:late",
                                 "TX_TIPS:kept|TIPS_2:[a]|TIPS_3:late",
                                 "TX_TIPS:kept|ROU_TIPS:text|TIPS_3:late"};
    for (const std::string& remote : cases) {
        SCOPED_TRACE(remote);
        Language::Clear();
        EXPECT_NE(Language::FillRemoteLanguage(remote), std::nullopt);
        EXPECT_EQ(Language::G_TX_TIPS(), "kept");
        EXPECT_EQ(Language::G_TIPS_3(), "");
    }
}

TEST_F(LanguageTest, PackagedMembersThatDoNotFitStopWithAnError) {
    // ordered_json keeps the members as written, so TIPS_6 comes after the misfits. Its text stays
    // empty and a single error is logged, which shows that loading stops instead of going on to
    // the next member.
    Language::Apply(Json{{"TIPS_1", Scramble("one")},
                         {"TIPS_2", 1.5},
                         {"OTHER", 3},
                         {"TIPS_4", Json::array()},
                         {"TIPS_5", 7},
                         {"TIPS_6", Scramble("never")}});
    EXPECT_EQ(Language::G_TIPS_1(), "one");
    EXPECT_EQ(Language::G_TIPS_6(), "");
    EXPECT_EQ(CountLogged("OnCommError: code = 10000"), 1);
    EXPECT_TRUE(Logged("Catch:"));
}

TEST_F(LanguageTest, ReviewModeOverlaysTheScoreFileAndRemoteStillWins) {
    Language::Init();
    // The packaged text, taken before the overlay so that both modes can be compared with it.
    const std::string cash = Language::G_TIPS_18();
    UseConfig({{"IsOpenRedBag", 0}, {"isScoreModel", 1}});
    // This call lays the score file over the table first and applies the remote entries after it,
    // so the remote text wins.
    EXPECT_EQ(Language::FillRemoteLanguage("TX_SUC:remote wins"), std::nullopt);
    EXPECT_TRUE(Logged("同步积分数据[Language]成功!"));
    EXPECT_NE(Language::G_TIPS_18(), cash);
    EXPECT_EQ(Language::G_TX_SUC(), "remote wins");
    // Outside review mode the score file is not applied.
    Language::Clear();
    // The overlay has replaced packaged texts, so they are loaded afresh before the other mode is
    // tried.
    Language::Init();
    UseConfig({{"IsOpenRedBag", 1}, {"isScoreModel", 1}});
    Language::FillRemoteLanguage("");
    EXPECT_EQ(Language::G_TIPS_18(), cash);
}

TEST_F(LanguageTest, BindersFollowLanguageUpdate) {
    Language::Apply(Json{{"WIN_TITLE", Scramble("Level %s done")},
                         {"WIN_SCORE", Scramble("Score %s")},
                         {"YINSI_CONTRENT", Scramble("Privacy %s")},
                         {"GAME_LEVEL", Scramble("Level %s")},
                         {"ROU_TIPS", Json::array({Scramble("tip")})}});
    engine::Text* win = Label("win");
    engine::Text* score = Label("score");
    engine::Text* privacy = Label("privacy");
    engine::Text* wheel = Label("wheel");
    engine::Text* second = Label("second");
    {
        // The rows are assigned inside the scope and the labels are filled by its end, so the
        // lists must be complete before it closes.
        engine::BuildScope scope;
        auto* cat1 = engine::GameObject::Create("cat1")->AddComponent<vantrel::LangCompt_Cat1>();
        cat1->m_TextList = {{win, vantrel::ELang_Cat1::WIN_TITLE, "1"},
                            {score, vantrel::ELang_Cat1::WIN_SCORE, std::nullopt},
                            {second, vantrel::ELang_Cat1::WIN_TITLE, "9"}};
        auto* cat2 = engine::GameObject::Create("cat2")->AddComponent<vantrel::LangCompt_Cat2>();
        cat2->m_TextList = {{privacy, vantrel::ELang_Cat2::YINSI_CONTRENT, std::nullopt}};
        auto* m1 = engine::GameObject::Create("m1")->AddComponent<vantrel::LangCompt_M1>();
        m1->m_TextList = {{wheel, vantrel::ESDKLanguage::ROU_TIPS, std::nullopt}};
    }
    EXPECT_EQ(win->text(), "Level 1 done");
    // A row without a value leaves the placeholder as it is.
    EXPECT_EQ(score->text(), "Score %s");
    EXPECT_EQ(wheel->text(), "");  // a list entry has no text form

    // Number 33 with a value: only the first row of that key.
    Update(33, std::string("12"));
    // The new value also replaces the row's stored "1", which is why the full refresh further down
    // gives Stage 12; the second row of the key keeps its 9.
    EXPECT_EQ(win->text(), "Level 12 done");
    EXPECT_EQ(second->text(), "Level 9 done");
    // Number 37 is WIN_SCORE in one set and YINSI_CONTRENT in another: both take it.
    Update(37, 4500);
    EXPECT_EQ(score->text(), "Score 4500");
    EXPECT_EQ(privacy->text(), "Privacy 4500");

    // No parameter: every row again, from the current table.
    Language::FillRemoteLanguage("WIN_TITLE:Stage %s");
    Update();
    EXPECT_EQ(win->text(), "Stage 12");
    EXPECT_EQ(second->text(), "Stage 9");
    // A p1 that is no key number is logged, nothing changes.
    Update(std::string("x"));
    EXPECT_TRUE(Logged("LANGUAGE_UPDATE: p1"));
    EXPECT_EQ(win->text(), "Stage 12");
}

TEST_F(LanguageTest, DestroyedBindersStopListening) {
    Language::Apply(Json{{"GAME_LEVEL", Scramble("Level %s")}});
    engine::Text* label = Label("level");
    engine::GameObject* holder = nullptr;
    {
        engine::BuildScope scope;
        holder = engine::GameObject::Create("hud");
        holder->AddComponent<vantrel::LangCompt_Cat2>()->m_TextList = {
            {label, vantrel::ELang_Cat2::GAME_LEVEL, "1"}};
    }
    EXPECT_EQ(vantrel::EventMgr::ins().listenerCount(vantrel::EVENT_KEY::LANGUAGE_UPDATE), 1);
    engine::Object::DestroyImmediate(holder);
    EXPECT_EQ(vantrel::EventMgr::ins().listenerCount(vantrel::EVENT_KEY::LANGUAGE_UPDATE), 0);
    // The label sits on another object and outlives the binder, so a listener left behind would
    // still have a text to change.
    Update(14, 5);
    EXPECT_EQ(label->text(), "Level 1");
}

TEST_F(LanguageTest, SingleTextFillsItsLabelOnce) {
    Language::Apply(Json{{"TIPS_AD", Scramble("Watch to claim")}});
    engine::GameObject* go = engine::GameObject::Create("tip");
    engine::Text* label = go->AddComponent<engine::Text>();
    {
        engine::BuildScope scope;
        // No label is assigned here: the component fills the Text on its own game object.
        go->AddComponent<vantrel::LangTextCompt>()->templateStr = vantrel::ESDKLanguage::TIPS_AD;
    }
    EXPECT_EQ(label->text(), "Watch to claim");
    // TextStr holds the stored, scrambled form; the label alone gets the readable text.
    EXPECT_EQ(go->GetComponent<vantrel::LangTextCompt>()->TextStr, Scramble("Watch to claim"));
}

}  // namespace
