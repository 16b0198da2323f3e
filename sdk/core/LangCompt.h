#pragma once
// Text binders: components that put text-table entries into labels and refresh them on the
// SDK event LANGUAGE_UPDATE (no parameter: every row; p1 a key number and p2 the "%s"
// argument: the first row with that key). LangTextCompt fills its object's label once.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"

namespace vantrel {

// The key number carried as p1: an int of any width or one of the key enumerations.
std::optional<int> LangKeyNumber(const std::any& p1);
// The text form of p2: texts as they are, numbers in decimal, flags True/False.
std::optional<std::string> LangValueText(const std::any& p2);

// One row of a binder: the label, the entry's key and the argument put in place of "%s".
template <class T>
struct LangItem {
    engine::Ref<engine::Text> text;
    T elang{};
    std::optional<std::string> value;
};

template <class T>
class LangCompt : public engine::Component {
  public:
    std::vector<LangItem<T>> m_TextList;

    void Awake() override {
        InitLang();
        EventMgr::ins().register_(EVENT_KEY::LANGUAGE_UPDATE, Handler(), this);
    }
    void OnDestroy() override {
        EventMgr::ins().unRegister(EVENT_KEY::LANGUAGE_UPDATE, Handler(), this);
    }

    // Refills every row's label from the table.
    void InitLang() {
        for (const LangItem<T>& row : m_TextList) Fill(row);
    }

    void OnLanguageUpdate(const EventParam* p) {
        if (!p || !p->p1.has_value()) {
            InitLang();
            return;
        }
        const std::optional<int> number = LangKeyNumber(p->p1);
        if (!number) {
            CommFun::LogErr("LANGUAGE_UPDATE: p1 is not a text key");
            return;
        }
        for (LangItem<T>& row : m_TextList) {
            if (static_cast<int>(row.elang) != *number) continue;
            if (p->p2.has_value()) row.value = LangValueText(p->p2);
            Fill(row);
            return;
        }
    }

  private:
    EventHandler Handler() { return EventHandler::Bind(this, &LangCompt::OnLanguageUpdate); }

    static void Fill(const LangItem<T>& row) {
        if (!row.text) return;
        // A list entry has no text form and shows as "".
        const std::string text = Language::GetText(EnumName(row.elang));
        if (row.value) {
            CommFun::SetLabel(row.text, text, std::optional<std::string_view>(*row.value));
        } else {
            CommFun::SetLabel(row.text, text, std::nullopt);
        }
    }
};

using LangCompt_Cat1 = LangCompt<ELang_Cat1>;
using LangCompt_Cat2 = LangCompt<ELang_Cat2>;
using LangCompt_Cat3 = LangCompt<ELang_Cat3>;
using LangCompt_M1 = LangCompt<ESDKLanguage>;

// Fills the label of its own object once, from the entry named by templateStr.
class LangTextCompt : public engine::Component {
  public:
    ESDKLanguage templateStr = ESDKLanguage::HB;
    // The entry's scrambled value as read at creation.
    std::string TextStr;

    void Awake() override;
};

}  // namespace vantrel
