/*
 * Turns the lines of the folder text into rows keyed by id and answers lookups by name. The static
 * lookups go through the shared instance and return lists and maps by value, so
 * LoadResourcesFolderTxt has to run before folder lookups find rows.
 */
#include "framework/ConfigManager.h"

#include "framework/CommonFunction.h"

void ConfigManager::LoadResourcesFolderTxt() {
    for (StringMap& line : CommonFunction::LoadTxtFromDictionaryList(kResourcesFolder)) {
        std::string id;
        // A line without an "id" has no key to be stored under. The id is copied out before the
        // line is moved into its row.
        if (!line.TryGetValue("id", id)) continue;
        ResourcesFolderTxt.insert_or_assign(
            id, std::make_shared<ResolveResourcesFolderTxt>(std::move(line)));
    }
}

std::vector<std::string> ConfigManager::GetResourcesFolderByName(std::string_view name) {
    ConfigManager* manager = Instance();
    auto it = manager->ResourcesFolderTxt.find(name);
    // A null row counts as a missing folder.
    if (it == manager->ResourcesFolderTxt.end() || !it->second) return {};
    return it->second->ItemName();
}

std::vector<std::string> ConfigManager::GetDependenciesByItem(std::string_view item) {
    ConfigManager* manager = Instance();
    auto it = manager->ABDependencies.find(item);
    return it == manager->ABDependencies.end() ? std::vector<std::string>{} : it->second;
}

StringMap ConfigManager::GetResourcesTxtByName(std::string_view name) {
    return Instance()->ResourcesTxt.GetValueOr(name, StringMap{});
}

std::vector<std::string> ConfigManager::GetAllResourcesFormName() {
    return Instance()->ResourcesTxt.Keys();
}
