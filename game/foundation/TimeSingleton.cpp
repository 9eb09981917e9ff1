#include "game/foundation/TimeSingleton.h"

#include <cstdlib>

#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SceneFlow.h"
#include "game/foundation/Epoch.h"

namespace {

constexpr const char* kStateSection = "timedPeriod";
// A moved clock the game's 32-bit times and countdowns can still hold.
constexpr std::int64_t kMaxClockShift = 366LL * 24 * 3600;

bool OnGameplayScene() {
    const SceneFlow* flow = SceneFlow::Current();
    return flow && flow->IsOnGameplayScene();
}

nlohmann::json DriverError(const std::string& text) { return {{"ok", false}, {"error", text}}; }

}  // namespace

TimeSingleton::TimeSingleton() { _instance = this; }

TimeSingleton::~TimeSingleton() {
    if (_instance == this) _instance = nullptr;
}

void TimeSingleton::Awake() {
    engine::Automation::AddStateSection(kStateSection, [] {
        const TimeSingleton* t = TimeSingleton::Instance();
        if (!t) return nlohmann::json();
        return nlohmann::json{{"active", t->m_IsActive},
                              {"remaining", t->m_TimeRemaining},
                              {"text", t->m_TimeRemainingText},
                              {"activated", t->m_TimeActivated},
                              {"length", t->m_TimeShouldBeActive},
                              {"ticks", t->m_TickCount},
                              {"clockShift", Epoch::Shift()}};
    });
    engine::Automation::AddCommand("time_start", [](const nlohmann::json&) {
        TimeSingleton* t = TimeSingleton::Instance();
        if (!t) return DriverError("no TimeSingleton in this run");
        t->StartTick();
        return nlohmann::json{{"ok", true}, {"remaining", t->m_TimeRemaining}, {"text", t->m_TimeRemainingText}};
    });
    // Moves the device clock, as a player changing the date would.
    engine::Automation::AddCommand("clock_shift", [](const nlohmann::json& req) {
        auto it = req.find("seconds");
        if (it == req.end() || !it->is_number_integer()) return DriverError("clock_shift needs whole \"seconds\"");
        // Unsigned JSON integers past int64 would wrap in get<int64_t>.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxClockShift))
            return DriverError("clock_shift: the clock's shift must stay within 366 days (31622400 s)");
        const std::int64_t seconds = it->get<std::int64_t>();
        if (seconds < -kMaxClockShift || seconds > kMaxClockShift ||
            std::llabs(Epoch::Shift() + seconds) > kMaxClockShift)
            return DriverError("clock_shift: the clock's shift must stay within 366 days (31622400 s)");
        Epoch::SetShift(Epoch::Shift() + seconds);
        return nlohmann::json{{"ok", true}, {"shift", Epoch::Shift()}};
    });
}

void TimeSingleton::OnDestroy() {
    if (_instance != this) return;
    _instance = nullptr;
    engine::Automation::RemoveStateSection(kStateSection);
    engine::Automation::RemoveCommand("time_start");
    engine::Automation::RemoveCommand("clock_shift");
}

void TimeSingleton::Start() {
    CheckKeys();
    m_IsActive = engine::PlayerPrefs::GetInt(m_IsActive_Key) == 1;
    m_TimeActivated = engine::PlayerPrefs::GetInt(m_TimeActivated_Key);
    m_Routine = StartRoutine(TickRoutine());
}

void TimeSingleton::CheckKeys() {
    if (!engine::PlayerPrefs::HasKey(m_IsActive_Key)) engine::PlayerPrefs::SetInt(m_IsActive_Key, 0);
    if (!engine::PlayerPrefs::HasKey(m_TimeActivated_Key)) engine::PlayerPrefs::SetInt(m_TimeActivated_Key, 0);
}

void TimeSingleton::Update() { m_Delta = engine::Time::deltaTime(); }

void TimeSingleton::StartTick() {
    m_TimeActivated = Epoch::Current();
    engine::PlayerPrefs::SetInt(m_TimeActivated_Key, m_TimeActivated);
    if (m_IsActive) return;  // the running routine carries on with the new start
    engine::PlayerPrefs::SetInt(m_IsActive_Key, 1);
    m_IsActive = true;
    // A routine of an ended period may still sit in its last wait; it would
    // wake to find the period running again and tick beside the new one.
    if (m_Routine && IsRoutineRunning(m_Routine)) StopRoutine(m_Routine);
    m_Routine = StartRoutine(TickRoutine());
}

void TimeSingleton::Tick() {
    ++m_TickCount;
    m_TimeRemaining = m_TimeShouldBeActive - Epoch::SecondsElapsed(m_TimeActivated);
    if (m_TimeRemaining <= 0) {
        m_IsActive = false;
        m_TimeRemaining = 0;
        engine::PlayerPrefs::SetInt(m_IsActive_Key, 0);
    }
    m_TimeRemainingText = Epoch::ToTimeFormat(m_TimeRemaining);
    if (OnGameplayScene()) OnTimeTick.Invoke(m_TimeRemainingText, m_IsActive);
}

engine::Routine TimeSingleton::TickRoutine() {
    do {
        Tick();
        co_await engine::WaitForSeconds{m_TickTime};
    } while (m_IsActive);
}
