#include "app/GameIdentity.h"

namespace app {

engine::AppIdentity GameIdentity() {
    engine::AppIdentity id;
    id.title = "Lucha Link";
    id.dataOrganisation = "LuchaLink";
    id.dataApplication = "LuchaLink";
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
