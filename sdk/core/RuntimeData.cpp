/*
 * Copies JSON members into a record's fields and reads or sets single fields by name, going
 * through a FieldTable that holds a getter and a setter for each field. A fill takes the members
 * in turn: it looks up the field, converts the JSON to a Value, checks that Value against the
 * field's kind and sets it. A single set has no conversion and joins at the check. The helpers
 * hand trouble back as text, empty meaning none, and the fill and the single set turn that text or
 * an exception into one OnError report.
 */
#include "sdk/core/RuntimeData.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "sdk/core/CommFun.h"

namespace vantrel {

namespace {

using Json = RuntimeData::Json;
using Value = FieldTable::Value;

// Why a member could not be stored; empty when it was.
using Failure = std::string;

// The unsigned case must come first: the library counts unsigned numbers as integers too, and
// 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range check.
// `out` is left alone on false, as for 3000000000, which is above 2147483647.
bool ToInt(const Json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    return true;
}

// The value a member gives its field, or nothing when the member is skipped.
std::optional<Value> MemberValue(const std::string& key, const Json& v, Failure& failure) {
    if (v.is_array()) {
        // With no first element there is no type to choose, so the field keeps its value.
        if (v.empty()) return std::nullopt;
        const Json& first = v.front();
        if (first.is_number_integer()) {
            std::vector<int> ints;
            ints.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                int n = 0;
                if (!ToInt(v[i], n)) {
                    failure = "element " + std::to_string(i) + " of " + key + " (" + v[i].dump() +
                              ") is not an int";
                    return std::nullopt;
                }
                ints.push_back(n);
            }
            return Value(std::move(ints));
        }
        if (first.is_string()) {
            std::vector<std::string> texts;
            texts.reserve(v.size());
            // Later elements need not be texts: ["a",5] gives "a" and "5".
            for (const Json& e : v)
                texts.push_back(e.is_string() ? e.get<std::string>() : e.dump());
            return Value(std::move(texts));
        }
        return Value(v);
    }
    if (v.is_number_integer()) {
        int n = 0;
        if (!ToInt(v, n)) {
            failure = key + " = " + v.dump() + " is outside the int range";
            return std::nullopt;
        }
        return Value(n);
    }
    if (v.is_string()) return Value(v.get<std::string>());
    // Fractions, flags, null and objects end here with `failure` still empty, which Fill takes as
    // a skip and not as an error.
    return std::nullopt;
}

// The value is moved only after both checks pass, so a refusal leaves the field as it was. Static
// fields go through with a null target.
Failure Store(const FieldTable::FieldInfo& field, void* target, Value&& value) {
    if (!FieldTable::Suits(field.kind, value)) {
        return std::string(FieldTable::ValueKindName(value)) + " value does not suit the " +
               FieldTable::KindName(field.kind) + " field " + field.name;
    }
    if (!field.isStatic && !target) return "no target object for the field " + field.name;
    field.set(target, std::move(value));
    return {};
}

}  // namespace

void RuntimeData::Fill(const FieldTable& table, void* target, const Json& data) {
    if (data.is_null()) {
        CommFun::OnError(kErrorCode, "Data Is Null!");
        return;
    }
    // Besides the setters, dump() can throw here, on text that is not valid UTF-8.
    try {
        if (!data.is_object()) {
            CommFun::OnError(kErrorCode,
                             "Catch:data is not an object but " + std::string(data.type_name()));
            return;
        }
        for (const auto& [key, member] : data.items()) {
            const FieldTable::FieldInfo* field = table.Find(key);
            if (!field) continue;
            Failure failure;
            std::optional<Value> value = MemberValue(key, member, failure);
            if (failure.empty() && value) failure = Store(*field, target, std::move(*value));
            if (!failure.empty()) {
                CommFun::OnError(kErrorCode, "Catch:" + failure);
                return;
            }
        }
    } catch (const std::exception& e) {
        CommFun::OnError(kErrorCode, std::string("Catch:") + e.what());
    }
}

std::optional<FieldTable::Value> RuntimeData::Get(const FieldTable& table, const void* target,
                                                  std::string_view key) {
    const FieldTable::FieldInfo* field = table.Find(key);
    if (!field || (!field->isStatic && !target)) return std::nullopt;
    return field->get(target);
}

void RuntimeData::Insert(const FieldTable& table, void* target, std::string_view key,
                         FieldTable::Value value) {
    const FieldTable::FieldInfo* field = table.Find(key);
    if (!field) return;
    try {
        // The value comes typed already and does not pass MemberValue, so an empty vector reaches
        // the check here, while Fill skips empty arrays.
        Failure failure = Store(*field, target, std::move(value));
        if (!failure.empty()) CommFun::OnError(kErrorCode, "Catch:" + failure);
    } catch (const std::exception& e) {
        CommFun::OnError(kErrorCode, std::string("Catch:") + e.what());
    }
}

}  // namespace vantrel
