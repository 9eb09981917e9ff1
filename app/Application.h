#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/HeadlessDriver.h"
#include "engine/core/DataDirLock.h"

namespace engine {
class Runtime;
class Platform;
}  // namespace engine

namespace app {

// The whole game process: options, data folder, platform, runtime, scenes,
// and the frame loop (interactive, scripted or demo).
class Application : public DriverHost {
public:
    explicit Application(Options options);
    ~Application() override;

    int Run();

    void StepFrame(float dt) override;
    float FrameTime() const override;
    bool Screenshot(const std::filesystem::path& png, std::string& error) override;
    std::optional<engine::Vector2> WorldToScreen(engine::Vector2 world) const override;

private:
    int Init();  // 0, or the exit status of a run that cannot start
    bool FindAssets();
    void OpenLog();
    nlohmann::json LoadConfig() const;
    static std::filesystem::path MakeTemporaryDataDir(std::string& error);
    void RemoveTemporaryData();
    int RunInteractive();
    int RunScript();
    int RunDemo();
    void Shutdown();

    Options m_Options;
    std::filesystem::path m_DataDir;
    engine::DataDirLock m_DataLock;
    nlohmann::json m_Config;
    std::unique_ptr<engine::Runtime> m_Runtime;
    std::unique_ptr<engine::Platform> m_Platform;
    bool m_Paused = false;
    bool m_PictureHeld = false;  // the browser's: a frame played, shown once its saves are kept
    bool m_TemporaryDataDir = false;  // made for this run (the demo), emptied at its end
    bool m_ShutDown = false;
};

}  // namespace app
