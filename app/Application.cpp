#include "app/Application.h"

#include "app/GameIdentity.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Config.h"
#include "engine/core/DataDir.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/audio/AudioManager.h"
#include "game/flow/InitializerScene.h"
#include "game/store/StoreServices.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AccountSystems.h"
#include "services/backend/BackendServices.h"
#include "game/flow/SceneNames.h"
#include "game/scenes/SceneRegistry.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebBridge.h"
#endif

namespace app {
namespace {

constexpr double kDemoSeconds = 8;
constexpr double kScreenshotSeconds = 2;

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Headless runs are silent and windowless unless the caller chose otherwise.
void PrepareHeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

nlohmann::json LoadConfig(const std::filesystem::path& file, bool explicitFile) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (explicitFile) engine::Log::Error("Config file " + file.string() + " not found; using the defaults");
        return nlohmann::json::object();
    }
    std::ifstream in(file);
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        engine::Log::Error("Config file " + file.string() + " is not a JSON object; using the defaults");
        return nlohmann::json::object();
    }
    return config;
}

// Long lists (board cells, root objects) become their length, so the demo's
// summary stays readable.
nlohmann::json Abridge(const nlohmann::json& j) {
    // GCC 12 at -O3 reports a false -Wrestrict overlap inside libstdc++'s
    // operator+(const char*, string&&); the copy cannot overlap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    if (j.is_array()) return j.size() <= 4 ? j : nlohmann::json("[" + std::to_string(j.size()) + " entries]");
#pragma GCC diagnostic pop
    if (!j.is_object()) return j;
    nlohmann::json out = nlohmann::json::object();
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = Abridge(it.value());
    return out;
}

}  // namespace

Application::Application(Options options) : m_Options(std::move(options)) {}

Application::~Application() { Shutdown(); }

bool Application::Init() {
    if (!m_Options.headless && !HasDisplay()) {
        std::cerr << "lucha-link: no display found, running headless\n";
        m_Options.headless = true;
    }
    if (m_Options.headless) PrepareHeadlessEnvironment();
    engine::SetAppIdentity(GameIdentity());

    m_DataDir = m_Options.dataDir.empty() ? engine::DataDir::Default() : std::filesystem::path(m_Options.dataDir);
    std::string error;
    if (!engine::DataDir::Prepare(m_DataDir, error)) {
        std::cerr << "lucha-link: " << error << '\n';
        return false;
    }
    // Before the log or the saves are opened: a second copy touches nothing.
    if (!m_DataLock.Acquire(m_DataDir, "lucha-link.lock", error)) {
        std::cerr << "lucha-link: the game is already running with the data folder " << m_DataDir.string()
                  << " (" << error << "); close it or choose another folder with --data-dir\n";
        return false;
    }
    engine::Log::SetDebugEnabled(m_Options.verbose);
    engine::Log::OpenFile(m_DataDir / "lucha-link.log");
    if (m_Options.headless && !m_Options.script.empty()) {
        // Answers own standard output; keep stderr to warnings and errors.
        engine::Log::SetMinimumStderrLevel(engine::LogLevel::Warning);
    }
    engine::Log::Info("Lucha Link starting; data folder " + m_DataDir.string());

    const char* envAssets = std::getenv("LUCHA_ASSETS");
    if (!m_Options.assetsDir.empty()) engine::Assets::SetRoot(m_Options.assetsDir);
    else if (envAssets && *envAssets) engine::Assets::SetRoot(envAssets);
    else engine::Assets::SetRoot(ExecutableDir() / "assets");
    {
        std::error_code ec;
        if (!std::filesystem::is_directory(engine::Assets::Root(), ec))
            engine::Log::Error("Asset folder " + engine::Assets::Root().string() + " not found; art and sound will be missing");
    }

    m_Config = LoadConfig(m_Options.configFile.empty() ? m_DataDir / "config.json"
                                                       : std::filesystem::path(m_Options.configFile),
                          !m_Options.configFile.empty());
    engine::Config::Set(m_Config);

    engine::PlayerPrefs::Open(m_DataDir / engine::PlayerPrefs::kFileName);

    std::uint32_t seed = m_Options.seed.value_or(
        m_Options.headless ? 1u : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::Random::InitState(seed);

    engine::PlatformConfig pc;
    pc.headless = m_Options.headless;
    pc.title = engine::CurrentAppIdentity().title;
    pc.fullscreen = m_Options.fullscreen;
    pc.width = m_Options.width;
    pc.height = m_Options.height;
#ifdef __EMSCRIPTEN__
    m_Platform = m_Options.headless ? engine::CreateHeadlessPlatform() : engine::CreateWebPlatform();
#else
    m_Platform = m_Options.headless ? engine::CreateHeadlessPlatform() : engine::CreateSdlPlatform();
#endif
    if (!m_Platform->Init(pc)) {
        if (m_Options.headless) return false;
        engine::Log::Warning("No window could be opened; running headless");
        m_Options.headless = true;
        PrepareHeadlessEnvironment();
        pc.headless = true;
        m_Platform = engine::CreateHeadlessPlatform();
        if (!m_Platform->Init(pc)) return false;
    }
    m_Platform->onAppPaused.Add([this](bool paused) {
        m_Paused = paused;
        // The system may end a backgrounded game without warning.
        if (paused) engine::PlayerPrefs::Flush();
        if (AudioManager::IsAlive()) AudioManager::Instance()->PauseListener(paused);
        engine::Log::Info(paused ? "Game paused (in the background)" : "Game resumed");
    });

    m_Runtime = std::make_unique<engine::Runtime>();
    scenes::RegisterAllScenes();
    // A chosen scene is reached through the first scene, so the persistent
    // managers exist whatever scene a run starts in.
    if (!m_Options.scene.empty() && m_Options.scene != SceneNames::kInitializer) {
        if (engine::SceneManager::IsRegistered(m_Options.scene))
            InitializerScene::s_NextScene = m_Options.scene;
        else
            engine::Log::Error("No scene named '" + m_Options.scene + "'; starting the normal flow instead");
    }
    // Accounts and the cloud database (docs/backend.md), before any scene asks for them.
    services::backend::BackendServices::Install(m_Config, m_DataDir);
    engine::SceneManager::LoadScene(SceneNames::kInitializer);
    m_Runtime->ApplyPendingSceneLoad();
    // The services the store and adverts speak to, chosen by the configuration.
    StoreServices::InstallPersistentManagers(m_Config);
    // Who the player is online: the account services and controllers.
    Zanel::Auth::InstallAccountSystems(m_Config, m_DataDir);
    return true;
}

int Application::Run() {
    if (!Init()) return 1;
    if (!m_Options.headless) return RunInteractive();
    if (!m_Options.script.empty()) return RunScript();
    return RunDemo();
}

void Application::StepFrame(float dt) {
    m_Platform->PumpEvents();
    engine::Input::BeginFrame();
    m_Runtime->Frame(dt);
    m_Platform->RenderFrame();
}

float Application::FrameTime() const { return 1.0f / 60; }

bool Application::Screenshot(const std::filesystem::path& png, std::string& error) {
    if (!m_Platform->SaveScreenshot(png)) {
        error = "could not write screenshot " + png.string();
        return false;
    }
    return true;
}

std::optional<engine::Vector2> Application::WorldToScreen(engine::Vector2 world) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return engine::Vector2{s.x, s.y};
}

