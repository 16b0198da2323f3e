/*
 * Keeps one property table per registered type in a process-wide map. Registration goes through
 * Reset, which yields an empty table, and then Add for each property; readers go through Find and
 * then Get. The map has no lock, so registration must not overlap with other use on another
 * thread.
 */
#include "framework/PropertyTable.h"

#include <unordered_map>

namespace {
// Node-based, so references handed out by Reset stay valid when other types register.
std::unordered_map<std::type_index, PropertyTable>& Tables() {
    // Built on first call, so types may register from static initialisers in any file, whatever
    // order those run in.
    static std::unordered_map<std::type_index, PropertyTable> tables;
    return tables;
}
}  // namespace

// Uses find rather than operator[], so asking about an unregistered type does not create an empty
// table for it.
const PropertyTable* PropertyTable::Find(std::type_index type) {
    auto& tables = Tables();
    auto it = tables.find(type);
    return it == tables.end() ? nullptr : &it->second;
}

// Clears the table in place: pointers to the table itself stay valid, but Property pointers
// obtained from it earlier dangle.
PropertyTable& PropertyTable::Reset(std::type_index type) {
    PropertyTable& table = Tables()[type];
    table.properties_.clear();
    return table;
}

// The result points into the vector, so a later Add or Reset on this table can invalidate it.
const PropertyTable::Property* PropertyTable::Get(std::string_view name) const {
    for (const Property& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

// Replacing keeps the property's position: adding "id", "name" and then "id" again leaves two
// entries, with the new "id" still first.
void PropertyTable::Add(std::string name, Kind kind, Setter set) {
    for (Property& p : properties_) {
        if (p.name == name) {
            p.kind = kind;
            p.set = std::move(set);
            return;
        }
    }
    properties_.push_back({std::move(name), kind, std::move(set)});
}
