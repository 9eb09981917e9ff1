/*
 * Plays built-in adverts on one reusable overlay and reports their progress through the advert
 * service's events. Show picks the next creative and hands it to the overlay, whose Update counts
 * down and reports the end through OverlayFinished. Close then hides the overlay and reports
 * through OverlayClosed, so a reward comes before the close event. Service and overlay hold raw
 * pointers to each other, and whichever is destroyed first clears the pointer held by the other.
 */
#include "game/store/HouseAdService.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "game/store/StoreUi.h"

namespace {

// The house creatives, by language (English, Spanish, French).
struct Creative {
    std::array<const char*, 3> headline;
    std::array<const char*, 3> message;
};
// The inner arrays are indexed with storeui::Language(), so their order must match the values it
// returns. Show and Play both wrap on the size of this table.
constexpr std::array<Creative, 3> kCreatives{{
    {{"FIVE WORLDS", "CINCO MUNDOS", "CINQ MONDES"},
     {"Win all five belts and become the champion!", "¡Gana los cinco cinturones y sé el campeón!",
      "Gagne les cinq ceintures et deviens le champion !"}},
    {{"POWER-UPS!", "¡POTENCIADORES!", "BONUS !"},
     {"Drag a power-up onto the board to clear a whole row.", "Arrastra un potenciador al tablero para borrar una fila.",
      "Fais glisser un bonus sur le plateau pour effacer une ligne."}},
    {{"LONGER CHAINS", "CADENAS LARGAS", "LONGUES CHAÎNES"},
     {"Longer chains hit harder. Aim for the colour challenge!", "Las cadenas largas pegan más fuerte. ¡Busca el reto de color!",
      "Les longues chaînes frappent plus fort. Vise le défi de couleur !"}},
}};

constexpr std::array<const char*, 3> kRewardEarned{"REWARD EARNED!", "¡PREMIO GANADO!", "RÉCOMPENSE GAGNÉE !"};

}  // namespace

HouseAdService::HouseAdService(Settings settings) : m_Settings(settings) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(m_Settings.seconds >= 0)) m_Settings.seconds = 0;
}

HouseAdService::~HouseAdService() {
    // The overlay is a scene object and may outlive this service (or be gone
    // already when the runtime ends first); it only loses its way back here.
    if (m_Overlay) m_Overlay->m_Service = nullptr;
}

void HouseAdService::Init(const std::string& appKey) {
    m_Started = true;
    if (appKey.empty()) engine::Log::Warning("House adverts started without an application key");
}

bool HouseAdService::IsRewardedVideoAvailable() const {
    return m_Settings.rewardedAvailable && !IsShowing();
}

void HouseAdService::ShowRewardedVideo() { Show(true, kDefaultRewardedVideo); }
void HouseAdService::ShowRewardedVideo(const std::string& placementName) { Show(true, placementName); }

void HouseAdService::LoadInterstitial() {
    // The creatives ship with the game: loading is immediate.
    if (m_InterstitialLoaded) return;
    // The ready event is raised once per load; further calls stay silent until a shown
    // interstitial clears this flag.
    m_InterstitialLoaded = true;
    onInterstitialAdReady.Invoke();
}

void HouseAdService::ShowInterstitial() {
    if (IsPlacementCapped(kDefaultInterstitial) || IsShowing()) return;
    Show(false, kDefaultInterstitial);
    // Show can give up silently, without a runtime or an overlay, so only an advert that really
    // appeared uses up the load and counts toward the cap.
    if (IsShowing()) {
        m_InterstitialLoaded = false;
        ++m_InterstitialsShown;
    }
}

bool HouseAdService::IsPlacementCapped(const std::string& placementName) const {
    // With a cap of 3, the placement is capped once three interstitials were shown. A cap of 0 or
    // less turns the limit off, and other placements are not limited.
    return placementName == kDefaultInterstitial && m_Settings.interstitialCap > 0 &&
           m_InterstitialsShown >= m_Settings.interstitialCap;
}

