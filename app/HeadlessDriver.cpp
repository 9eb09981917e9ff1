#include "app/HeadlessDriver.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace app {
namespace {

using nlohmann::json;

constexpr double kMaxStepSeconds = 3600;
constexpr long long kMaxStepFrames = 1000000;
// Bounds a step's loop together with kMaxStepFrames; shorter frames test nothing real.
constexpr double kMinFrameTime = 1e-4;

std::optional<std::string> StringField(const json& c, const char* name) {
    auto it = c.find(name);
    if (it == c.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<double> NumberField(const json& c, const char* name) {
    auto it = c.find(name);
    if (it == c.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

json Ok() { return json{{"ok", true}}; }

}  // namespace

json DriverError(const std::string& text) { return json{{"ok", false}, {"error", text}}; }

json HeadlessDriver::Handle(const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return DriverError("empty line: expected a JSON command");
    json command = json::parse(line, nullptr, false);
    if (command.is_discarded()) return DriverError("malformed line: not JSON");
    return Execute(command);
}

json HeadlessDriver::Execute(const json& c) {
    if (!c.is_object()) return DriverError("a command must be a JSON object");
    auto cmd = StringField(c, "cmd");
    if (!cmd) return DriverError("missing \"cmd\" (a string)");
    try {
        if (*cmd == "load") return Load(c);
        if (*cmd == "step") return Step(c);
        if (*cmd == "pointer") return Pointer(c);
        if (*cmd == "key") return Key(c);
        if (*cmd == "press") return Press(c);
        if (*cmd == "rect") return RectOf(c);
        if (*cmd == "prefs_get") return PrefsGet(c);
        if (*cmd == "prefs_set") return PrefsSet(c);
        if (*cmd == "state") return State();
        if (*cmd == "log") return LogLines();
        if (*cmd == "screenshot") return Screenshot(c);
        if (*cmd == "quit") {
            m_Quit = true;
            return Ok();
        }
        if (const auto* found = engine::Automation::FindCommand(*cmd)) {
            // A copy: the command may register commands and so move the table.
            const engine::Automation::CommandFn fn = *found;
            return fn(c);
        }
    } catch (const std::exception& e) {
        return DriverError("command '" + *cmd + "' failed: " + e.what());
    }
    return DriverError("unknown command '" + *cmd + "'");
}

int HeadlessDriver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!m_Quit && std::getline(in, line)) {
        out << Handle(line).dump() << '\n' << std::flush;
    }
    return 0;
}

json HeadlessDriver::Load(const json& c) {
    auto scene = StringField(c, "scene");
    if (!scene) return DriverError("load needs \"scene\" (a string)");
    if (!engine::SceneManager::IsRegistered(*scene)) return DriverError("unknown scene '" + *scene + "'");
    engine::SceneManager::LoadScene(*scene);
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->ApplyPendingSceneLoad();
    if (engine::SceneManager::GetActiveScene().name != *scene) return DriverError("scene '" + *scene + "' did not load");
    return Ok();
}

json HeadlessDriver::Step(const json& c) {
    float dt = m_Host.FrameTime();
    if (c.contains("frameTime")) {
        auto ft = NumberField(c, "frameTime");
        if (!ft || !(*ft >= kMinFrameTime && *ft <= 1)) return DriverError("frameTime must be a number from 0.0001 to 1 seconds");
        dt = static_cast<float>(*ft);
    }
    for (const char* name : {"frames", "seconds"})
        if (c.contains(name) && !c[name].is_number()) return DriverError(std::string(name) + " must be a number");
    long long frames = 0;
    if (auto f = NumberField(c, "frames")) {
        if (!(*f >= 0 && *f <= kMaxStepFrames)) return DriverError("frames must be from 0 to 1000000");
        frames = static_cast<long long>(*f);
    } else if (auto s = NumberField(c, "seconds")) {
        if (!(*s >= 0 && *s <= kMaxStepSeconds)) return DriverError("seconds must be from 0 to 3600");
        // Whole frames; the last one may overshoot by less than a frame.
        const double count = std::ceil(*s / dt - 1e-6);
        if (count > kMaxStepFrames)
            return DriverError("seconds / frameTime must come to at most 1000000 frames (a longer frameTime or fewer seconds)");
        frames = static_cast<long long>(std::max(0.0, count));
    } else {
        return DriverError("step needs \"seconds\" or \"frames\"");
    }
    for (long long i = 0; i < frames && !m_Quit; ++i) {
        m_Host.StepFrame(dt);
        if (engine::Runtime* rt = engine::Runtime::Current(); rt && rt->QuitRequested()) break;
    }
    return json{{"ok", true}, {"time", engine::Time::time()}};
}

json HeadlessDriver::Pointer(const json& c) {
    auto phase = StringField(c, "phase");
    auto x = NumberField(c, "x");
    auto y = NumberField(c, "y");
    if (!phase || (*phase != "down" && *phase != "move" && *phase != "up"))
        return DriverError("pointer needs \"phase\": \"down\", \"move\" or \"up\"");
    if (!x || !y) return DriverError("pointer needs numbers \"x\" and \"y\"");
    std::string space = StringField(c, "space").value_or("screen");
    engine::Vector2 pos;
    if (space == "screen") {
        // Driver screen coordinates read like a screenshot: origin top-left.
        pos = {static_cast<float>(*x), static_cast<float>(engine::Screen::height() - *y)};
    } else if (space == "world") {
        auto screen = m_Host.WorldToScreen({static_cast<float>(*x), static_cast<float>(*y)});
        if (!screen) return DriverError("no camera to convert world coordinates");
        pos = *screen;
    } else {
        return DriverError("pointer \"space\" must be \"screen\" or \"world\"");
    }
    if (*phase == "move") engine::Input::QueuePointerMove(pos);
    else engine::Input::QueuePointer(*phase == "down", pos);
    return Ok();
}

json HeadlessDriver::Press(const json& c) {
    auto path = StringField(c, "path");
    if (!path) return DriverError("press needs \"path\" (a string)");
    engine::GameObject* go = engine::GameObject::Find(*path);
    if (!go) return DriverError("no object at path '" + *path + "'");
    if (!go->activeInHierarchy()) return DriverError("object '" + *path + "' is not active");
    if (auto* button = go->GetComponent<engine::ui::Button>()) {
        if (!button->IsInteractable()) return DriverError("button '" + *path + "' is not interactable");
        button->Click();
        return Ok();
    }
    if (auto* toggle = go->GetComponent<engine::ui::Toggle>()) {
        if (!toggle->Click()) return DriverError("toggle '" + *path + "' is not interactable");
        return Ok();
    }
    return DriverError("object '" + *path + "' has no button or toggle");
}

json HeadlessDriver::RectOf(const json& c) {
    auto path = StringField(c, "path");
    if (!path) return DriverError("rect needs \"path\" (a string)");
    engine::GameObject* go = engine::GameObject::Find(*path);
    if (!go) return DriverError("no object at path '" + *path + "'");
    if (!go->activeInHierarchy()) return DriverError("object '" + *path + "' is not active");
    // Engine screen boxes count y from the bottom; the driver's from the top.
    const float height = static_cast<float>(engine::Screen::height());
    if (const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(go->transform())) {
        // A disabled canvas hides its whole layer while its objects stay active.
        for (const engine::Transform* t = rt; t; t = t->parent())
            if (const auto* canvas = t->gameObject()->GetComponent<engine::ui::Canvas>(); canvas && !canvas->enabled())
                return DriverError("object '" + *path + "' is not shown (its canvas is hidden)");
        const engine::ui::Rect r = rt->ScreenRect();
        return json{{"ok", true}, {"rect", {r.x, height - (r.y + r.height), r.width, r.height}}};
    }
    if (const auto* sprite = go->GetComponent<engine::SpriteRenderer>()) {
        engine::Vector2 corners[4];
        if (sprite->WorldCorners(corners)) {
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            for (int i = 0; i < 4; ++i) {
                auto p = m_Host.WorldToScreen(corners[i]);
                if (!p) return DriverError("no camera to place object '" + *path + "' on the screen");
                x0 = i == 0 ? p->x : std::min(x0, p->x);
                x1 = i == 0 ? p->x : std::max(x1, p->x);
                y0 = i == 0 ? p->y : std::min(y0, p->y);
                y1 = i == 0 ? p->y : std::max(y1, p->y);
            }
            return json{{"ok", true}, {"rect", {x0, height - y1, x1 - x0, y1 - y0}}};
        }
    }
    return DriverError("object '" + *path + "' has no rectangle on the screen (no UI rectangle, no sprite)");
}

json HeadlessDriver::PrefsGet(const json& c) {
    auto key = StringField(c, "key");
    if (!key) return DriverError("prefs_get needs \"key\" (a string)");
    std::string type = StringField(c, "type").value_or("int");
    if (type == "int") return json{{"ok", true}, {"value", engine::PlayerPrefs::GetInt(*key)}};
    if (type == "string") return json{{"ok", true}, {"value", engine::PlayerPrefs::GetString(*key)}};
    return DriverError("prefs_get \"type\" must be \"int\" or \"string\"");
}

json HeadlessDriver::PrefsSet(const json& c) {
    auto key = StringField(c, "key");
    if (!key) return DriverError("prefs_set needs \"key\" (a string)");
    auto it = c.find("value");
    if (it == c.end()) return DriverError("prefs_set needs \"value\"");
    if (it->is_number_integer()) {
        long long v = it->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return DriverError("prefs_set int value out of 32-bit range");
        engine::PlayerPrefs::SetInt(*key, static_cast<std::int32_t>(v));
    } else if (it->is_string()) {
        engine::PlayerPrefs::SetString(*key, it->get<std::string>());
    } else {
        return DriverError("prefs_set \"value\" must be a whole number or a string");
    }
    // The answer acknowledges a write on disk, not one still queued.
    if (!engine::PlayerPrefs::Flush()) return DriverError("prefs_set: the value is set but could not be saved to disk");
    return json{{"ok", true}, {"value", *it}};
}

json HeadlessDriver::State() {
    json state = json::object();
    state["scene"] = engine::SceneManager::GetActiveScene().name;
    state["time"] = engine::Time::time();
    state["frame"] = engine::Time::frameCount();
    json objects = json::array();
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        for (const auto& o : rt->objects()) {
            if (o->IsDestroyed() || o->transform()->parent()) continue;
            objects.push_back(json{{"name", o->name()}, {"active", o->activeSelf()}, {"persistent", o->IsPersistent()}});
        }
        state["objectCount"] = rt->LiveObjectCount();
    }
    state["objects"] = std::move(objects);
    nlohmann::json sections = engine::Automation::CollectState();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        // The driver's own keys stay what the documentation says they are.
        if (state.contains(it.key())) {
            engine::Log::Warning("state section '" + it.key() + "' clashes with a driver key and is left out");
            continue;
        }
        state[it.key()] = std::move(it.value());
    }
    return json{{"ok", true}, {"state", std::move(state)}};
}

