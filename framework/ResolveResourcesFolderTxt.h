#pragma once
// One line of the resource folder table: its text map and the folder's ids, split from the
// "ItemName" entry on first use.
#include <string>
#include <vector>

#include "framework/StringMap.h"

class ResolveResourcesFolderTxt {
  public:
    explicit ResolveResourcesFolderTxt(StringMap dic) : info(std::move(dic)) {}

    StringMap info;
    bool isitemName = false;
    std::vector<std::string> mItemName;

    // A new copy of the ids on every call; "ItemName" is split on "," once (empty pieces
    // stay), and a line without it gives no ids.
    std::vector<std::string> ItemName();
};
