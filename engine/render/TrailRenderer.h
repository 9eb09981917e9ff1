#pragma once
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// A ribbon left behind the Transform: points are recorded as it moves and
// fade out after `time` seconds. Width and colour go from start (newest point)
// to end (oldest). The material's "_Color" multiplies the gradient, so its
// alpha can show or hide the whole trail.
class TrailRenderer : public Renderer {
public:
    explicit TrailRenderer(int capacity = 128);

    bool WantsUpdate() const override { return true; }
    void LateUpdate() override;
    void Render(RenderContext& context, const CameraView& view) override;
    bool HasContent() const override { return m_Count > 0; }

    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor = {1, 1, 1, 0};
    // When set, replaces start/end colour: keys over 0 (newest) .. 1 (oldest),
    // linear between keys.
    struct ColorKey {
        float t;
        Color color;
    };
    std::vector<ColorKey> colorGradient;
    Color EvaluateColor(float age01) const;
    // World distance the Transform must move before a new point is added.
    float minVertexDistance = 0.05f;
    // While false no new points are added; the old ones still fade.
    bool emitting = true;
    TexturePtr texture;  // optional; stretched along the trail

    // Removes every point.
    void Clear();
    int positionCount() const { return m_Count; }
    Vector2 GetPosition(int index) const;  // 0 = oldest

private:
    struct Point {
        Vector2 position;
        double birth;
    };
    void AddPoint(Vector2 p, double now);

    std::vector<Point> m_Points;  // ring buffer
    int m_Head = 0, m_Count = 0;
    bool m_HasLast = false;
    std::vector<Vertex> m_Vertices;
    std::vector<int> m_Indices;
};

}  // namespace engine
