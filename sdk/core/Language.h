#pragma once
// The SDK's built-in text table: named entries held scrambled (CommFun::EncodeStr with the
// table's key, VaAppConfig::LanguageKey) and descrambled on every read. Filled from the
// packaged file of the build's language; here only the money and review-mode words.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantrel {

class Language {
  public:
    // Fills the table from "Vantrel/Config/Language<CN|EN>/LanguageConfig": a JSON object whose
    // member "data" holds the Base64 of a JSON object of scrambled entries. A missing or broken
    // file is logged and leaves the table as it was.
    static void Init();
    // Stores every text member of `entries` (already scrambled) under its name.
    static void Apply(const nlohmann::ordered_json& entries);
    // Empties the table (a new run, tests).
    static void Clear();

    // The raw, still scrambled entry; nullopt when absent.
    static std::optional<std::string> GetStrByKey(std::string_view key);

    // Money words; each descrambles to the Base64 of the word.
    static std::string G_HB();
    static std::string G_TX();
    static std::string G_DW();
    static std::string G_ZQ();
    static std::string G_QT();
    // Review-mode words, plain after descrambling.
    static std::string G_JF();
    static std::string G_LQ();

  private:
    static std::string Get(std::string_view key);
};

}  // namespace vantrel
