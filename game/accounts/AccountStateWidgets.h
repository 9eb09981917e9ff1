#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

namespace Zanel::Auth {

// Sets the label it sits on to the log-in type's name.
class AuthValidation : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override { Reload(); }
    void Reload();
};

// Its button is interactive exactly when a Facebook player is logged in.
class ActivateWithFacebook : public engine::Component {
public:
    engine::ui::Button* m_BtnComponent = nullptr;
    bool WantsUpdate() const override { return false; }
    void Start() override;
};

// Its button is interactive exactly when a backend user is signed in.
class ActivateWithFirabase : public engine::Component {
public:
    engine::ui::Button* m_BtnComponent = nullptr;
    bool WantsUpdate() const override { return false; }
    void Start() override;
};

}  // namespace Zanel::Auth
