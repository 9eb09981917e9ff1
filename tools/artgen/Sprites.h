#pragma once
// Builders that fill the atlases with their sprites.

#include <cairo.h>

#include <filesystem>
#include <string>

#include "tools/artgen/Atlas.h"

namespace artgen {

struct ElementLook {
    double scale = 1.0;
    bool selected = false;
    double whiten = 0.0;  // 0..1 flash toward white
    double alpha = 1.0;
};

// A board element centred on (0, 0); R is the nominal radius (46 on the board).
void DrawElement(cairo_t* cr, double R, int world, int colour, int variant, const ElementLook& look);
// The colour's shape only, as a path (for icons and glows).
void ElementShapePath(cairo_t* cr, int colour, double R);
// A powerup token centred on (0, 0).
void DrawPowerup(cairo_t* cr, double R, int type, int frame, bool selected, bool live);

void AddBoardSprites(AtlasDef& board);
void AddHudSprites(AtlasDef& hud);
void AddUiSprites(AtlasDef& ui);
void AddLoginSprites(AtlasDef& login);
void AddCampaignSprites(AtlasDef& campaign);
void AddRankingSprites(AtlasDef& atlas);  // into the campaign atlas
// The default profile picture (rendered in the campaign atlas) alone as a
// packed page, <root>/ranking/default_picture.ltx: the match screen's
// ranking needs it and nothing else of the campaign page.
bool WriteRankingDefaultPicture(const std::vector<AtlasDef>& atlases, const std::filesystem::path& root,
                                std::string& error);
void AddCampaignMapSprites(AtlasDef& map);
// The campaign map's full-screen world backgrounds, packed pages
// <root>/backgrounds/campaign_bg_<w>.ltx, and PNG copies under
// <pngRoot>/backgrounds when pngRoot is given.
bool WriteCampaignBackgrounds(const std::filesystem::path& root, std::string& error,
                              const std::filesystem::path& pngRoot = {});
void AddTitleSprites(AtlasDef& title);
// The title screen's own pieces drawn with the UI kit (language flags, the
// character choice), kept off the UI page every scene decodes.
void AddTitleChoiceSprites(AtlasDef& title);
void AddFxSprites(AtlasDef& fx);
void AddPlaceSprites(AtlasDef& places);
void AddFighterSprites(AtlasDef& resource, int world);

// Whole-figure picture of a character (idle pose) in a w x h box.
void DrawFighterPicture(cairo_t* cr, int character, int w, int h);
// Head-and-shoulders portrait in a square box of side s.
void DrawFighterPortrait(cairo_t* cr, int character, double s);
void DrawAppIcon(cairo_t* cr, int w, int h);
// A world's background scene (ring, crowd, world motif) in a w x h box.
void DrawWorldScene(cairo_t* cr, int world, double w, double h);

}  // namespace artgen
