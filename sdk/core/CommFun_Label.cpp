// CommFun: text labels, money-word placeholders and the number label's format.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/text/Strings.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Language.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

// Fills the placeholders one after another on the running result, so a word inserted for %h must
// not itself contain %t, %y, %z or %q, or that token would be replaced as well.
std::string ReplacePlaceholders(std::string_view str, const std::string& h, const std::string& t,
                                const std::string& y, const std::string& z, const std::string& q) {
    std::string out = engine::Replace(str, "%h", h);
    out = engine::Replace(out, "%t", t);
    out = engine::Replace(out, "%y", y);
    out = engine::Replace(out, "%z", z);
    return engine::Replace(out, "%q", q);
}

// Fixed-point text of `value` with `digits` decimals, rounded half away from zero on the
// exact binary value (the usual money display: 0.125 shows as 0.13, 2.675 as 2.67).
std::string FixedText(double value, int digits) {
    // frexp writes the value as m * 2^exponent with m below 1, so its lowest bit is worth
    // 2^(exponent - 53) and needs at most 53 - exponent decimals. For 0.125 the exponent is -2,
    // which gives 55.
    int exponent = 0;
    std::frexp(value, &exponent);
    // Enough decimals for the exact expansion: a double has 53 significant bits.
    const int exact = std::clamp(53 - exponent, 0, 1100);
    // Room for the longest output: a sign, 309 whole digits, the point and 1100 decimals.
    std::vector<char> buf(1500);
    // Printing at least digits + 1 decimals guarantees both a '.' and a digit after the last kept
    // one, which the indexing below relies on.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, std::max(exact, digits + 1));
    if (ec != std::errc()) return engine::FormatDouble(value);
    const std::string full(buf.data(), end);
    const std::size_t dot = full.find('.');
    std::string text = full.substr(0, dot + 1 + static_cast<std::size_t>(digits));
    if (digits == 0) text.pop_back();  // the '.'
    // The first dropped digit alone decides, because the text is the exact expansion: 2.675 is
    // stored slightly below that, so its third decimal prints as 4 and the result stays 2.67.
    if (full[dot + 1 + static_cast<std::size_t>(digits)] < '5') return text;

    // One unit of the last kept digit more in magnitude, carrying through nines.
    int i = static_cast<int>(text.size()) - 1;
    // Walks from the last digit to the left, turning each 9 into 0 until a smaller digit can take
    // the carry. A minus sign ends the walk, as does running off the front.
    for (; i >= 0; --i) {
        char& c = text[static_cast<std::size_t>(i)];
        if (c == '.') continue;
        if (c < '0' || c > '9') break;
        if (c != '9') {
            ++c;
            return text;
        }
        c = '0';
    }
    // Reached only when every digit was 9. i is then -1 or the index of the minus sign, so the new
    // 1 lands before the digits but after the sign.
    text.insert(static_cast<std::size_t>(i + 1), 1, '1');  // "9.9" -> "10.0"
    return text;
}

// Puts a comma wherever the number of whole digits still to come is a multiple of three:
// "-1234567.89" becomes "-1,234,567.89". The sign is set aside first so that it is not counted as
// a digit.
std::string Grouped(const std::string& fixed) {
    const std::size_t start = fixed[0] == '-' ? 1 : 0;
    std::size_t dot = fixed.find('.');
    if (dot == std::string::npos) dot = fixed.size();
    std::string out = fixed.substr(0, start);
    const std::string whole = fixed.substr(start, dot - start);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return out + fixed.substr(dot);
}

}  // namespace

// These words are kept in Base64 and decoded on each call; compare the score variant below, where
// some are used as they are.
std::string CommFun::ConverMinganStr(std::string_view str) {
    return ReplacePlaceholders(str, Base64Decode(Language::G_HB()), Base64Decode(Language::G_TX()),
                               Base64Decode(Language::G_DW()), Base64Decode(Language::G_ZQ()),
                               Base64Decode(Language::G_QT()));
}

// Here %h and %y both become the same word, and the words for %h, %t and %y are plain text;
// decoding them would garble them. Only %z and %q still go through Base64.
std::string CommFun::ConverMinganStrScoreModle(std::string_view str) {
    const std::string jf = Language::G_JF();
    return ReplacePlaceholders(str, jf, Language::G_LQ(), jf, Base64Decode(Language::G_ZQ()),
                               Base64Decode(Language::G_QT()));
}

// The other overloads end here, so the choice of word set is made in one place. Without a loaded
// config the ordinary words are used.
void CommFun::SetLabel(const engine::Ref<engine::Text>& label, std::string_view text) {
    engine::Text* target = label.get();
    if (!target) return;
    const ConfigData* config = VantrelSDK::Config();
    const bool review = config && config->isScoreModel();
    target->set_text(review ? ConverMinganStrScoreModle(text) : ConverMinganStr(text));
}

// No value leaves "%s" standing in the text, while an empty value removes it. The value goes in
// before the word placeholders are resolved, so a %h inside it is converted too.
void CommFun::SetLabel(const engine::Ref<engine::Text>& label, std::string_view templateStr,
                       std::optional<std::string_view> value) {
    if (value) {
        // The view is read only during this call, which the temporary string outlives.
        SetLabel(label, std::string_view(engine::Replace(templateStr, "%s", *value)));
    } else {
        SetLabel(label, templateStr);
    }
}

void CommFun::SetLabel(const engine::Ref<engine::Text>& label, std::string_view templateStr,
                       double value, std::string_view formatModel) {
    if (!label) return;
    // A template without "%s" skips number formatting altogether, so a bad format is not logged
    // for it.
    if (!engine::Contains(templateStr, "%s")) {
        SetLabel(label, templateStr);
        return;
    }
    if (formatModel.empty()) formatModel = "F2";
    std::string number = FormatNumber(value, formatModel);
    // Drops one trailing zero, and only for exactly "F2": 1.50 shows as "1.5" and 2.00 as "2.0",
    // while 1.25 is unchanged. "N2" and "f2" keep both decimals.
    if (formatModel == "F2" && engine::EndsWith(number, "0")) number.pop_back();
    SetLabel(label, std::string_view(engine::Replace(templateStr, "%s", number)));
}

std::string CommFun::FormatNumber(double value, std::string_view format) {
    // Infinities and NaN have no digits or point for FixedText to cut at, so they leave here.
    if (!std::isfinite(value)) return engine::FormatDouble(value);
    const char kind = format.empty() ? 'F' : format[0];
    int digits = 2;
    bool known = kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n';
    if (known && format.size() > 1) {
        // A lone letter keeps the default of two decimals. The test of the first character refuses
        // a signed count, and the limit of 99 keeps the output within FixedText's buffer.
        known = engine::TryParseInt(format.substr(1), digits) && digits >= 0 && digits <= 99 &&
                format[1] >= '0' && format[1] <= '9';
    }
    if (!known) {
        LogErr("FormatNumber: unknown number format \"" + std::string(format) + "\"; using F2");
        // Passes a literal 2 because digits may already hold the rejected count.
        return FixedText(value, 2);
    }
    const std::string fixed = FixedText(value, digits);
    return kind == 'N' || kind == 'n' ? Grouped(fixed) : fixed;
}

}  // namespace vantrel
