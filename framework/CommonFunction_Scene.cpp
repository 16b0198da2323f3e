// Instancing, cloning, searching, pooling and destroying scene objects.
#include <algorithm>
#include <unordered_map>

#include "framework/CommonFunction.h"
#include "framework/LoadManager.h"

namespace {

// Which resource each copy came from, so CloneGameObject can rebuild it with its components.
struct Origin {
    // Tests false once the object is gone. RecordOrigin uses that to drop dead entries, and
    // OriginOf compares the pointer to tell a live owner from a leftover entry.
    engine::Ref<engine::GameObject> object;
    std::string name;
};
// The map is a function-local static, so it is built on first use and is ready even if another
// file's static initialiser loads an object.
std::unordered_map<int, Origin>& Origins() {
    static std::unordered_map<int, Origin> origins;
    return origins;
}
// Entry count at which RecordOrigin next sweeps out dead entries. It never drops below 256.
std::size_t g_pruneAt = 256;

// Stores the resource name under the instance id. Nothing removes an entry when its object dies,
// so the map is swept here whenever it reaches g_pruneAt. `go` must not be null.
void RecordOrigin(engine::GameObject* go, std::string_view name) {
    auto& origins = Origins();
    if (origins.size() >= g_pruneAt) {
        std::erase_if(origins, [](const auto& entry) { return !entry.second.object; });
        // The next sweep waits until the survivors have doubled, which keeps the average cost per
        // load small. With 256 entries all alive the limit becomes 512; with only 100 alive it
        // stays at 256.
        g_pruneAt = std::max<std::size_t>(256, origins.size() * 2);
    }
    // Assignment rather than insertion, so a leftover entry under the same id is replaced.
    origins[go->GetInstanceID()] = Origin{go, std::string(name)};
}

// Returns null for objects that did not come through LoadInstance. The pointer check rejects an
// entry whose id matches but whose object is another or gone. The result points into the map and
// is valid only until that entry is erased or replaced.
const std::string* OriginOf(engine::GameObject* go) {
    auto& origins = Origins();
    auto it = origins.find(go->GetInstanceID());
    if (it == origins.end() || it->second.object.get() != go) return nullptr;
    return &it->second.name;
}

void CopyLayout(const engine::Transform* from, engine::Transform* to) {
    // The casts below are unchecked, so both sides must be rect transforms before they run. A
    // plain transform on either side means there is no layout to carry over.
    if (!from->IsRect() || !to->IsRect()) return;
    auto* a = static_cast<const engine::RectTransform*>(from);
    auto* b = static_cast<engine::RectTransform*>(to);
    b->anchorMin = a->anchorMin;
    b->anchorMax = a->anchorMax;
    b->pivot = a->pivot;
    b->anchoredPosition = a->anchoredPosition;
    b->sizeDelta = a->sizeDelta;
}

// Name, tag, layer, flags and local placement of `source` and its subtree, no components.
engine::GameObject* CopyBare(const engine::GameObject* source, engine::Transform* parent) {
    const engine::Transform* from = source->transform();
    // Created with the same kind of transform as the source; otherwise CopyLayout would return
    // early and the rect values would be lost.
    engine::GameObject* copy = engine::GameObject::Create(source->name(), parent, from->IsRect());
    copy->set_tag(source->tag());
    copy->set_layer(source->layer());
    engine::Transform* to = copy->transform();
    to->set_localPosition(from->localPosition());
    to->set_localRotation(from->localRotation());
    to->set_localScale(from->localScale());
    CopyLayout(from, to);
    // Each child is created under `to`, in the source's order, so the copy ends up with the same
    // hierarchy.
    for (const engine::Transform* child : from->children()) CopyBare(child->gameObject(), to);
    // Set after the subtree is built. The object's own flag is copied, not the effective state, so
    // a child that is on under a parent that is off stays that way in the copy.
    copy->SetActive(source->activeSelf());
    return copy;
}

// Appends in depth-first order, each parent before its children: A with children A1 and A2, then
// B, gives A, A1, A2, B. The starting transform itself is not included.
void CollectDescendants(const engine::Transform* level,
                        std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : level->children()) {
        out.emplace_back(child->gameObject());
        CollectDescendants(child, out);
    }
}

}  // namespace

