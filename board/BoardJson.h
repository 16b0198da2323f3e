#pragma once
// Lenient readers of the board's table and level records: a member may be written as its JSON
// type or as text ("12", "true"), as spreadsheet exports do. A missing member leaves the
// default; a member of the wrong kind is logged once per call and leaves the default.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace board_json {

using Json = nlohmann::ordered_json;

// `where` names the record in log lines.
void ReadInt(const Json& object, std::string_view member, int& out, std::string_view where);
void ReadBool(const Json& object, std::string_view member, bool& out, std::string_view where);
void ReadString(const Json& object, std::string_view member, std::string& out,
                std::string_view where);

}  // namespace board_json
