#pragma once
// Inert marker types: 注释 marks places in code with a remark; Show holds a list of objects
// wired in a scene builder.
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

class 注释 {
  public:
    static void 备注(std::string_view /*str*/) {}
};

struct Show {
    std::vector<engine::Ref<engine::GameObject>> m_Items;
};
