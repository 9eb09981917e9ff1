#include "game/foundation/TextUnit.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace {

bool ReadTexts(const nlohmann::json& unit, const char* field, std::vector<std::string>& out) {
    auto it = unit.find(field);
    if (it == unit.end()) return true;  // a language may be missing: index lookups answer "E: INDEX"
    if (!it->is_array()) return false;
    for (const auto& t : *it) {
        if (!t.is_string()) return false;
        out.push_back(t.get<std::string>());
    }
    return true;
}

bool ReadString(const nlohmann::json& unit, const char* field, std::string& out) {
    auto it = unit.find(field);
    if (it == unit.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

bool TextUnit::FromJson(const nlohmann::json& document, std::vector<TextUnit>& out) {
    if (!document.is_object() || !document.contains("units") || !document["units"].is_array()) {
        engine::Log::Error("Text units: the document has no \"units\" list");
        return false;
    }
    int index = 0;
    for (const auto& u : document["units"]) {
        TextUnit unit;
        const bool ok = u.is_object() && u.contains("m_Key") && u["m_Key"].is_string() &&
                        ReadString(u, "m_Key", unit.m_Key) && ReadString(u, "m_Prefix", unit.m_Prefix) &&
                        ReadString(u, "m_Suffix", unit.m_Suffix) &&
                        ReadTexts(u, "m_Content_SPA", unit.m_Content_SPA) &&
                        ReadTexts(u, "m_Content_ENG", unit.m_Content_ENG) &&
                        ReadTexts(u, "m_Content_FRE", unit.m_Content_FRE);
        if (ok) {
            out.push_back(std::move(unit));
        } else {
            // GCC 12 at -O3 reports a false -Wrestrict overlap inside libstdc++'s
            // operator+(const char*, string&&); the copy cannot overlap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            std::string what = (u.is_object() && u.contains("m_Key") && u["m_Key"].is_string())
                                   ? "\"" + u["m_Key"].get<std::string>() + "\""
                                   : "number " + std::to_string(index);
#pragma GCC diagnostic pop
            engine::Log::Error("Text units: unit " + what + " is malformed and was skipped");
        }
        ++index;
    }
    return true;
}

bool TextUnit::LoadFile(const std::filesystem::path& file, std::vector<TextUnit>& out) {
    std::string text;
    if (!engine::Assets::ReadFile(file, text)) {
        engine::Log::Error("Text units: cannot open " + file.string());
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        engine::Log::Error("Text units: " + file.string() + " is not valid JSON");
        return false;
    }
    return FromJson(doc, out);
}
