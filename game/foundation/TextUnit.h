#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One translatable key with its texts in the three languages. A key may hold
// several texts (index 0, 1, ...), e.g. the parts of a composed sentence.
// Units are authored in assets/text/texts.json; the JSON fields carry the
// member names.
class TextUnit {
public:
    std::string m_Key;
    std::string m_Prefix;
    std::string m_Suffix;
    std::vector<std::string> m_Content_SPA;
    std::vector<std::string> m_Content_ENG;
    std::vector<std::string> m_Content_FRE;

    // Reads {"units":[{...}, ...]}. A malformed unit is skipped with an error
    // line naming it; the others still load. False when the file cannot be
    // read or is not such a document.
    static bool LoadFile(const std::filesystem::path& file, std::vector<TextUnit>& out);
    static bool FromJson(const nlohmann::json& document, std::vector<TextUnit>& out);
};