int Application::RunInteractive() {
#ifdef __EMSCRIPTEN__
    // The browser owns the loop (one frame per animation frame) and the page
    // speaks the driver's protocol through window.lucha.send.
    static HeadlessDriver* driver = new HeadlessDriver(*this);
    engine::WebBridge::SetDriver([](const std::string& line) { return driver->Handle(line).dump(); });
    engine::WebBridge::RunMainLoop([this] {
        if (m_Runtime->QuitRequested() || !m_Platform->PumpEvents()) return false;
        float dt = m_Platform->NextFrameDelta();
        if (m_Paused) return true;
        engine::Input::BeginFrame();
        m_Runtime->Frame(dt);
        m_Platform->RenderFrame();
        engine::WebBridge::FrameDrawn(engine::SceneManager::GetActiveScene().name);
        return true;
    });
#endif
    while (!m_Runtime->QuitRequested()) {
        if (!m_Platform->PumpEvents()) break;
        float dt = m_Platform->NextFrameDelta();
        if (m_Paused) {
            // In the background the clock stands still; wake now and then for events.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        engine::Input::BeginFrame();
        m_Runtime->Frame(dt);
        m_Platform->RenderFrame();
    }
    return 0;
}

int Application::RunScript() {
    HeadlessDriver driver(*this);
    if (m_Options.script == "-") return driver.Run(std::cin, std::cout);
    std::ifstream in(m_Options.script);
    if (!in) {
        engine::Log::Error("Cannot read script " + m_Options.script);
        return 1;
    }
    return driver.Run(in, std::cout);
}

int Application::RunDemo() {
    double seconds = m_Options.seconds.value_or(m_Options.screenshot.empty() ? kDemoSeconds : kScreenshotSeconds);
    std::vector<std::string> visited{engine::SceneManager::GetActiveScene().name};
    auto handle = engine::SceneManager::sceneLoaded().Add([&](const engine::Scene& s) { visited.push_back(s.name); });
    HeadlessDriver driver(*this);
    driver.Execute({{"cmd", "step"}, {"seconds", seconds}});
    engine::SceneManager::sceneLoaded().Remove(handle);

    if (!m_Options.screenshot.empty()) {
        std::string error;
        if (!Screenshot(m_Options.screenshot, error)) {
            std::cerr << "lucha-link: " << error << '\n';
            return 1;
        }
        std::cout << "Screenshot written to " << m_Options.screenshot << '\n';
        return 0;
    }
    std::cout << "Headless demo: " << seconds << " s of game time\nScenes:";
    for (size_t i = 0; i < visited.size(); ++i) std::cout << (i ? " -> " : " ") << visited[i];
    std::cout << "\nFinal state (lists shortened to their length; the driver's state command gives all):\n"
              << Abridge(driver.Execute({{"cmd", "state"}})["state"]).dump(2) << '\n';
    return 0;
}

void Application::Shutdown() {
    m_Runtime.reset();
    AccountServices::Shutdown();
    services::backend::BackendServices::Shutdown();
    m_Platform.reset();
    engine::PlayerPrefs::Close();
    engine::Log::CloseFile();
    m_DataLock.Release();
}

}  // namespace app
