#pragma once
// Properties a type exposes by name to fills from text (`CommonFunction::ReSolveValue`): each
// has one of the four kinds a fill converts to and a setter. A type declares its table once,
// one line per property, usually from its own .cpp:
//   PropertyTable::Register<Row>().Field("id", &Row::id).Field("name", &Row::name);
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

class PropertyTable {
  public:
    enum class Kind { Int, Text, Bool, Float };
    using Value = std::variant<int, std::string, bool, float>;  // index = Kind
    // `object` points at the registered type itself (the most derived object for polymorphic
    // types); `value` holds the alternative of the property's kind.
    using Setter = std::function<void(void* object, Value&& value)>;

    struct Property {
        std::string name;
        Kind kind;
        Setter set;
    };

    template <class T>
    class Builder {
      public:
        explicit Builder(PropertyTable& table) : table_(&table) {}

        // A data member of type int, std::string, bool or float.
        template <class F>
        Builder& Field(std::string name, F T::*member) {
            static_assert(std::is_same_v<F, int> || std::is_same_v<F, std::string> ||
                              std::is_same_v<F, bool> || std::is_same_v<F, float>,
                          "a property is an int, a text, a bool or a float");
            table_->Add(std::move(name), KindOf<F>(), [member](void* object, Value&& value) {
                static_cast<T*>(object)->*member = std::get<F>(std::move(value));
            });
            return *this;
        }
        Builder& Int(std::string name, std::function<void(T&, int)> set) {
            return Custom<int>(std::move(name), std::move(set));
        }
        Builder& Text(std::string name, std::function<void(T&, std::string)> set) {
            return Custom<std::string>(std::move(name), std::move(set));
        }
        Builder& Bool(std::string name, std::function<void(T&, bool)> set) {
            return Custom<bool>(std::move(name), std::move(set));
        }
        Builder& Float(std::string name, std::function<void(T&, float)> set) {
            return Custom<float>(std::move(name), std::move(set));
        }

      private:
        template <class F>
        Builder& Custom(std::string name, std::function<void(T&, F)> set) {
            table_->Add(std::move(name), KindOf<F>(),
                        [set = std::move(set)](void* object, Value&& value) {
                            set(*static_cast<T*>(object), std::get<F>(std::move(value)));
                        });
            return *this;
        }
        PropertyTable* table_;
    };

    // Starts the table of T afresh (a second registration replaces the first).
    template <class T>
    static Builder<T> Register() {
        return Builder<T>(Reset(typeid(T)));
    }
    // The table registered for exactly this type, nullptr when none.
    static const PropertyTable* Find(std::type_index type);
    template <class T>
    static const PropertyTable* For() {
        return Find(typeid(T));
    }

    // Exact, case-sensitive name; nullptr when the type has no such property.
    const Property* Get(std::string_view name) const;
    const std::vector<Property>& properties() const { return properties_; }

  private:
    template <class F>
    static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<F, int>) return Kind::Int;
        if constexpr (std::is_same_v<F, std::string>) return Kind::Text;
        if constexpr (std::is_same_v<F, bool>) return Kind::Bool;
        return Kind::Float;
    }
    static PropertyTable& Reset(std::type_index type);
    // A property of an existing name is replaced.
    void Add(std::string name, Kind kind, Setter set);

    std::vector<Property> properties_;
};
