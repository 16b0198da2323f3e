/*
 * Splits the folder's id list out of its text map on first request and serves copies of the stored
 * result afterwards.
 */
#include "framework/ResolveResourcesFolderTxt.h"

#include "engine/text/Strings.h"

std::vector<std::string> ResolveResourcesFolderTxt::ItemName() {
    // A separate flag, not an emptiness test, marks the work as done, so a line without the entry
    // is looked up only once. Changes to info after the first call have no effect on the ids.
    if (!isitemName) {
        if (const std::string* names = info.Find("ItemName"))
            mItemName = engine::Split(*names, ",");
        isitemName = true;
    }
    return mItemName;
}