// Stays true after the countdown has ended, until Close hides the overlay.
bool HouseAdService::IsShowing() const { return m_Overlay && m_Overlay->IsPlaying(); }

HouseAdOverlay* HouseAdService::EnsureOverlay() {
    if (m_Overlay) return m_Overlay;
    // An overlay left by an earlier service is taken over rather than doubled.
    for (HouseAdOverlay* o : engine::FindObjectsOfType<HouseAdOverlay>(true))
        if (!o->m_Service) {
            m_Overlay = o;
            break;
        }
    if (!m_Overlay) m_Overlay = HouseAdOverlay::Create();
    // Sets the way back for both new and adopted overlays; without it the overlay would play but
    // report nothing.
    if (m_Overlay) m_Overlay->m_Service = this;
    return m_Overlay;
}

void HouseAdService::Show(bool rewarded, const std::string& placement) {
    if (IsShowing()) return;
    // Without a runtime no advert plays and no event is raised.
    if (!engine::Runtime::Current()) return;
    HouseAdOverlay* overlay = EnsureOverlay();
    if (!overlay) return;
    // Advanced before use: starting from 0, the adverts run 1, 2, 0, 1 and so on.
    m_Creative = (m_Creative + 1) % static_cast<int>(kCreatives.size());
    overlay->Play(rewarded, placement, m_Creative, m_Settings.seconds);
}

void HouseAdService::OverlayFinished(bool rewarded, const std::string& placement) {
    // An interstitial raises nothing at the end of its countdown; its only event here comes from
    // OverlayClosed.
    if (rewarded) onRewardedVideoAdRewarded.Invoke(Placement{placement, "Reward", 1});
}

void HouseAdService::OverlayClosed(bool rewarded) {
    if (rewarded) onRewardedVideoAdClosed.Invoke();
    else onInterstitialAdClosed.Invoke();
}

// ---------------------------------------------------------------------------

HouseAdOverlay* HouseAdOverlay::Create() {
    using namespace storeui;
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("HouseAdvert", kSortingOrder);
    engine::DontDestroyOnLoad(canvasGo);
    auto* overlay = canvasGo->AddComponent<HouseAdOverlay>();
    engine::Transform* root = canvasGo->transform();

    Blocker("Backdrop", root, {0.03f, 0.02f, 0.07f, 0.94f});
    engine::ui::Image* card = Panel("Card", root, {0, 0}, {280, 400}, "panel");
    engine::Transform* c = card->transform();

    overlay->m_Label = Label("Label", c, {0, 176}, {260, 24}, Tr("Advert", 0, "ADVERT"), 13, kInk);
    engine::ui::Image* logo = Panel("Logo", c, {0, 100}, {220, 110}, "title_logo");
    logo->preserveAspect = true;
    logo->raycastTarget = false;
    overlay->m_Headline = Label("Headline", c, {0, 22}, {260, 36}, "", 24, kInk);
    overlay->m_Message = Label("Message", c, {0, -28}, {240, 60}, "", 14, kInk);
    overlay->m_RewardText = Label("Reward", c, {0, -78}, {260, 28}, "", 18, {0.1f, 0.55f, 0.2f, 1});

    engine::ui::Image* track = Panel("ProgressTrack", c, {0, -130}, {220, 14}, "", {0.2f, 0.14f, 0.26f, 0.35f});
    track->raycastTarget = false;
    overlay->m_Progress = Panel("Progress", track->transform(), {0, 0}, {220, 14}, "", kGold);
    // The fill type makes fillAmount, set in ShowCountdown, decide how much of the bar is drawn.
    overlay->m_Progress->type = engine::ui::Image::Type::Filled;
    overlay->m_Progress->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    overlay->m_Progress->raycastTarget = false;

    engine::ui::Image* bubble = Panel("CountdownBubble", c, {0, -168}, {44, 44}, "button_round", kGold);
    bubble->raycastTarget = false;
    overlay->m_Countdown = Label("Countdown", bubble->transform(), {0, 1}, {44, 44}, "", 22, kInk);

    engine::ui::Button* close = TextButton("Close", c, {122, 182}, {40, 40}, "button_red", "");
    Panel("Icon", close->transform(), {0, 0}, {24, 24}, "icon_close")->raycastTarget = false;
    close->onClick.Add([overlay] { overlay->Close(); });
    overlay->m_CloseButton = close->gameObject();

    // Starts inactive because IsPlaying reads the active state; otherwise the service would take a
    // new overlay for a running advert.
    canvasGo->SetActive(false);
    return overlay;
}

