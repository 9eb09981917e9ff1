#include "app/GameIdentity.h"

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
    return id;
}

}  // namespace app