json HeadlessDriver::LogLines() {
    json lines = json::array();
    for (const auto& l : engine::Log::TakeRecent()) lines.push_back(json{{"level", engine::ToString(l.level)}, {"text", l.text}});
    return json{{"ok", true}, {"lines", std::move(lines)}};
}

json HeadlessDriver::Screenshot(const json& c) {
    auto file = StringField(c, "file");
    if (!file || file->empty()) return DriverError("screenshot needs \"file\" (a path)");
    std::string error;
    if (!m_Host.Screenshot(*file, error)) return DriverError(error.empty() ? "screenshot failed" : error);
    return Ok();
}

// A key press and release, both seen by the next stepped frame: Escape is
// also the phone's Back, as the window's platform reports it.
json HeadlessDriver::Key(const json& c) {
    auto key = StringField(c, "key");
    if (!key || (*key != "Escape" && *key != "Return")) return DriverError("key needs \"key\": \"Escape\" or \"Return\"");
    auto tap = [](engine::KeyCode k) {
        engine::Input::QueueKey(k, true);
        engine::Input::QueueKey(k, false);
    };
    if (*key == "Escape") {
        tap(engine::KeyCode::Escape);
        tap(engine::KeyCode::Back);
    } else {
        tap(engine::KeyCode::Return);
    }
    return Ok();
}

}  // namespace app
