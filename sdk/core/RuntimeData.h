#pragma once
// The SDK's runtime state. Here its fills of plain records by field name: members of a JSON
// object go to the record's fields of the same name, through the field table the record type
// declares (`static const FieldTable& Fields()`, see FieldTable.h). The target is nullptr for
// a type's static fields. None of these fails toward the caller.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/core/FieldTable.h"

namespace vantrel {

class RuntimeData {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr int kErrorCode = 10000;

    RuntimeData() = delete;

    // Fills T's fields from the object's members, in the object's order. Members without a
    // field are skipped, and so are members that are not an integer, a text or a non-empty
    // array: an array whose first element is an integer gives an int array, a text first
    // element a text array, anything else the JSON array itself. A null `data` reports 10000
    // "Data Is Null!". A value that does not suit its field (or an integer outside the int
    // range, a later array element that is no integer) reports 10000 "Catch:" with the reason
    // and ends the fill; the fields set before keep their new values.
    template <class T>
    static void ParseDataInsertToObj(T* target, const Json& data) {
        Fill(T::Fields(), target, data);
    }
    // The value of T's field named `key`; nothing when T has no such field (or it is an
    // instance field and there is no target).
    template <class T>
    static std::optional<FieldTable::Value> GetDataToObj(const T* target, std::string_view key) {
        return Get(T::Fields(), target, key);
    }
    // Sets T's field named `key` when it exists; a value that does not suit it (or an
    // instance field without a target) reports 10000 "Catch:" and changes nothing.
    template <class T>
    static void InsertDataToObj(T* target, std::string_view key, FieldTable::Value value) {
        Insert(T::Fields(), target, key, std::move(value));
    }

  private:
    static void Fill(const FieldTable& table, void* target, const Json& data);
    static std::optional<FieldTable::Value> Get(const FieldTable& table, const void* target,
                                                std::string_view key);
    static void Insert(const FieldTable& table, void* target, std::string_view key,
                       FieldTable::Value value);
};

}  // namespace vantrel
