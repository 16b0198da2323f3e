/*
 * Turns separator-joined number text into a list, and searches the cached records by part of their
 * id with a linear pass over the cache.
 */
#include "framework/JsonManager.h"

#include "framework/CommonFunction.h"

std::vector<int> JsonManager::StringToList(std::string_view str) const {
    std::string text(str);
    for (char& c : text) {
        if (c == ';') c = ',';
    }
    return CommonFunction::SplitFromList(text, ",");
}

int JsonManager::ContainsKeyBlurryNum(std::string_view str) const {
    int count = 0;
    for (const auto& [id, record] : JsonDic) {
        // An empty `str` is found at position 0 of every id, so it counts the whole cache.
        if (id.find(str) != std::string::npos) ++count;
    }
    return count;
}

std::vector<std::shared_ptr<JsonDate>> JsonManager::ContainsKeyBlurryList(
    std::string_view str) const {
    std::vector<std::shared_ptr<JsonDate>> records;
    for (const auto& [id, record] : JsonDic) {
        if (id.find(str) != std::string::npos) records.push_back(record);
    }
    return records;
}
