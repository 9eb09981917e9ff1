/*
 * Picks the image's sprite once, at start, by the campaign id the scene selector holds at that
 * moment.
 */
#include "game/ui/changeImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/flow/SceneSelector.h"

void changeImage::Start() {
    // Without a selector the picture of world 0 is used.
    numberImage = SceneSelector::Instance() ? SceneSelector::Instance()->m_CampaignID : 0;
    auto* image = gameObject()->GetComponent<engine::ui::Image>();
    if (!image) return;
    if (numberImage < 0 || static_cast<size_t>(numberImage) >= textura.size()) {
        engine::Log::Warning("changeImage on " + gameObject()->name() + " has no picture for world " +
                             std::to_string(numberImage));
        // The image keeps the sprite it already had.
        return;
    }
    image->sprite = textura[static_cast<size_t>(numberImage)];
}
