/*
 * Each late update turns the material's blend (two layer indices and a share) into an alpha for
 * the renderers of every layer.
 */
#include "game/ui/WeightedBackground.h"

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"

void WeightedBackground::LateUpdate() {
    if (!m_Material || m_Layers.empty()) return;
    int first = 0, second = 0;
    float t = 0;
    m_Material->BackgroundBlend(first, second, t);
    for (size_t i = 0; i < m_Layers.size(); ++i) {
        const int idx = static_cast<int>(i);
        // `first` is tested first, so when both indices are equal that layer stays opaque whatever
        // t is.
        const float alpha = idx == first ? 1.0f : (idx == second ? t : 0.0f);
        for (engine::SpriteRenderer* part : m_Layers[i]) {
            if (!part) continue;
            engine::Color c = part->color();
            c.a = alpha;
            part->SetColor(c);
            part->SetEnabled(alpha > 0);
        }
    }
}
