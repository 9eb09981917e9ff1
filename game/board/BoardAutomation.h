#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

// The board's share of the headless driver: the "board" state section and
// the "drag" command. A drag is queued and played out frame by frame through
// the real pointer (press on the first cell, moves along the path, release).
class BoardAutomation : public engine::Component {
public:
    // Screen pixels (bottom-left origin) of a cell: its element's current
    // position, or the column's place at that row when the cell is empty or
    // outside the board. Driver gestures aim with it.
    static engine::Vector2 CellToScreen(engine::Vector2 cell);
    static constexpr int kMaxDragCells = 64;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Queues a drag through map cells; false when one is already playing,
    // the list is empty or too long. `seconds` is the time from the press on
    // the first cell to reaching the last one.
    bool QueueDrag(const engine::Vector2* cells, int count, float seconds);
    bool DragPlaying() const { return m_Phase != Phase::Idle; }

private:
    // Released: the release is queued; the next frame sees it, so the drag
    // counts as playing until then (else a state read in between shows a
    // settled board with input on while the chain is still held).
    enum class Phase { Idle, Pressed, Moving, Release, Released };
    engine::Vector2 PathPoint(float t) const;

    std::array<engine::Vector2, kMaxDragCells> m_Cells{};
    int m_Count = 0;
    float m_Seconds = 0;
    float m_Elapsed = 0;
    Phase m_Phase = Phase::Idle;
    bool m_Registered = false;
};
