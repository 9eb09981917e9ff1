#include "game/board/LinesAndElementsPool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"

namespace {
void DestroyChildren(engine::Transform* container) {
    if (!container) return;
    std::vector<engine::Transform*> children = container->children();
    for (engine::Transform* c : children) engine::Destroy(c->gameObject());
}
}  // namespace

void LinesAndElementsPool::GenerateElements() {
    if (!m_ProtoElement || !m_Grid) return;
    DestroyChildren(m_ElementContainer);
    m_Grid->m_Match3Pool.assign(static_cast<size_t>(std::max(0, m_ElementsToGenerate)), nullptr);
    for (int i = 0; i < m_ElementsToGenerate; ++i)
        m_Grid->m_Match3Pool[static_cast<size_t>(i)] = m_ProtoElement(m_ElementContainer, "Element_" + std::to_string(i));
}

void LinesAndElementsPool::GenerateLines() {
    if (!m_ProtoLine || !m_Touch) return;
    DestroyChildren(m_LineContainer);
    m_Touch->m_ConnectingLines.clear();
    m_Touch->m_LineImages.clear();
    for (int i = 0; i < m_LinesToGenerate; ++i) {
        engine::GameObject* line = m_ProtoLine(m_LineContainer, "Line_" + std::to_string(i));
        if (!line) continue;
        m_Touch->m_ConnectingLines.push_back(line->transform());
        engine::SpriteRenderer* image = nullptr;
        if (line->transform()->childCount() > 0)
            image = line->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
        m_Touch->m_LineImages.push_back(image);
    }
}
