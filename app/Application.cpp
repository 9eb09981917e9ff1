#include "app/Application.h"

#include "app/GameIdentity.h"
#include "app/HeadlessDemo.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Config.h"
#include "engine/core/DataDir.h"
#include "engine/core/DataDirMigration.h"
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
#include "engine/platform/WebBundles.h"
#include "game/flow/SceneSelector.h"
#endif

namespace app {
namespace {

// A round of the demo takes about a minute of game time; this is its ceiling.
constexpr double kDemoSeconds = 300;
constexpr double kScreenshotSeconds = 2;
#ifdef __EMSCRIPTEN__
// Scene changes run back to back before a picture is drawn regardless.
constexpr int kChainedSceneFrames = 4;
#endif

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

constexpr bool IsBrowser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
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

}  // namespace

Application::Application(Options options) : m_Options(std::move(options)) {}

Application::~Application() { Shutdown(); }

int Application::Init() {
    if (!m_Options.headless && !HasDisplay()) {
        std::cerr << "lucha-link: no display found, running headless\n";
        m_Options.headless = true;
    }
    if (m_Options.headless) PrepareHeadlessEnvironment();
    engine::SetAppIdentity(GameIdentity());
    const engine::AppIdentity& identity = engine::CurrentAppIdentity();

    // What cannot work is refused before anything is written or shown.
    if (!FindAssets()) return 1;
    m_Runtime = std::make_unique<engine::Runtime>();
    scenes::RegisterAllScenes();
    if (!m_Options.scene.empty() && !engine::SceneManager::IsRegistered(m_Options.scene)) {
        std::cerr << "lucha-link: no scene named '" << m_Options.scene << "'; the scenes are:";
        for (const std::string& name : engine::SceneManager::RegisteredScenes()) std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }

    std::vector<std::string> notes;  // for the log, once it is open
    std::string error;
    if (!m_Options.dataDir.empty()) {
        m_DataDir = m_Options.dataDir;
    } else if (m_Options.headless && m_Options.script.empty()) {
        // The demo and the screenshots play a new player: never the real saves.
        m_DataDir = MakeTemporaryDataDir(error);
        if (m_DataDir.empty()) {
            std::cerr << "lucha-link: " << error << '\n';
            return 1;
        }
        m_TemporaryDataDir = true;
    } else {
        m_DataDir = engine::DataDir::Default();
        const auto moved = engine::DataDirMigration::Run(engine::DataDir::BaseFolder("XDG_DATA_HOME", ".local/share"),
                                                         identity.legacyDataFolder, m_DataDir);
        m_DataDir = moved.use;
        if (moved.outcome == engine::DataDirMigration::Outcome::Failed) std::cerr << "lucha-link: " << moved.message << '\n';
        if (!moved.message.empty()) notes.push_back(moved.message);
    }
    if (!engine::DataDir::Prepare(m_DataDir, error)) {
        std::cerr << "lucha-link: " << error << "; choose another folder with --data-dir\n";
        return 1;
    }
    if (::access(m_DataDir.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "lucha-link: cannot write to the data folder " << m_DataDir.string() << ": " << std::strerror(errno)
                  << "; choose another folder with --data-dir\n";
        return 1;
    }
    // Before the log or the saves are opened: a second copy touches nothing.
    if (!m_DataLock.Acquire(m_DataDir, "lucha-link.lock", error)) {
        std::cerr << "lucha-link: the game is already running with the data folder " << m_DataDir.string()
                  << " (" << error << "); close it or choose another folder with --data-dir\n";
        return 1;
    }
    engine::Log::SetDebugEnabled(m_Options.verbose);
    OpenLog();
    if (m_Options.headless && !m_Options.script.empty()) {
        // Answers own standard output; keep stderr to warnings and errors.
        engine::Log::SetMinimumStderrLevel(engine::LogLevel::Warning);
    } else if (IsBrowser()) {
        // The page's console shows warnings and errors; the full log is the
        // file (each console line cost the start a call out of the program).
        engine::Log::SetMinimumStderrLevel(engine::LogLevel::Warning);
    } else if (m_TemporaryDataDir) {
        // The demo's few lines are for a person: only errors join them (the
        // new player's warnings are expected).
        engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);
    }
    engine::Log::Info("Lucha Link starting; data folder " + m_DataDir.string() + ", assets " +
                      engine::Assets::Root().string());
    for (const std::string& note : notes) engine::Log::Warning(note);

    m_Config = LoadConfig();
    engine::Config::Set(m_Config);

    engine::PlayerPrefs::Open(m_DataDir / engine::PlayerPrefs::kFileName);

    std::uint32_t seed = m_Options.seed.value_or(
        m_Options.headless ? 1u : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::Random::InitState(seed);

    engine::PlatformConfig pc;
    pc.headless = m_Options.headless;
    pc.title = identity.title;
#ifndef __EMSCRIPTEN__
    // A page has its manifest's icons; decoding the window's cost the start 8 ms.
    if (!identity.icon.empty()) pc.icon = engine::Assets::Root() / identity.icon;
#endif
    pc.fullscreen = m_Options.fullscreen;
    pc.width = m_Options.width;
    pc.height = m_Options.height;
#ifdef __EMSCRIPTEN__
    m_Platform = m_Options.headless ? engine::CreateHeadlessPlatform() : engine::CreateWebPlatform();
#else
    m_Platform = m_Options.headless ? engine::CreateHeadlessPlatform() : engine::CreateSdlPlatform();
#endif
    if (!m_Platform->Init(pc)) {
        // No silent headless fallback: the demo would play on the player's own saves.
        if (!m_Options.headless)
            std::cerr << "lucha-link: no window could be opened (see " << engine::Log::FilePath().string()
                      << "); lucha-link --headless plays the demo without one\n";
        return 1;
    }
    m_Platform->onAppPaused.Add([this](bool paused) {
        m_Paused = paused;
        // The system may end a backgrounded game without warning.
        if (paused) engine::PlayerPrefs::Flush();
        if (AudioManager::IsAlive()) AudioManager::Instance()->PauseListener(paused);
        engine::Log::Info(paused ? "Game paused (in the background)" : "Game resumed");
    });

    // A chosen scene is reached through the first scene, so the persistent
    // managers exist whatever scene a run starts in.
    if (!m_Options.scene.empty() && m_Options.scene != SceneNames::kInitializer)
        InitializerScene::s_NextScene = m_Options.scene;
    // Accounts and the cloud database (docs/backend.md), before any scene asks for them.
    services::backend::BackendServices::Install(m_Config, m_DataDir);
    engine::SceneManager::LoadScene(SceneNames::kInitializer);
    m_Runtime->ApplyPendingSceneLoad();
    // The services the store and adverts speak to, chosen by the configuration.
    StoreServices::InstallPersistentManagers(m_Config);
    // Who the player is online: the account services and controllers.
    Zanel::Auth::InstallAccountSystems(m_Config, m_DataDir);
    return 0;
}

bool Application::FindAssets() {
    const char* env = std::getenv("LUCHA_ASSETS");
    const std::filesystem::path override =
        !m_Options.assetsDir.empty() ? std::filesystem::path(m_Options.assetsDir)
                                     : (env && *env ? std::filesystem::path(env) : std::filesystem::path());
    const engine::AppIdentity& identity = engine::CurrentAppIdentity();
    const auto order = engine::Assets::SearchOrder(override, ExecutableDir(), identity.folderName);
    const std::vector<std::string>& required = identity.requiredAssets;
    const std::filesystem::path root = engine::Assets::Locate(order, required.empty() ? "" : required.front());
    engine::Assets::SetRoot(root);
    const std::string missing = engine::Assets::FirstMissing(root, required);
    if (missing.empty()) return true;
    std::cerr << "lucha-link: the game's files are missing or unreadable in " << root.string() << " (first missing: "
              << missing << "; searched";
    for (size_t i = 0; i < order.size(); ++i) std::cerr << (i ? ", " : " ") << order[i].string();
    std::cerr << "); reinstall the game or name the folder with --assets\n";
    return false;
}

void Application::OpenLog() {
    // The log sits with the state of the default folders, with the saves of a chosen one.
    std::filesystem::path dir = m_DataDir;
    if (m_Options.dataDir.empty() && !m_TemporaryDataDir) {
        std::string error;
        const std::filesystem::path state = engine::DataDir::StateDir();
        if (!state.empty() && engine::DataDir::MakePrivateFolders(state, error)) dir = state;
        else if (!state.empty()) std::cerr << "lucha-link: " << error << "; the log stays in the data folder\n";
    }
    if (!engine::Log::OpenFile(dir / "lucha-link.log"))
        std::cerr << "lucha-link: cannot open the log file " << (dir / "lucha-link.log").string() << '\n';
}

nlohmann::json Application::LoadConfig() const {
    if (!m_Options.configFile.empty()) return engine::Config::Load(m_Options.configFile, true);
    const std::filesystem::path inData = m_DataDir / "config.json";
    if (m_Options.dataDir.empty() && !m_TemporaryDataDir) {
        // The settings folder first; a file from before it existed is still read.
        const std::filesystem::path settings = engine::DataDir::ConfigFile();
        std::error_code ec;
        if (!settings.empty() && std::filesystem::exists(settings, ec)) return engine::Config::Load(settings, true);
    }
    return engine::Config::Load(inData, false);
}

std::filesystem::path Application::MakeTemporaryDataDir(std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lucha-link-demo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary data folder from " + pattern + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

int Application::Run() {
    if (const int status = Init(); status != 0) return status;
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
    // A world's files arrive with its own download: its match waits in
    // "Interloading" for them, and a failed download goes back to the map
    // (the page has said why).
    engine::SceneManager::SetLoadGate([](std::string_view scene) {
        if (scene != SceneNames::kGameplay) return true;
        SceneSelector* selector = SceneSelector::Instance();
        switch (engine::WebBundles::World(selector ? selector->m_CampaignID : 0)) {
            case engine::WebBundles::State::Ready: return true;
            case engine::WebBundles::State::Downloading: return false;
            case engine::WebBundles::State::Failed: break;
        }
        if (selector) selector->GoToInterload(SceneNames::kCampaignScreen);
        else engine::SceneManager::LoadScene(SceneNames::kCampaignScreen);
        return false;
    });
    engine::WebBridge::SetDriver([](const std::string& line) { return driver->Handle(line).dump(); });
    engine::WebBridge::RunMainLoop([this] {
        if (m_Runtime->QuitRequested() || !m_Platform->PumpEvents()) return false;
        float dt = m_Platform->NextFrameDelta();
        if (m_Paused) return true;
        // A closed tab keeps only what reached IndexedDB, so a frame whose
        // saves are on their way is shown (and play goes on) once they are
        // there; the clock stands still meanwhile.
        if (engine::WebBridge::SavesInFlight()) return true;
        if (!m_PictureHeld) {
            // A frame that changed the scene is followed at once by the new
            // scene's first frame: a scene that passes straight on (the
            // loading scene, a sign-in with nothing to ask) needs no picture,
            // and each picture costs an animation frame. Bounded, so a scene
            // changing every frame is still drawn.
            for (int chained = 0;; ++chained) {
                const int scene = engine::SceneManager::GetActiveScene().handle;
                engine::Input::BeginFrame();
                m_Runtime->Frame(dt);
                m_PictureHeld = engine::WebBridge::SavesInFlight();
                if (m_PictureHeld) return true;
                if (chained == kChainedSceneFrames || m_Runtime->QuitRequested() ||
                    engine::SceneManager::GetActiveScene().handle == scene)
                    break;
                dt = m_Platform->NextFrameDelta();
            }
        }
        m_PictureHeld = false;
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
    std::vector<std::string> visited{engine::SceneManager::GetActiveScene().name};
    auto handle = engine::SceneManager::sceneLoaded().Add([&](const engine::Scene& s) { visited.push_back(s.name); });
    HeadlessDriver driver(*this);
    if (!m_Options.screenshot.empty()) {
        driver.Execute({{"cmd", "step"}, {"seconds", m_Options.seconds.value_or(kScreenshotSeconds)}});
        engine::SceneManager::sceneLoaded().Remove(handle);
        std::string error;
        if (!Screenshot(m_Options.screenshot, error)) {
            std::cerr << "lucha-link: " << error << '\n';
            return 1;
        }
        std::cout << "Screenshot written to " << m_Options.screenshot << '\n';
        return 0;
    }
    HeadlessDemo demo(driver);
    HeadlessDemo::Summary summary = demo.Play(m_Options.seconds.value_or(kDemoSeconds));
    engine::SceneManager::sceneLoaded().Remove(handle);
    summary.scenes = visited;
    const std::filesystem::path shot = m_DataDir / "demo-last-frame.png";
    std::string error;
    const bool written = Screenshot(shot, error);
    if (!written) std::cerr << "lucha-link: " << error << '\n';
    HeadlessDemo::Print(summary, written ? shot : std::filesystem::path(), std::cout);
    return written ? 0 : 1;
}

void Application::Shutdown() {
    if (m_ShutDown) return;
    m_ShutDown = true;
    m_Runtime.reset();
    AccountServices::Shutdown();
    services::backend::BackendServices::Shutdown();
    m_Platform.reset();
    engine::PlayerPrefs::Close();
    engine::Log::CloseFile();
    m_DataLock.Release();
    RemoveTemporaryData();
}

void Application::RemoveTemporaryData() {
    if (!m_TemporaryDataDir) return;
    // Only the picture the demo pointed to stays; the demo player's saves go.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_DataDir, ec))
        if (entry.path().filename() != "demo-last-frame.png") std::filesystem::remove_all(entry.path(), ec);
    std::filesystem::remove(m_DataDir, ec);  // only when empty
}

}  // namespace app
