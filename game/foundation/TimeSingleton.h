#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Runs the timed powerup period: a fixed length (two hours by default) from a
// stored start time, so it keeps running while the game is closed. Ticks once
// a second while it runs and hands the remaining time to the match HUD.
// Lives in the first scene and persists.
class TimeSingleton : public engine::Component {
public:
    static TimeSingleton* Instance() { return _instance; }

    TimeSingleton();
    ~TimeSingleton() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the period, or restarts its full length from now when it runs.
    // Nothing in the game calls it; the driver's "time_start" does.
    void StartTick();

    bool IsTimeActive() const { return m_IsActive; }
    float Delta() const { return m_Delta; }
    // What the HUD's countdown texts show: the remaining time as HH:MM:SS,
    // refreshed at every tick ("00:00:00" while no period runs).
    const std::string& TimeRemainingText() const { return m_TimeRemainingText; }

    // Raised at every tick while the match scene is open, with the text and
    // the running flag (the HUD writes the text into its countdown labels).
    engine::Event<const std::string&, bool> OnTimeTick;

    static inline TimeSingleton* _instance = nullptr;
    std::int32_t m_TimeShouldBeActive = 7200;
    std::int32_t m_TimeRemaining = 0;
    std::string m_TimeActivated_Key = "TimeActivated";
    std::string m_IsActive_Key = "TimeActive";
    bool m_IsActive = false;
    std::int32_t m_TimeActivated = 0;
    float m_TickTime = 1;
    float m_Delta = 0;

    // Ticks run since start (tests and the driver).
    int TickCount() const { return m_TickCount; }

private:
    void CheckKeys();
    engine::Routine TickRoutine();
    void Tick();

    engine::RoutineHandle m_Routine = 0;
    std::string m_TimeRemainingText = "00:00:00";
    int m_TickCount = 0;
};
