#pragma once
// Pooled component base: per component type T, the live pooled items, the items put aside
// for reuse and named groups of items. Items are reused instead of destroyed: Spawn gives
// out a put-aside item made from the same template before it builds a new one.
#include <algorithm>
#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "framework/CommonFunction.h"
#include "framework/MyComponent.h"
#include "framework/PoolItemBase.h"

template <class T>
class MyComponentLoop : public MyComponent {
  public:
    static inline std::vector<engine::Ref<T>> m_loopItems;
    static inline std::vector<engine::Ref<T>> m_recycleItem;
    static inline std::map<int32_t, std::vector<engine::Ref<T>>> m_group;

    // Appends `item` to the group (created when missing) unless it is there already.
    static void AddGroupItem(const engine::Ref<T>& item, int32_t groupId) {
        std::vector<engine::Ref<T>>& list = m_group[groupId];
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }

    // Deactivates a live item and puts it aside (no duplicate test); a gone item is ignored.
    static void RecycleItem(const engine::Ref<T>& item) {
        T* live = item.get();
        if (!live) return;
        live->gameObject()->SetActive(false);
        m_recycleItem.push_back(item);
    }

    // A group id: recycles its members and empties it (the empty group stays). 0: the
    // put-aside list becomes the live items that still exist, deactivated, and every group
    // is dropped (their members are not deactivated by this).
    static void PoolRecycle(int32_t group) {
        if (group != 0) {
            auto it = m_group.find(group);
            if (it == m_group.end()) return;
            std::vector<engine::Ref<T>> members = it->second;
            for (const engine::Ref<T>& item : members) RecycleItem(item);
            // RecycleItem never touches groups, but look the list up again all the same.
            if (auto again = m_group.find(group); again != m_group.end()) again->second.clear();
            return;
        }
        m_recycleItem = CommonFunction::Recycle<T>(m_loopItems);
        m_group.clear();
    }

    // Gives out an item of template `templateName` under `parent`: a put-aside live item of
    // that name (taken off the put-aside list, re-parented, activated) or else a new instance,
    // which joins the live items. Items deriving from PoolItemBase get `data` through
    // SetInit. nullptr (logged) when the template builds no T.
    static T* Spawn(const std::string& templateName, engine::Transform* parent,
                    const std::any& data = {}) {
        T* item = TakeRecycled(templateName);
        if (item) {
            item->transform()->SetParent(parent, false);
            item->gameObject()->SetActive(true);
        } else {
            engine::GameObject* go = engine::Templates::Instantiate(templateName, parent);
            if (!go) return nullptr;
            item = go->GetComponent<T>();
            if (!item) {
                engine::Log::Error("MyComponentLoop: template " + templateName + " has no " +
                                   engine::TypeName<T>());
                engine::Object::Destroy(go);
                return nullptr;
            }
            go->set_name(templateName);
            m_loopItems.emplace_back(item);
        }
        if constexpr (std::is_base_of_v<PoolItemBase, T>) item->SetInit(data);
        return item;
    }

  private:
    static T* TakeRecycled(const std::string& templateName) {
        for (auto it = m_recycleItem.begin(); it != m_recycleItem.end(); ++it) {
            T* live = it->get();
            if (!live || live->gameObject()->name() != templateName) continue;
            // Put aside twice (RecycleItem does not test): give it out only once.
            std::erase(m_recycleItem, engine::Ref<T>(live));
            return live;
        }
        return nullptr;
    }
};
