#pragma once
// Automatic release by use counting: scene objects made from a resource carry a
// ResourcesAutoReleaseMark; when the last marked object of an id is destroyed, the loader
// entry of that id is removed. Objects never marked are never counted.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

class ResourcesAutoRelease {
  public:
    // The empty id is ignored.
    static void Static_AddGameObject(std::string_view path);
    // Ignores the empty or an uncounted id; at 0 removes the loader entry and the count.
    static void Static_RemoveGameObject(std::string_view path);

    // Resource id to the number of live marked objects.
    static inline std::map<std::string, std::int32_t, std::less<>> m_dicInfo;
};

class ResourcesAutoReleaseMark : public engine::Component {
  public:
    // The resource id; empty until SetMark.
    std::string itemMark;

    void SetMark(std::string_view item);
    void OnDestroy() override;
};
