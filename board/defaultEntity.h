#pragma once
// One pre-warm entry of the effect pools: create `nums` copies of template `objName` at start.
#include <string>

struct defaultEntity {
    std::string objName;
    int nums = 0;
};
