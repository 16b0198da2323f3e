#pragma once
// Typed reads of members of an API server reply, shared by the request clients. A member of
// another type reads as missing; nothing here throws.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantrel::ReplyFields {

using Json = nlohmann::ordered_json;

// "result" as a whole number in the int range, given as a number or as text ("0", " 3");
// none when missing or of any other form ("abc", 1.5, true).
std::optional<int> ResultOf(const Json& reply);
// A text member; a whole number is read as its decimal text. None when missing or another type.
std::optional<std::string> TextOf(const Json& reply, std::string_view name);
// A whole-number member (a number, or text holding one); 0 otherwise.
int IntOf(const Json& reply, std::string_view name);
// A number member (a number, or text holding one); 0 otherwise.
double NumberOf(const Json& reply, std::string_view name);

}  // namespace vantrel::ReplyFields
