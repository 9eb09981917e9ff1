/*
 * Ties a renderer's enabled state to the RenderSystem's list and supplies its sorting name and
 * depth; subclass hooks run after the list has changed.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

const char* Renderer::sortingLayerName() const { return SortingLayer::ValueToName(m_SortingLayer); }
void Renderer::SetSortingLayerName(std::string_view name) { m_SortingLayer = SortingLayer::NameToValue(name); }

// Without a transform the renderer sorts as if at z = 0.
float Renderer::SortDepth() const { return transform() ? transform()->position().z : 0.f; }

void Renderer::OnEnable() {
    RenderSystem::RegisterRenderer(this);
    OnRendererEnable();
}

void Renderer::OnDisable() {
    RenderSystem::UnregisterRenderer(this);
    OnRendererDisable();
}

}  // namespace engine
