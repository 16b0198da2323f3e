/*
 * Indexes the lines of a packaged text by their id on waking, then answers lookups from that
 * index, reading a resource's file only when its text is asked for.
 */
#include "framework/InitResourceTxt.h"

#include "engine/assets/Resources.h"
#include "framework/CommonFunction.h"

void InitResourceTxt::Awake() {
    Singleton<InitResourceTxt>::Awake();
    for (StringMap& line : CommonFunction::LoadTxtFromDictionaryList(Const_Resources)) {
        std::string id;
        // The id is copied out before the line is moved into the table; a line without an id is
        // skipped.
        if (line.TryGetValue("id", id)) DataInfo.Set(id, std::move(line));
    }
}

std::optional<std::string> InitResourceTxt::Static_ResourcesLoad(std::string_view itemPath) {
    const StringMap* line = Instance()->DataInfo.Find(itemPath);
    if (!line) return std::nullopt;
    const std::string* path = line->Find("loadPath");
    if (!path) return std::nullopt;
    return engine::Resources::LoadText(*path);
}

StringMap InitResourceTxt::Static_GetInfo(std::string_view itemPath) {
    return Instance()->DataInfo.GetValueOr(itemPath, StringMap{});
}
