/*
 * Converts the untyped parameters of a LANGUAGE_UPDATE event into a key number and a display text
 * for the binder template, and fills the label of the one-shot binder.
 */
#include "sdk/core/LangCompt.h"

#include <cstdint>
#include <string_view>

#include "engine/text/Numbers.h"
#include "sdk/core/VaAppConfig.h"

namespace vantrel {

// any_cast matches the exact stored type and never converts, hence one line per type. An
// enumeration is reduced to its number, so rows are then compared by number alone.
std::optional<int> LangKeyNumber(const std::any& p1) {
    if (const auto* v = std::any_cast<int>(&p1)) return *v;
    if (const auto* v = std::any_cast<long>(&p1)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<long long>(&p1)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<short>(&p1)) return *v;
    if (const auto* v = std::any_cast<unsigned>(&p1)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<ELang_Cat1>(&p1)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<ELang_Cat2>(&p1)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<ELang_Cat3>(&p1)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<ESDKLanguage>(&p1)) return static_cast<int>(*v);
    return std::nullopt;
}

std::optional<std::string> LangValueText(const std::any& p2) {
    if (const auto* v = std::any_cast<std::string>(&p2)) return *v;
    if (const auto* v = std::any_cast<std::string_view>(&p2)) return std::string(*v);
    // A string literal put into std::any arrives as const char*; a null pointer becomes an empty
    // text.
    if (const auto* v = std::any_cast<const char*>(&p2)) return *v ? std::string(*v) : "";
    if (const auto* v = std::any_cast<bool>(&p2)) return std::string(*v ? "True" : "False");
    if (const auto* v = std::any_cast<int>(&p2)) return engine::FormatInt(*v);
    if (const auto* v = std::any_cast<long>(&p2)) return engine::FormatInt(*v);
    if (const auto* v = std::any_cast<long long>(&p2)) return engine::FormatInt(*v);
    if (const auto* v = std::any_cast<unsigned>(&p2)) return engine::FormatInt(*v);
    if (const auto* v = std::any_cast<float>(&p2)) return engine::FormatFloat(*v);
    if (const auto* v = std::any_cast<double>(&p2)) return engine::FormatDouble(*v);
    CommFun::LogErr("LANGUAGE_UPDATE: p2 has no text form");
    // The row then has no argument, and its label is set without one.
    return std::nullopt;
}

void LangTextCompt::Awake() {
    TextStr = Language::GetStrByKey(EnumName(templateStr)).value_or("");
    // An absent entry, a list entry and an empty text all leave the label as it was. TextStr keeps
    // the scrambled form; the decoded text goes to the label alone.
    if (TextStr.empty()) return;
    engine::Ref<engine::Text> label = gameObject()->GetComponent<engine::Text>();
    CommFun::SetLabel(label, CommFun::DecodeStr(TextStr, VaAppConfig::Ins().LanguageKey));
}

}  // namespace vantrel
