// Commonfun's own instancing and search operations.
#include "framework/Commonfun.h"

engine::GameObject* Commonfun::InstancePrefab(std::string_view name,
                                              const engine::Ref<engine::Transform>& praent,
                                              bool isSale) {
    // The last argument is fixed to false here; callers of this form cannot choose it.
    return CommonFunction::InstancePrefab(name, praent, isSale, false);
}

// Lists direct children, not deeper descendants, in the order children() gives them. A null target
// gives an empty list.
std::vector<engine::Ref<engine::GameObject>> Commonfun::GetChildFormList1(
    const engine::Ref<engine::Transform>& target) {
    std::vector<engine::Ref<engine::GameObject>> out;
    if (!target) return out;
    for (engine::Transform* child : target->children()) out.emplace_back(child->gameObject());
    return out;
}
