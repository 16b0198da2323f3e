#pragma once
// Maps keyed by text that enumerate their entries in insertion order; setting an existing key
// replaces its value in place. `StringMap` (text to text) is the record of dictionary lines,
// property fills and the text readers.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "framework/Dictionary.h"

// Hashes std::string and std::string_view alike, so lookups by view build no string.
struct OrderedMapKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using OrderedMap = Dictionary<std::string, V, OrderedMapKeyHash, std::equal_to<>, std::string_view>;

using StringMap = OrderedMap<std::string>;
