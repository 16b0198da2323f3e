/*
 * Counts live marked objects per resource id and removes the loader entry when a count falls to
 * zero. A mark adds to the count in SetMark and takes from it in OnDestroy.
 */
#include "framework/ResourcesAutoRelease.h"

#include "framework/LoadManager.h"

void ResourcesAutoRelease::Static_AddGameObject(std::string_view path) {
    if (path.empty()) return;
    auto it = m_dicInfo.find(path);
    if (it == m_dicInfo.end()) {
        m_dicInfo.emplace(std::string(path), 1);
    } else {
        ++it->second;
    }
}

void ResourcesAutoRelease::Static_RemoveGameObject(std::string_view path) {
    if (path.empty()) return;
    auto it = m_dicInfo.find(path);
    if (it == m_dicInfo.end()) return;
    if (--it->second > 0) return;
    // The key is copied because erasing the entry destroys it before the loader call needs it.
    const std::string id = it->first;
    m_dicInfo.erase(it);
    LoadManager::Remove(id);
}

void ResourcesAutoReleaseMark::SetMark(std::string_view item) {
    itemMark = std::string(item);
    ResourcesAutoRelease::Static_AddGameObject(itemMark);
}

void ResourcesAutoReleaseMark::OnDestroy() {
    ResourcesAutoRelease::Static_RemoveGameObject(itemMark);
}