void HouseAdOverlay::OnDestroy() {
    // The service's pointer is cleared only if it still refers to this overlay.
    if (m_Service && m_Service->m_Overlay == this) m_Service->m_Overlay = nullptr;
    m_Service = nullptr;
}

void HouseAdOverlay::Play(bool rewarded, const std::string& placement, int creative, float seconds) {
    m_Rewarded = rewarded;
    m_Placement = placement;
    m_Finished = false;
    m_Length = seconds;
    m_Remaining = seconds;
    // No countdown value equals -1, so the first ShowCountdown writes its text even if the new
    // advert starts on the second last shown.
    m_ShownSecond = -1;
    const int lang = storeui::Language();
    const auto& cr = kCreatives[static_cast<size_t>(creative) % kCreatives.size()];
    if (m_Headline) m_Headline->text = cr.headline[static_cast<size_t>(lang)];
    if (m_Message) m_Message->text = cr.message[static_cast<size_t>(lang)];
    if (m_RewardText) m_RewardText->text.clear();
    if (m_CloseButton) m_CloseButton->SetActive(false);
    gameObject()->SetActive(true);
    ShowCountdown();
    // A zero-length advert finishes inside this call, so its reward event is raised before Play
    // returns. The overlay still stays up until it is closed.
    if (m_Remaining <= 0) Update();
}

void HouseAdOverlay::Update() {
    // The overlay remains active after the countdown, so Update keeps running; this guard stops
    // the reward from being reported again.
    if (m_Finished) return;
    // Real time: a paused match (or a scaled clock) must not stall the advert.
    m_Remaining -= engine::Time::unscaledDeltaTime();
    if (m_Remaining > 0) {
        ShowCountdown();
        return;
    }
    // The last frame usually overshoots below zero; the reset makes the bar exactly full and the
    // countdown read 0.
    m_Remaining = 0;
    m_Finished = true;
    ShowCountdown();
    if (m_CloseButton) m_CloseButton->SetActive(true);
    if (m_Rewarded && m_RewardText) m_RewardText->text = kRewardEarned[static_cast<size_t>(storeui::Language())];
    // Comes last, so event handlers find the overlay finished and already closable.
    if (m_Service) m_Service->OverlayFinished(m_Rewarded, m_Placement);
}

void HouseAdOverlay::ShowCountdown() {
    // Rounding up keeps 0 for the very end. With 4.2 of 5 seconds left, the text reads 5 and the
    // bar is 0.16 full.
    const int second = static_cast<int>(std::ceil(m_Remaining));
    if (m_Progress) m_Progress->fillAmount = m_Length > 0 ? 1.0f - m_Remaining / m_Length : 1.0f;
    // The bar moves on every call, but the text is rebuilt only when the whole second changes.
    if (second == m_ShownSecond) return;
    m_ShownSecond = second;
    if (m_Countdown) m_Countdown->text = std::to_string(second);
}

void HouseAdOverlay::Close() {
    // The active check makes a second call after closing harmless, so each advert raises one close
    // event.
    if (!m_Finished || !gameObject()->activeSelf()) return;
    // Hidden before the event, so a handler sees IsShowing as false and can start another advert.
    gameObject()->SetActive(false);
    if (m_Service) m_Service->OverlayClosed(m_Rewarded);
}
