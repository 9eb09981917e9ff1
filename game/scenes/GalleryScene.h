#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
class GameObject;
class ParticleSystem;
struct Sprite;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace scenes {
// Registers the scene "Gallery": every sprite by name and every effect
// playing, page by page, for reviewing the art.
void RegisterGalleryScene();
void BuildGalleryScene();
}  // namespace scenes

// Pages through the gallery: sprite pages grouped by atlas (the global
// atlases, each world's character resource, the app icon), then effect pages.
// Right / left arrow keys or a tap on the right / left third of the screen
// turn the page; the driver's "gallery" command jumps to one.
class GalleryController : public engine::Component {
public:
    struct Item {
        std::string name;
        const engine::Sprite* sprite = nullptr;
        engine::ParticleSystem* effect = nullptr;  // template, not played itself
    };
    struct Page {
        std::string group;
        bool effects = false;
        int first = 0, count = 0;
        int indexInGroup = 0, groupPages = 1;
    };
    struct Cell {
        engine::GameObject* root = nullptr;
        engine::ui::Image* frame = nullptr;
        engine::ui::Image* picture = nullptr;
        engine::ui::Text* label = nullptr;
        engine::ParticleSystem* anchor = nullptr;
    };

    static constexpr int kSpriteColumns = 5, kSpriteRows = 6;
    static constexpr int kEffectColumns = 2, kEffectRows = 3;
    static constexpr float kReplaySeconds = 2.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetPage(int page);
    int page() const { return m_Page; }
    int pageCount() const { return static_cast<int>(m_Pages.size()); }
    const Page& currentPage() const { return m_Pages[static_cast<size_t>(m_Page)]; }
    const std::vector<Item>& items() const { return m_Items; }
    const std::vector<Page>& pages() const { return m_Pages; }
    // The cells in use on the current page, in reading order.
    int cellsInUse() const;
    const Cell& cell(int i) const { return m_Cells[static_cast<size_t>(i)]; }
    // Screen rectangle (pixels, origin bottom-left) of cell i's picture area.
    engine::ui::Rect PictureRect(int i) const;
    int spriteCount() const { return m_SpriteCount; }
    int effectCount() const { return m_EffectCount; }

    // Scene data, set by the builder.
    std::vector<Item> m_Items;
    std::vector<Page> m_Pages;
    std::vector<Cell> m_Cells;
    engine::ui::Text* m_Title = nullptr;
    engine::ui::Text* m_Hint = nullptr;
    engine::Camera* m_Camera = nullptr;

private:
    void PlaceAnchors();
    void ReplayEffects();
    int m_Page = 0;
    int m_SpriteCount = 0, m_EffectCount = 0;
    bool m_AnchorsPlaced = false;
    float m_ReplayTimer = 0;
};
