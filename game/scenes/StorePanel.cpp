/*
 * Builds the store as a tree of UI objects and hands its widgets to one StoreManager on the root,
 * which the buttons call back. The purchase pop-up is made before the offers, because all of them
 * share it. Offers and coin packs are built from the catalogue's tables by index, and the
 * manager's lists keep that order. Texts whose values change start empty and are stored in fields
 * of the manager or of the element they belong to. The panel and its two pop-ups end up hidden, by
 * different means: the panel through its canvas group, the pop-ups by being inactive.
 */
#include "game/scenes/StorePanel.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/store/StoreCatalog.h"
#include "game/store/StoreCoinsElement.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUi.h"
#include "game/store/StoreUnlockableElement.h"
#include "game/ui/PulseScaler.h"

namespace scenes {
namespace {

using namespace storeui;
using engine::Vector2;

// Indexed by powerup, in step with kPowerupFallback, the catalogue's kPowerupCosts and the index
// given to Tr. Reordering one table alone would put a wrong name or price beside a picture. Each
// table needs at least kStorePowerupCount entries.
constexpr const char* kPowerupSprites[] = {"powerup_horizontal_pidle0", "powerup_vertical_pidle0",
                                           "powerup_cross_pidle0", "powerup_radial_pidle0"};
constexpr const char* kPowerupFallback[] = {"ROW", "COLUMN", "CROSS", "BOMB"};
// Read with the index of kCoinPacks, whose size sets the loop in BuildStorePanel, so a new pack
// needs a new name here too.
constexpr const char* kPackFallback[] = {"HANDFUL", "BAG", "CHEST"};

// A text with its drop-shadow copy drawn first, the pair the store keeps equal.
std::pair<engine::ui::Text*, engine::ui::Text*> ShadowedLabel(const std::string& name, engine::Transform* parent,
                                                              Vector2 pos, Vector2 size, int fontSize,
                                                              engine::Color color) {
    // The shadow lies 1.5 units right and down: a text at {22, 2} has its shadow at {23.5, 0.5}.
    // It is created first to lie beneath the text, yet comes second in the returned pair. Both
    // start empty, and whoever sets one must set the other.
    engine::ui::Text* shadow = Label(name + "_shadow", parent, {pos.x + 1.5f, pos.y - 1.5f}, size, "", fontSize, kInk);
    engine::ui::Text* text = Label(name, parent, pos, size, "", fontSize, color);
    return {text, shadow};
}

// A picture that keeps its proportions and lets presses through.
engine::ui::Image* Icon(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                        std::string_view sprite) {
    engine::ui::Image* icon = Panel(name, parent, pos, size, sprite);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    return icon;
}

// The label TextButton puts on a button.
engine::ui::Text* Caption(engine::ui::Button* button) {
    // Relies on the label being the button's first child, so the button must have a child and
    // nothing may be put ahead of the label. Pictures added later, such as the close button's
    // icon, do not disturb this.
    return button->gameObject()->transform()->children().front()->gameObject()->GetComponent<engine::ui::Text>();
}

// Builds one cell of a grid of two columns and two rows. The parity of i picks the column and i
// below 2 the upper row: 0 goes to {-72, 124}, 1 to {72, 124}, 2 to {-72, 2} and 3 to {72, 2}.
// Cells of 136 by 116 leave gaps of 8 and 6 units. A fifth offer would land on the third.
StoreUnlockableElement* BuildOffer(engine::Transform* card, int i, engine::GameObject* popup) {
    const float x = (i % 2 == 0) ? -72.0f : 72.0f;
    const float y = (i < 2) ? 124.0f : 2.0f;
    engine::ui::Image* box = Panel("Offer" + std::to_string(i), card, {x, y}, {136, 116}, "panel_dark");
    box->raycastTarget = false;
    engine::Transform* b = box->transform();
    auto* offer = box->gameObject()->AddComponent<StoreUnlockableElement>();
    offer->m_Cost = StoreCatalog::kPowerupCosts[static_cast<size_t>(i)];

    offer->m_PowerupIcon = Icon("Icon", b, {-34, 26}, {46, 46}, kPowerupSprites[i]);
    Label("Name", b, {22, 38}, {84, 20}, Tr("PowerupName", i, kPowerupFallback[i]), 12);
    Label("OwnedLabel", b, {22, 18}, {84, 16}, Tr("Owned", 0, "OWNED"), 9, {0.85f, 0.8f, 0.95f, 1});
    auto [stock, stockShadow] = ShadowedLabel("Stock", b, {22, 2}, {84, 20}, 16, engine::Color::white());
    offer->m_Stock = stock;
    offer->m_Stock_shadow = stockShadow;

    Panel("CostCoin", b, {-40, -18}, {18, 18}, "icon_coin")->raycastTarget = false;
    auto [cost, costShadow] = ShadowedLabel("Cost", b, {-12, -18}, {44, 20}, 15, kGold);
    offer->m_CostText = cost;
    offer->m_CostText_shadow = costShadow;

    engine::ui::Button* buy = TextButton("Buy", b, {0, -41}, {108, 28}, "button_green", Tr("Buy", 0, "BUY"), 13);
    offer->m_PurchaseButton = buy;
    offer->m_BuyBtnText = Caption(buy);
    // All offers point to the same pop-up, so the pop-up itself cannot tell which one is being
    // bought. Its answers go to the store, which deals with the pending offer.
    offer->PurchaseConfirmationPopUp = popup;
    buy->onClick.Add([offer] { offer->ShowConfirmationPopUp(); });
    // The greyed-out button still answers: it says the coins are short.
    engine::ui::Image* poor = Panel("NotEnough", b, {0, -41}, {108, 28}, "", {1, 1, 1, 0});
    // This transparent button has the place and size of the buy button and is created after it, so
    // while active it lies on top and takes the press. It starts inactive, which leaves the buy
    // button reachable. Its transition is off, as there is no visible picture to tint.
    auto* poorButton = poor->gameObject()->AddComponent<engine::ui::Button>();
    poorButton->transition = engine::ui::Selectable::Transition::None;
    poorButton->onClick.Add([] {
        if (StoreManager* store = StoreManager::Instance()) store->ShowNotEnoughCoins();
    });
    offer->m_NotEnoughButton = poorButton;
    poor->gameObject()->SetActive(false);

    // Never shown: every powerup can be bought once a store has started.
    offer->m_Blocker = Panel("Blocker", b, {0, 0}, {136, 116}, "", {0, 0, 0, 0.5f});
    offer->m_Blocker->gameObject()->SetActive(false);
    return offer;
}

// Packs stand in one row at x -96, 0 and 96; at 90 units wide they leave gaps of 6. Three packs
// take 282 of the card's 304 units, so a fourth, at x 192, would fall outside the card.
StoreCoinsElement* BuildPack(StoreManager* store, engine::Transform* card, int i) {
    const StoreCatalog::CoinPack& pack = StoreCatalog::kCoinPacks[static_cast<size_t>(i)];
    const float x = -96.0f + 96.0f * static_cast<float>(i);
    engine::ui::Image* box = Panel("Pack" + std::to_string(i), card, {x, -184}, {90, 120}, "panel_dark");
    box->raycastTarget = false;
    engine::Transform* b = box->transform();
    // Added here in pack order, while the caller adds the returned element to m_CoinsElement, so
    // one index finds a pack in both lists.
    store->m_PackPulses.push_back(box->gameObject()->AddComponent<PulseScaler>());
    auto* element = box->gameObject()->AddComponent<StoreCoinsElement>();
    element->m_MxnPrice = pack.mxnPrice;
    element->m_CoinsNumber = pack.coins;
    element->m_PurchaseID = pack.purchaseID;
    element->m_ProductId = std::string(pack.productId);

    Label("Name", b, {0, 46}, {86, 18}, Tr("CoinPackName", i, kPackFallback[i]), 11);
    element->m_PowerupIcon = Icon("Icon", b, {0, 17}, {50, 38}, "coin_pack_" + std::to_string(i));
    auto [coins, coinsShadow] = ShadowedLabel("Coins", b, {0, -13}, {86, 22}, 17, kGold);
    element->m_CoinsNumberText = {coins, coinsShadow};

    char price[32];
    // The label shows whole pesos, rounded: a price of 19.9 reads "$20 MXN". The element keeps the
    // unrounded price in m_MxnPrice. The size limit cuts an overlong text instead of writing past
    // the buffer.
    std::snprintf(price, sizeof price, "$%.0f MXN", static_cast<double>(pack.mxnPrice));
    engine::ui::Button* buy = TextButton("Buy", b, {0, -42}, {80, 28}, "button_yellow", price, 12);
    element->m_PurchaseButton = buy;
    element->m_PriceText = Caption(buy);
    // Both fields name the same text, so a write through one replaces what the other shows.
    element->m_BuyBtnText = element->m_PriceText;
    // Goes straight to the element, without the confirmation pop-up that the powerup offers use.
    buy->onClick.Add([element] { element->Buy(); });
    return element;
}

// Builds the question once for all offers and leaves it inactive. It hangs on the panel and not on
// the card, so its backdrop stretches over the whole panel.
engine::GameObject* BuildPurchasePopup(StoreManager* store, engine::Transform* panel) {
    engine::GameObject* popup = engine::ui::CreateUIObject("PurchasePopup", panel);
    Rect(popup)->Stretch();
    Blocker("Backdrop", popup->transform(), {0.03f, 0.02f, 0.07f, 0.6f});
    engine::Transform* card = Panel("Card", popup->transform(), {0, 0}, {240, 170}, "panel")->transform();
    Label("Question", card, {0, 50}, {220, 40}, Tr("ConfirmPurchase", 0, "Buy this power-up?"), 15, kInk);
    // The coin left of the price, apart from it.
    Panel("Coin", card, {-24, 8}, {22, 22}, "icon_coin")->raycastTarget = false;
    store->m_PopupText = Label("Cost", card, {24, 8}, {60, 26}, "", 20, kInk);
    // Left-aligned, so the price begins at the same distance from the coin however many digits it
    // has.
    store->m_PopupText->alignment = engine::ui::TextAnchor::MiddleLeft;
    engine::ui::Button* yes = TextButton("Yes", card, {52, -46}, {92, 34}, "button_green", Tr("Yes", 0, "YES"), 14);
    engine::ui::Button* no = TextButton("No", card, {-52, -46}, {92, 34}, "button_grey", Tr("No", 0, "NO"), 14);
    yes->onClick.Add([store] { store->ConfirmPendingOffer(); });
    no->onClick.Add([store] { store->CancelPendingOffer(); });
    popup->SetActive(false);
    return popup;
}

// Lists the powerups from the same tables as the offers, so pictures and names agree. Like the
// purchase pop-up, it covers the panel and starts inactive.
engine::GameObject* BuildInfoPopup(StoreManager* store, engine::Transform* panel) {
    engine::GameObject* popup = engine::ui::CreateUIObject("InfoPopup", panel);
    Rect(popup)->Stretch();
    Blocker("Backdrop", popup->transform(), {0.03f, 0.02f, 0.07f, 0.6f});
    engine::Transform* card = Panel("Card", popup->transform(), {0, 0}, {280, 370}, "panel")->transform();
    Label("Title", card, {0, 152}, {260, 30}, Tr("PowerupsInfoTitle", 0, "POWER-UPS"), 20, kInk);
    for (int i = 0; i < kStorePowerupCount; ++i) {
        // Rows are centred at y 104, 50, -4 and -58, with the name 10 above and the description 9
        // below. A fifth row would come to -112 and run into the hint at -106.
        const float y = 104.0f - 54.0f * static_cast<float>(i);
        Icon("Icon" + std::to_string(i), card, {-104, y}, {40, 40}, kPowerupSprites[i]);
        engine::ui::Text* name = Label("Name" + std::to_string(i), card, {22, y + 10}, {200, 18},
                                       Tr("PowerupName", i, kPowerupFallback[i]), 13, kInk);
        name->alignment = engine::ui::TextAnchor::MiddleLeft;
        engine::ui::Text* info = Label("Info" + std::to_string(i), card, {22, y - 9}, {200, 20},
                                       Tr("PowerupInfo", i, ""), 11, {0.3f, 0.2f, 0.35f, 1});
        info->alignment = engine::ui::TextAnchor::MiddleLeft;
    }
    Label("Hint", card, {0, -106}, {250, 20}, Tr("DragPowerup", 0, ""), 11, {0.3f, 0.2f, 0.35f, 1});
    // Well inside the card's rim.
    engine::ui::Button* close = TextButton("Close", card, {0, -144}, {120, 32}, "button_blue", Tr("Close", 0, "CLOSE"), 13);
    close->onClick.Add([store] { store->ClosePowerUpsInformation(); });
    popup->SetActive(false);
    return popup;
}

}  // namespace

// Creates the objects from back to front, since later siblings are drawn over earlier ones. The
// returned struct holds plain pointers into the tree, so they are valid as long as the panel's
// objects are.
StorePanel BuildStorePanel(engine::Transform* parent) {
    StorePanel out;
    engine::GameObject* root = engine::ui::CreateUIObject("StorePanel", parent);
    Rect(root)->Stretch();
    out.root = root;
    // One group on the root fades and blocks everything below it, which lets the store show or
    // hide the whole panel through m_Group.
    auto* group = root->AddComponent<engine::ui::CanvasGroup>();
    auto* store = root->AddComponent<StoreManager>();
    out.store = store;
    store->m_Group = group;

    Blocker("Backdrop", root->transform(), {0.03f, 0.02f, 0.07f, 0.7f});
    engine::Transform* card = Panel("Card", root->transform(), {0, 0}, {304, 540}, "panel")->transform();

    engine::ui::Image* header = Panel("Header", card, {0, 238}, {200, 40}, "panel_header");
    header->raycastTarget = false;
    Label("Title", header->transform(), {0, 1}, {200, 40}, Tr("StoreTitle", 0, "STORE"), 20);

    engine::ui::Image* pill = Panel("Points", card, {0, 200}, {120, 28}, "pill", {1, 1, 1, 0.9f});
    pill->raycastTarget = false;
    Panel("Coin", pill->transform(), {-42, 0}, {22, 22}, "icon_coin")->raycastTarget = false;
    auto [currency, currencyShadow] = ShadowedLabel("Currency", pill->transform(), {10, 0}, {90, 26}, 17, kGold);
    store->m_Currency = currency;
    store->m_Currency_shadow = currencyShadow;

    engine::ui::Button* close = TextButton("Close", card, {128, 246}, {36, 36}, "button_red", "");
    Panel("Icon", close->transform(), {0, 0}, {22, 22}, "icon_close")->raycastTarget = false;
    close->onClick.Add([store] { store->ShowStore(false); });
    out.close = close;

    // Must come before the offers, which take its pointer. They are still drawn beneath it,
    // because they are children of the card, an earlier sibling of the pop-up.
    engine::GameObject* purchasePopup = BuildPurchasePopup(store, root->transform());
    store->StorePurchasePopup = purchasePopup;
    for (int i = 0; i < kStorePowerupCount; ++i) store->m_Unlockables.push_back(BuildOffer(card, i, purchasePopup));

    engine::ui::Button* info =
        TextButton("Info", card, {0, -74}, {190, 26}, "button_blue", Tr("PowerupsInfoButton", 0, "WHAT DO THEY DO?"), 11);
    out.info = info;
    info->onClick.Add([store] { store->ShowPowerUpsInformation(); });

    store->m_PacksTitle = Label("PacksTitle", card, {0, -104}, {290, 18}, Tr("CoinPacks", 0, "COIN PACKS"), 13, kInk);
    for (int i = 0; i < static_cast<int>(StoreCatalog::kCoinPacks.size()); ++i)
        store->m_CoinsElement.push_back(BuildPack(store, card, i));

    // Built last, so it lies over the card and the purchase pop-up.
    store->StoreInformationPopup = BuildInfoPopup(store, root->transform());
    // Built hidden: the scene shows it.
    group->alpha = 0;
    // Zero alpha alone would leave an unseen panel that still takes presses from the screen behind
    // it, so input is switched off as well. The root stays active, and showing the panel means
    // setting all three values back.
    group->interactable = false;
    group->blocksRaycasts = false;
    return out;
}

}  // namespace scenes
