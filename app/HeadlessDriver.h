#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Vector.h"

namespace app {

// What the driver needs from the running game.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    virtual void StepFrame(float dt) = 0;
    virtual float FrameTime() const = 0;
    virtual bool Screenshot(const std::filesystem::path& png, std::string& error) = 0;
    // Screen pixels (origin bottom-left) of a world point, through the main camera.
    virtual std::optional<engine::Vector2> WorldToScreen(engine::Vector2 world) const = 0;
};

// The JSON-lines automation interface: one command per line in, one answer
// per line out. Bad lines get {"ok":false,"error":...} and the driver goes on.
class HeadlessDriver {
public:
    explicit HeadlessDriver(DriverHost& host) : m_Host(host) {}

    nlohmann::json Handle(const std::string& line);
    nlohmann::json Execute(const nlohmann::json& command);
    // Reads until end of input or quit; returns the process exit code.
    int Run(std::istream& in, std::ostream& out);
    bool QuitRequested() const { return m_Quit; }

private:
    nlohmann::json Load(const nlohmann::json& c);
    nlohmann::json Step(const nlohmann::json& c);
    nlohmann::json Pointer(const nlohmann::json& c);
    nlohmann::json Press(const nlohmann::json& c);
    nlohmann::json RectOf(const nlohmann::json& c);
    nlohmann::json PrefsGet(const nlohmann::json& c);
    nlohmann::json PrefsSet(const nlohmann::json& c);
    nlohmann::json State();
    nlohmann::json LogLines();
    nlohmann::json Screenshot(const nlohmann::json& c);
    nlohmann::json Key(const nlohmann::json& c);

    DriverHost& m_Host;
    bool m_Quit = false;
};

nlohmann::json DriverError(const std::string& text);

}  // namespace app
