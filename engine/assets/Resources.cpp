/*
 * Maps resource names to files below the resources folder and loads them as text, bytes or JSON.
 * The loaders first resolve the name, logging a miss, and then read through Files; JSON goes on to
 * a parser that does not throw. Only when that parser rejects the text is it parsed again, with a
 * handler that collects the error message.
 */
#include "engine/assets/Resources.h"

#include <algorithm>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Resource names use "/" and are relative; a leading "/" or a backslash from the other
// platform's habits still finds the file.
std::string NormalizeName(std::string_view path) {
    std::string name(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    size_t first = name.find_first_not_of('/');
    return first == std::string::npos ? std::string() : name.substr(first);
}

std::optional<std::string> ResolveOrLog(std::string_view path) {
    std::optional<std::string> file = Resources::Resolve(path);
    if (!file) {
        Log::Error("Resources: '" + std::string(path) + "' not found in " + Paths::ResourcesDir());
    }
    return file;
}

// Error of the lenient parse, kept for the log line; the parser is told not to throw.
class ErrorCatcher : public nlohmann::json_sax<nlohmann::ordered_json> {
  public:
    std::string message;

    // The value callbacks ignore their data and return true, since returning false would stop the
    // parse before it reaches an error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        if (size_t close = message.find("] ");
            message.starts_with("[json.") && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        // Stops the parse and makes sax_parse return false.
        return false;
    }
};

}  // namespace

std::optional<std::string> Resources::Resolve(std::string_view path) {
    std::string name = NormalizeName(path);
    // Without this an empty name would go on to try ".json" and the other bare extensions inside
    // the resources folder.
    if (name.empty()) return std::nullopt;
    const std::string base = Paths::ResourcesDir() + "/" + name;
    // The exact name goes first, so a file "a" hides "a.json". Folders do not count: with a folder
    // "level" beside "level.json", the name "level" finds the file.
    if (Files::FileExists(base)) return base;
    for (std::string_view extension : kExtensions) {
        std::string candidate = base + std::string(extension);
        if (Files::FileExists(candidate)) return candidate;
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
    return Resolve(path).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::optional<std::string> file = ResolveOrLog(path);
    if (!file) return std::nullopt;
    return Files::ReadText(*file);
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    std::optional<std::string> file = ResolveOrLog(path);
    if (!file) return std::nullopt;
    return Files::ReadBytes(*file);
}

std::optional<nlohmann::ordered_json> Resources::LoadJson(std::string_view path) {
    std::optional<std::string> file = ResolveOrLog(path);
    if (!file) return std::nullopt;
    std::optional<std::string> text = Files::ReadText(*file);
    if (!text) return std::nullopt;
    return ParseJson(*text, *file);
}

std::optional<nlohmann::ordered_json> Resources::ParseJson(std::string_view text,
                                                           std::string_view origin) {
    // The null is the unused callback and false turns exceptions off, so broken text yields a
    // discarded value instead. That value carries no reason, hence the second parse for the log
    // line.
    nlohmann::ordered_json value =
        nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (!value.is_discarded()) return value;
    Log::Error(std::string(origin) + ": " + JsonParseError(text));
    return std::nullopt;
}

std::string Resources::JsonParseError(std::string_view text) {
    ErrorCatcher catcher;
    // True rejects anything after the first complete value, and false treats comments as errors.
    // ParseJson applies the same rules, so both agree on what is valid.
    if (nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &catcher,
                                          nlohmann::detail::input_format_t::json, true, false)) {
        return {};
    }
    // The fallback keeps a failure from returning "", which callers read as valid JSON.
    return catcher.message.empty() ? std::string("parse error") : catcher.message;
}

}  // namespace engine
