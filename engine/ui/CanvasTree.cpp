/*
 * Flattens a transform subtree into an array and walks it to list the graphics with the alpha,
 * flags and clip they inherit. Collect rebuilds the array through Build and Add only when the root
 * or the hierarchy version differs, then runs Visit from the first node. Flags and values are read
 * at each visit, so changing them needs no rebuild. Component pointers are kept between visits and
 * rely on the version changing whenever objects or components come or go.
 */
#include "engine/ui/CanvasTree.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void CanvasTree::Collect(const Transform& root, std::vector<GraphicEntry>& out, std::vector<Rect>& clips) {
    if (m_Root != &root || m_Version != Transform::hierarchyVersion()) Build(root);
    // Starts from neutral values: full alpha, both flags on, no clip. Build adds at least the
    // root, so node 0 exists.
    Visit(0, {1, true, true, -1}, true, out, clips);
}

void CanvasTree::Build(const Transform& root) {
    m_Nodes.clear();
    m_Parts.clear();
    Add(root);
    m_Root = &root;
    m_Version = Transform::hierarchyVersion();
}

// Parts are added before the recursion so that each node's range stays contiguous. The node is
// reached by index afterwards because children may reallocate m_Nodes. For a root with children A
// (holding B) and C, the order is root, A, B, C and the ends are 4, 3, 3, 4.
void CanvasTree::Add(const Transform& t) {
    const auto index = static_cast<std::uint32_t>(m_Nodes.size());
    const auto begin = static_cast<std::uint32_t>(m_Parts.size());
    for (const auto& c : t.gameObject()->components()) {
        Component* comp = c.get();
        if (dynamic_cast<CanvasGroup*>(comp)) m_Parts.push_back({Kind::Group, comp});
        else if (dynamic_cast<Graphic*>(comp)) m_Parts.push_back({Kind::Graphic, comp});
        else if (dynamic_cast<Mask*>(comp)) m_Parts.push_back({Kind::Mask, comp});
        else if (dynamic_cast<Canvas*>(comp)) m_Parts.push_back({Kind::Nested, comp});
    }
    m_Nodes.push_back({t.gameObject(), dynamic_cast<const RectTransform*>(&t), 0, begin,
                       static_cast<std::uint32_t>(m_Parts.size())});
    for (const Transform* child : t.children()) Add(*child);
    m_Nodes[index].end = static_cast<std::uint32_t>(m_Nodes.size());
}

// The state is passed by value, so what a node changes reaches its own subtree but not its
// siblings.
void CanvasTree::Visit(std::uint32_t i, State s, bool root, std::vector<GraphicEntry>& out,
                       std::vector<Rect>& clips) const {
    const Node& node = m_Nodes[i];
    if (node.object->IsDestroyed() || !node.object->activeSelf()) return;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    for (std::uint32_t p = node.partsBegin; p < node.partsEnd; ++p) {
        Component* comp = m_Parts[p].component;
        if (comp->IsDestroyed() || !comp->enabled()) continue;
        switch (m_Parts[p].kind) {
            case Kind::Group: {
                const auto* cg = static_cast<const CanvasGroup*>(comp);
                // Ignoring the parents resets alpha and flags but keeps the clip, so masks above
                // still apply. A 0.5 group inside a 0.5 group gives 0.25, or 0.5 when it ignores
                // its parents.
                if (cg->ignoreParentGroups) s = {cg->alpha, cg->interactable, cg->blocksRaycasts, s.clip};
                else s = {s.alpha * cg->alpha, s.interactable && cg->interactable, s.blocks && cg->blocksRaycasts, s.clip};
                break;
            }
            case Kind::Graphic:
                if (!graphic) graphic = static_cast<Graphic*>(comp);
                break;
            case Kind::Mask: mask = static_cast<Mask*>(comp); break;
            case Kind::Nested: break;
        }
    }
    // A disabled canvas inside this one hides its subtree.
    if (!root)
        for (std::uint32_t p = node.partsBegin; p < node.partsEnd; ++p)
            if (m_Parts[p].kind == Kind::Nested && !m_Parts[p].component->enabled() &&
                !m_Parts[p].component->IsDestroyed())
                return;
    // Emitted after all parts are read, so a group affects the graphic beside it whatever their
    // component order. The clip is still the inherited one: a mask does not clip its own graphic.
    // A hidden mask graphic stays in the list for ray casts.
    if (graphic) out.push_back({graphic, s.alpha, s.interactable, s.blocks, !(mask && !mask->showMaskGraphic), s.clip});
    if (mask && node.rect) {
        Rect r = node.rect->ScreenRect();
        if (s.clip >= 0) r = Intersect(clips[static_cast<size_t>(s.clip)], r);
        clips.push_back(r);
        s.clip = static_cast<int>(clips.size()) - 1;
    }
    // Jumping to each child's end skips its descendants, which the recursive call has handled.
    for (std::uint32_t child = i + 1; child < node.end; child = m_Nodes[child].end) Visit(child, s, false, out, clips);
}

}  // namespace engine::ui
