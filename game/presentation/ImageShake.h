#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

// One versus portrait of the champion-fight banner: slides to its place in
// half a second while its name sign fades in, then trembles around that place
// until it is sent back.
class ImageShake : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // Portrait, sign and bar of character `_id`.
    void ChangeSprites(int _id);
    void Initialize();
    void ReturnToStartingPos();
    void StopShake();

    engine::ui::RectTransform* m_Rect = nullptr;
    engine::ui::Image* m_Image = nullptr;
    engine::ui::RectTransform* m_StartingPosition = nullptr;
    engine::ui::RectTransform* m_FinalPosition = nullptr;
    engine::ui::Image* m_SignImage = nullptr;
    engine::ui::Image* m_BGImage = nullptr;
    engine::ui::CanvasGroup* m_SignGroup = nullptr;
    float m_OriginOffset = 2;
    engine::Vector2 m_OriginPos{};
    engine::Vector2 m_DestPos{};
    engine::Vector2 m_MaxPositiveOffset{};
    engine::Vector2 m_MaxNegativeOffset{};
    engine::Vector2 m_MinMaxDestUpdate{0.01f, 0.05f};
    float m_CurrentUpdate = 0;
    float m_ETA = 0;
    bool m_MustShake = false;
    bool m_Moving = false;

private:
    void NewTarget();
    engine::Vector2 Position() const;
    void SetPosition(engine::Vector2 p);
};
