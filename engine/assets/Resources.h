#pragma once
// Packaged resources, named by their path under Paths::ResourcesDir() with or without the
// file extension ("level/level1" finds "level/level1.json"). Read-only; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
  public:
    // Tried in this order after the exact name.
    static constexpr std::string_view kExtensions[] = {".json", ".txt", ".bytes", ".csv", ".xml"};

    // The file a resource name stands for: the exact name when it is a file, else the first
    // name + extension that is. No log when nothing matches.
    static std::optional<std::string> Resolve(std::string_view path);
    static bool Exists(std::string_view path);

    // A missing resource logs "Resources: 'path' not found in <folder>".
    static std::optional<std::string> LoadText(std::string_view path);  // byte-order mark removed
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
    // A broken file logs "<file>: parse error at line L, column C: ..." and gives nullopt.
    static std::optional<nlohmann::ordered_json> LoadJson(std::string_view path);

    // The parser behind LoadJson, for JSON from elsewhere; `origin` names it in the log line.
    static std::optional<nlohmann::ordered_json> ParseJson(std::string_view text,
                                                           std::string_view origin);
    // Why `text` is not JSON ("parse error at line L, column C: ..."), or "" when it is.
    static std::string JsonParseError(std::string_view text);
};

}  // namespace engine