// ---------------------------------------------------------------------------- loader seam

engine::GameObject* CommonFunction::LoadInstance(std::string_view name) {
    // The loading functions in this file come through here, so their copies have a recorded origin
    // that CloneObject can reload. A failed load records nothing and returns null.
    engine::GameObject* go = LoadManager::Load(name);
    if (go) RecordOrigin(go, name);
    return go;
}

void CommonFunction::PlaceUnder(engine::Transform* t, engine::Transform* parent, bool resetRotation,
                                bool zeroScale) {
    // The parent is set first because the local values below are measured in its space. When
    // `resetRotation` is false the rotation stays as SetParent leaves it.
    t->SetParent(parent);
    t->set_localPosition(engine::Vector3::zero());
    t->set_localScale(zeroScale ? engine::Vector3::zero() : engine::Vector3::one());
    if (resetRotation) t->set_localRotation(engine::Quaternion::identity());
}

engine::GameObject* CommonFunction::NewActivePlacedCopy(
    std::string_view name, const engine::Ref<engine::Transform>& praent) {
    engine::GameObject* go = LoadInstance(name);
    if (!go) return nullptr;
    // Activation comes before placement, so anything that runs inside SetActive sees the object
    // before it is moved under `praent`.
    go->SetActive(true);
    if (praent) PlaceUnder(go->transform(), praent.get(), true);
    return go;
}

// ---------------------------------------------------------------------------- instancing

engine::GameObject* CommonFunction::InstancePrefab(std::string_view name,
                                                   const engine::Ref<engine::Transform>& praent,
                                                   bool isSale, bool isRetain) {
    engine::GameObject* go = LoadInstance(name);
    // Without a parent the copy is returned as loaded, and neither flag has an effect.
    if (!go || !praent) return go;
    // `isRetain` wins over `isSale`: a retained copy is only parented, with no reset and no zero
    // scale.
    if (isRetain)
        go->transform()->SetParent(praent.get());
    else
        PlaceUnder(go->transform(), praent.get(), true, isSale);
    return go;
}

engine::GameObject* CommonFunction::InstancePrefabOriginal(
    std::string_view name, const engine::Ref<engine::Transform>& praent) {
    engine::GameObject* go = LoadInstance(name);
    if (go && praent) go->transform()->SetParent(praent.get());
    return go;
}

void CommonFunction::ReshowCached(engine::GameObject* go) {
    if (!go) return;
    // Off and on again, so an open panel runs its disable and enable hooks once.
    go->SetActive(false);
    go->SetActive(true);
    // Only a parented object has an order among siblings to change. It moves to the end of that
    // order.
    if (go->transform()->parent()) go->transform()->SetAsLastSibling();
}

// Reloads the resource when the source has a recorded origin, which brings its components back.
// Otherwise it falls back to CopyBare, which has none. On the reload path only name, rect layout,
// active flag and placement come from the source; tag, layer and children are those of the
// resource.
engine::GameObject* CommonFunction::CloneObject(engine::GameObject* source) {
    if (!source) return nullptr;
    const engine::Transform* from = source->transform();
    engine::GameObject* copy = nullptr;
    if (const std::string* origin = OriginOf(source)) {
        // Copied out of the map first, because LoadInstance changes that same map through
        // RecordOrigin.
        const std::string name = *origin;
        copy = LoadInstance(name);
        // A failed reload gives null; it does not fall back to a bare copy.
        if (!copy) return nullptr;
        copy->set_name(source->name());
        CopyLayout(from, copy->transform());
        copy->SetActive(source->activeSelf());
    } else {
        copy = CopyBare(source, nullptr);
    }
    // A copy starts at the root with the original's world placement.
    engine::Transform* to = copy->transform();
    to->set_position(from->position());
    to->set_rotation(from->rotation());
    // Scale is the exception to world placement, as the local value is taken: a source scaled 1
    // under a parent scaled 2 gives a root copy scaled 1.
    to->set_localScale(from->localScale());
    return copy;
}

