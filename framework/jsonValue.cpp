/*
 * Builds the tree by recursion: a text of several brace groups becomes a list of child nodes,
 * while any other text is split into raw scalars and list-valued children.
 */
#include "framework/jsonValue.h"

#include "engine/text/Utf.h"
#include "framework/CommonFunction.h"

void jsonValue::Resolve(std::string_view str) {
    const std::vector<std::string> groups = CommonFunction::StringApBrackets(str);
    // A single group is not wrapped in a list; its members land directly in this node.
    if (groups.size() >= 2) {
        for (const std::string& group : groups) {
            auto node = std::make_shared<jsonValue>();
            node->Resolve(group);
            m_listjson.push_back(std::move(node));
        }
        return;
    }
    OrderedMap<bool> flags;
    const StringMap members = CommonFunction::JsonStringToDictionaryAll(str, flags);
    for (const auto& [key, value] : members) {
        if (!flags.GetValueOr(key, false)) {
            m_value.Set(key, value);
            continue;
        }
        const int l = CommonFunction::FindMidLeft(value);
        const int r = CommonFunction::FindMidRight(value);
        // An empty list, or one without its closing bracket, gives no node.
        if (l < 0 || r <= l + 1) continue;
        auto node = std::make_shared<jsonValue>();
        // The cut counts UTF-16 units, not bytes, so a plain substr would cut elsewhere in
        // non-ASCII text.
        node->Resolve(engine::Utf16Substr(value, l, r - l));
        m_dicJson.Set(key, std::move(node));
    }
}
