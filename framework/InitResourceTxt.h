#pragma once
// The resource text table read from the packaged text "Resources" when the manager is
// created: one dictionary line per resource with its "id" and the "loadPath" of the packaged
// file. Nothing in the game looks resources up through it today.
#include <optional>
#include <string>
#include <string_view>

#include "framework/Singleton.h"
#include "framework/StringMap.h"

class InitResourceTxt : public Singleton<InitResourceTxt> {
  public:
    static constexpr std::string_view Const_Resources = "Resources";

    // Resource id to its line.
    OrderedMap<StringMap> DataInfo;

    // Reads the table (a later line with the same id replaces an earlier one).
    void Awake() override;

    // The text of the packaged file at the line's "loadPath"; nullopt when the id has no
    // line or the file cannot be read (logged by the resource layer).
    static std::optional<std::string> Static_ResourcesLoad(std::string_view itemPath);
    // The line of `itemPath`, or a new empty map.
    static StringMap Static_GetInfo(std::string_view itemPath);
};