engine::GameObject* CommonFunction::CloneGameObject(const engine::Ref<engine::GameObject>& g,
                                                    const engine::Ref<engine::Transform>& praent) {
    engine::GameObject* copy = CloneObject(g.get());
    // With a parent, the world position and the scale set by CloneObject are replaced by zero and
    // one, while the rotation is not reset.
    if (copy && praent) PlaceUnder(copy->transform(), praent.get(), false);
    return copy;
}

engine::Transform* CommonFunction::CreateGameObject(std::string_view name,
                                                    const engine::Ref<engine::Transform>& praent) {
    engine::GameObject* go = engine::GameObject::Create(std::string(name));
    if (praent) PlaceUnder(go->transform(), praent.get(), true);
    return go->transform();
}

void CommonFunction::Static_InitParent(const engine::Ref<engine::Transform>& target,
                                       const engine::Ref<engine::Transform>& parent,
                                       engine::Vector3 postion, engine::Vector3 euler,
                                       engine::Vector3 scale) {
    engine::Transform* t = target.get();
    if (!t) return;
    // A missing parent leaves the target where it is, and the values below then apply relative to
    // its current parent.
    if (parent) t->SetParent(parent.get());
    t->set_localPosition(postion);
    t->set_localScale(scale);
    t->set_localEulerAngles(euler);
}

// ---------------------------------------------------------------------------- finding

std::vector<engine::Ref<engine::GameObject>> CommonFunction::GetChildFormList(
    const engine::Ref<engine::Transform>& target) {
    std::vector<engine::Ref<engine::GameObject>> out;
    if (target) CollectDescendants(target.get(), out);
    return out;
}

engine::GameObject* CommonFunction::Find(const engine::Ref<engine::Transform>& target,
                                         std::string_view name) {
    // The whole subtree is collected before the first comparison, so the cost does not depend on
    // where the match is. Order is depth-first: a match nested under the first child beats one
    // that is the second child. The target's own name is not tested.
    for (const auto& entry : GetChildFormList(target))
        if (entry && entry->name() == name) return entry.get();
    return nullptr;
}

// ---------------------------------------------------------------------------- destroying

void CommonFunction::Destroy(const engine::Ref<engine::GameObject>& gameObject) {
    if (gameObject) engine::Object::Destroy(gameObject.get());
}

void CommonFunction::DestroyList(std::vector<engine::Ref<engine::GameObject>>& list) {
    for (const auto& item : list) Destroy(item);
    // Empties the caller's list, so it keeps no references to objects handed to Destroy.
    list.clear();
}

void CommonFunction::DestroyChild(const engine::Ref<engine::GameObject>& gameObject) {
    if (!gameObject) return;
    // Taken up front so that every child goes even if removal from the parent were immediate.
    const std::vector<engine::Transform*> children = gameObject->transform()->children();
    for (engine::Transform* child : children) engine::Object::Destroy(child->gameObject());
}

void CommonFunction::HideScenesGameObject(std::string_view itemName) {
    if (engine::GameObject* go = engine::GameObject::Find(itemName)) go->SetActive(false);
}

// ---------------------------------------------------------------------------- activity

void CommonFunction::SetActive(bool isActive,
                               const std::vector<engine::Ref<engine::GameObject>>& go) {
    for (const auto& item : go)
        if (item) item->SetActive(isActive);
}

void CommonFunction::SetActive2(bool isActive,
                                const std::vector<engine::Ref<engine::Transform>>& go) {
    for (const auto& item : go)
        if (item) item->gameObject()->SetActive(isActive);
}

void CommonFunction::SetActive3(bool isActive,
                                const std::vector<engine::Ref<engine::GameObject>>& list) {
    SetActive(isActive, list);
}

// Turns on the entry at `index` and turns off the others. An index outside the list, such as -1,
// turns all of them off. Missing entries still count as positions.
void CommonFunction::ShowItem(const std::vector<engine::Ref<engine::GameObject>>& list, int index) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->SetActive(static_cast<int>(i) == index);
}

void CommonFunction::SetPosition(const engine::Ref<engine::Transform>& t1,
                                 const engine::Ref<engine::Transform>& t2) {
    if (!t1 || !t2) return;
    const engine::Vector3 p = t2->position();
    // Takes only x and z from `t2` and puts `t1` at height 0: (3, 5, 7) gives (3, 0, 7).
    t1->set_position({p.x, 0.f, p.z});
}
