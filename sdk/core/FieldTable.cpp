/*
 * Holds the field descriptions of a record type in declaration order and checks values against
 * their kinds. Put fills the table and Find scans it by name. Suits must accept a value before it
 * goes to a field's setter, because the setter's std::get throws on any other alternative; what
 * Empty returns for a kind passes Suits for that kind.
 */
#include "sdk/core/FieldTable.h"

namespace vantrel {

// The pointer refers into fields_, so declaring another field afterwards can invalidate it.
const FieldTable::FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const FieldInfo& field : fields_)
        if (field.name == name) return &field;
    return nullptr;
}

void FieldTable::Put(FieldInfo field) {
    for (FieldInfo& existing : fields_) {
        if (existing.name == field.name) {
            // The replacement takes over the old position: declaring A, B, A leaves A, B, with the
            // second A's accessors.
            existing = std::move(field);
            return;
        }
    }
    fields_.push_back(std::move(field));
}

bool FieldTable::Suits(Kind kind, const Value& value) {
    switch (kind) {
        case Kind::Int:
            return std::holds_alternative<int>(value);
        case Kind::Text:
            return std::holds_alternative<std::string>(value);
        case Kind::IntArray:
            return std::holds_alternative<std::vector<int>>(value);
        case Kind::TextArray:
            return std::holds_alternative<std::vector<std::string>>(value);
        case Kind::JsonArray:
            // Holding Json is not enough, as it may contain a number or a text; only an array or
            // null passes here.
            if (const Json* json = std::get_if<Json>(&value))
                return json->is_array() || json->is_null();
            return false;
        case Kind::JsonObject:
            if (const Json* json = std::get_if<Json>(&value))
                return json->is_object() || json->is_null();
            return false;
    }
    return false;
}

FieldTable::Value FieldTable::Empty(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return 0;
        case Kind::Text:
            return std::string();
        case Kind::IntArray:
            return std::vector<int>();
        case Kind::TextArray:
            return std::vector<std::string>();
        case Kind::JsonArray:
        case Kind::JsonObject:
            break;
    }
    return Json();
}

const char* FieldTable::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Text:
            return "text";
        case Kind::IntArray:
            return "int array";
        case Kind::TextArray:
            return "text array";
        case Kind::JsonArray:
            return "JSON array";
        case Kind::JsonObject:
            return "JSON object";
    }
    return "unknown";
}

const char* FieldTable::ValueKindName(const Value& value) {
    // The numbers are the positions of the alternatives in Value, so reordering the variant means
    // changing these cases too. Index 4, Json, falls through to the checks below.
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "text";
        case 2:
            return "int array";
        case 3:
            return "text array";
        default:
            break;
    }
    const Json& json = std::get<Json>(value);
    if (json.is_array()) return "JSON array";
    if (json.is_object()) return "JSON object";
    if (json.is_null()) return "JSON null";
    return "JSON value";
}

}  // namespace vantrel
