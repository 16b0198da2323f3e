#pragma once
// The public fields a record type exposes to fills and reads by name (RuntimeData). A type
// declares its table once, one line per field, in a static `Fields()`:
//   static const FieldTable table = FieldTable()
//       .Field("Name", &Record::Name)          // int, text, int array or text array
//       .JsonArray("Items", &Record::Items)    // nlohmann::ordered_json holding an array
//       .Field("Count", &Record::s_count);     // a static field: no target object
// Names match exactly, case included.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

class FieldTable {
  public:
    using Json = nlohmann::ordered_json;
    enum class Kind { Int, Text, IntArray, TextArray, JsonArray, JsonObject };
    // A field's value; the JSON kinds hold an array (object) or null for "no value".
    // Texts must be passed as std::string (a string literal would also convert to Json).
    using Value = std::variant<int, std::string, std::vector<int>, std::vector<std::string>, Json>;

    struct FieldInfo {
        std::string name;
        Kind kind;
        bool isStatic;
        std::function<Value(const void* target)> get;
        // Only called with a value that Suits the kind.
        std::function<void(void* target, Value&& value)> set;
    };

    // Instance fields.
    template <class T, class F>
    FieldTable& Field(std::string name, F T::*member) {
        static_assert(!std::is_same_v<F, Json>,
                      "JSON fields are declared with JsonArray/JsonObject");
        return Add<F>(std::move(name), KindOf<F>(), member);
    }
    template <class T>
    FieldTable& JsonArray(std::string name, Json T::*member) {
        return Add<Json>(std::move(name), Kind::JsonArray, member);
    }
    template <class T>
    FieldTable& JsonObject(std::string name, Json T::*member) {
        return Add<Json>(std::move(name), Kind::JsonObject, member);
    }
    // Static fields.
    template <class F>
    FieldTable& Field(std::string name, F* variable) {
        static_assert(!std::is_same_v<F, Json>,
                      "JSON fields are declared with JsonArray/JsonObject");
        return AddStatic<F>(std::move(name), KindOf<F>(), variable);
    }
    FieldTable& JsonArray(std::string name, Json* variable) {
        return AddStatic<Json>(std::move(name), Kind::JsonArray, variable);
    }
    FieldTable& JsonObject(std::string name, Json* variable) {
        return AddStatic<Json>(std::move(name), Kind::JsonObject, variable);
    }

    // nullptr when there is no field of that exact name.
    const FieldInfo* Find(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }

    // Whether `value` can be stored in a field of `kind`.
    static bool Suits(Kind kind, const Value& value);
    // The "no value" of a kind: 0, "", empty arrays, JSON null.
    static Value Empty(Kind kind);
    static const char* KindName(Kind kind);
    static const char* ValueKindName(const Value& value);

  private:
    template <class F>
    static constexpr Kind KindOf() {
        static_assert(std::is_same_v<F, int> || std::is_same_v<F, std::string> ||
                          std::is_same_v<F, std::vector<int>> ||
                          std::is_same_v<F, std::vector<std::string>>,
                      "a field is an int, a text, an int array, a text array or JSON");
        if constexpr (std::is_same_v<F, int>) return Kind::Int;
        if constexpr (std::is_same_v<F, std::string>) return Kind::Text;
        if constexpr (std::is_same_v<F, std::vector<int>>) return Kind::IntArray;
        return Kind::TextArray;
    }
    template <class F, class T>
    FieldTable& Add(std::string name, Kind kind, F T::*member) {
        Put({std::move(name), kind, false,
             [member](const void* target) -> Value {
                 return static_cast<const T*>(target)->*member;
             },
             [member](void* target, Value&& value) {
                 static_cast<T*>(target)->*member = std::get<F>(std::move(value));
             }});
        return *this;
    }
    template <class F>
    FieldTable& AddStatic(std::string name, Kind kind, F* variable) {
        Put({std::move(name), kind, true, [variable](const void*) -> Value { return *variable; },
             [variable](void*, Value&& value) { *variable = std::get<F>(std::move(value)); }});
        return *this;
    }
    // A second field of the same name replaces the first.
    void Put(FieldInfo field);

    std::vector<FieldInfo> fields_;
};

}  // namespace vantrel
