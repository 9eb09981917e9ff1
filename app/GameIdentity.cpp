#include "app/GameIdentity.h"

#include <string>

namespace app {

engine::AppIdentity GameIdentity() {
    engine::AppIdentity id;
    id.title = "Lucha Link";
    id.folderName = "lucha-link";
    id.legacyDataFolder = "LuchaLink/LuchaLink";
    id.icon = "icon.png";
    // The art's index is written last by its generator: it stands for a finished build.
    id.requiredAssets = {"atlas/index.json",     "atlas/tables.json",  "atlas/board.json",    "atlas/hud.json",
                         "atlas/ui.json",        "atlas/login.json",   "atlas/title.json",    "atlas/campaign.json",
                         "atlas/campaign_map.json", "atlas/places.json", "atlas/fx.json",     "text/texts.json",
                         "particles/presets.json", "audio/music/Menu_Loop_L0.ogg", "icon.png"};
    id.environmentPrefix = "LUCHA_";
    // A bold display face first; DejaVu is on nearly every desktop.
    id.fonts = {
        "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
        "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf",
        "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf",
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    // So a name in any of the common scripts, or with emoji, shows as typed:
    // bold faces of Debian's Noto fonts, then Symbola's monochrome emoji
    // (drawn in the label's colour like every other glyph).
    const std::filesystem::path noto = "/usr/share/fonts/truetype/noto";
    for (const char* face : {"NotoSans", "NotoSansArabic", "NotoSansHebrew", "NotoSansDevanagari", "NotoSansBengali",
                             "NotoSansTamil", "NotoSansTelugu", "NotoSansKannada", "NotoSansMalayalam", "NotoSansGujarati",
                             "NotoSansGurmukhi", "NotoSansOriya", "NotoSansSinhala", "NotoSansThai", "NotoSansLao",
                             "NotoSansKhmer", "NotoSansMyanmar", "NotoSansArmenian", "NotoSansGeorgian", "NotoSansEthiopic",
                             "NotoSansThaana", "NotoSansSymbols"})
        id.fallbackFonts.push_back(noto / (std::string(face) + "-Bold.ttf"));
    id.fallbackFonts.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    id.fallbackFonts.push_back("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf");
    return id;
}

}  // namespace app
