#pragma once
// A small tree read from JSON-like table texts: scalar members, list-valued members as child
// nodes, and the nodes of a text made of several brace groups. Values stay raw texts.
#include <memory>
#include <string_view>
#include <vector>

#include "framework/StringMap.h"

class jsonValue {
  public:
    StringMap m_value;
    OrderedMap<std::shared_ptr<jsonValue>> m_dicJson;
    std::vector<std::shared_ptr<jsonValue>> m_listjson;

    // Fills this node from `str`; called on a new node.
    void Resolve(std::string_view str);
};
