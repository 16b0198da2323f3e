#pragma once
// Manager of the resource text tables: the folder table read from the packaged text
// "ResourcesFolder" (one dictionary line per folder: "id", "ItemName"), and tables of
// resource texts and bundle dependencies that nothing fills today. Lookups never fail: a
// missing name gives a new empty list or map.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ResolveResourcesFolderTxt.h"
#include "framework/Singleton.h"
#include "framework/StringMap.h"

class ConfigManager : public Singleton<ConfigManager> {
  public:
    std::map<std::string, bool, std::less<>> ConfigMark;
    OrderedMap<StringMap> ResourcesTxt;
    std::map<std::string, std::vector<std::string>, std::less<>> ABDependencies;
    std::map<std::string, std::shared_ptr<ResolveResourcesFolderTxt>, std::less<>>
        ResourcesFolderTxt;

    // Start-up calls it; there is nothing to prepare.
    void InitConfigManager() {}
    // Reads "ResourcesFolder": every line with an "id" becomes that folder's row (a later line
    // replaces an earlier one). A missing text reads no rows (the resource layer logs it).
    void LoadResourcesFolderTxt();
    void LoadResourcesTxt() {}

    // The ids of folder `name`.
    static std::vector<std::string> GetResourcesFolderByName(std::string_view name);
    static std::vector<std::string> GetDependenciesByItem(std::string_view item);
    static StringMap GetResourcesTxtByName(std::string_view name);
    static std::vector<std::string> GetAllResourcesFormName();

    static constexpr std::string_view kResourcesFolder = "ResourcesFolder";
};
