#pragma once
#include "engine/core/Component.h"

class PulseScaler;

// Teaches the rival's colour: the first chain of that colour in a match
// makes the rival's counter pulse for a few seconds.
class RivalColourCue : public engine::Component {
public:
    PulseScaler* m_Pulse = nullptr;  // on the rival's counter
    float m_Seconds = 3;

    void Trigger();
    void Update() override;
    bool HasShown() const { return m_Shown; }
    bool IsPulsing() const;

private:
    bool m_Shown = false;
    float m_ETA = 0;
};
