#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace Zanel::Auth {

// Tells the player, once per run, what the device's stores could not do: the
// progress made now cannot be saved (a read-only folder, a full disk), or the
// local account could not be read and a new one took its place (its damaged
// file is kept aside). Built hidden over a scene's canvas; it shows itself
// when engine::StoreHealth holds a notice the player has not seen.
class StoreNoticePopup : public engine::Component {
public:
    static constexpr const char* kRootName = "StoreNotice";
    static constexpr const char* kUnsaved = "unsaved";
    static constexpr const char* kAccountLost = "accountLost";

    // Over every menu but the scene fades.
    static constexpr int kSortingOrder = 900;

    // Button "StoreNoticeCanvas/StoreNotice/Panel/Card/Close", on a canvas of
    // its own that lives with the scene.
    static StoreNoticePopup* Build();

    void Update() override;
    void Handle_OnCloseClick();
    // Escape: closes the notice when it shows; answers whether it did.
    bool Back();
    // kUnsaved, kAccountLost, or "" when hidden.
    const std::string& Shown() const { return m_Shown; }

    engine::GameObject* m_Panel = nullptr;
    engine::ui::Text* m_Text = nullptr;

private:
    void Show(const char* notice, const std::string& text);
    std::string m_Shown;
    // The reports already looked through: a frame with none new costs no lock.
    std::uint64_t m_CheckedReports = ~std::uint64_t{0};
};

}  // namespace Zanel::Auth
