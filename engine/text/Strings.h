#pragma once
// Small byte-wise string helpers shared by every layer. They work on UTF-8 text without
// decoding it: case mapping and white space are ASCII only, so other characters pass unchanged.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// White space here is ' ', '\t', '\n', '\v', '\f' and '\r'.
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);

// Every part between separators, empty ones included: Split("a,,b", ",") is {"a", "", "b"},
// Split("", ",") is {""}. An empty separator gives the whole text as the only part.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
std::string Join(std::span<const std::string> parts, std::string_view separator);
std::string Join(std::span<const std::string_view> parts, std::string_view separator);

// The parts one after another, built in one allocation: Concat({"(", x, ", ", y, ")"}).
std::string Concat(std::initializer_list<std::string_view> parts);

// Every non-overlapping occurrence, left to right; an empty `from` changes nothing.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool Contains(std::string_view text, std::string_view part);

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace engine
