// The onboarding cards from the keyboard: Enter confirms the card on screen,
// and an empty field says what is missing instead of doing nothing.
#include "tests/accounts/AccountsFixture.h"

#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountsAutomation.h"
#include "game/foundation/SaveHelper.h"

namespace accounts_test {
namespace {

using Zanel::Enums::eInfoState;
using A = Zanel::Auth::AccountsAutomation;

class OnboardingKeysTest : public AccountsTest {
protected:
    // Queues the press and the release before a single frame, so each call is one complete
    // keystroke and no key stays down for the next one.
    void Enter() {
        engine::Input::QueueKey(engine::KeyCode::Return, true);
        engine::Input::QueueKey(engine::KeyCode::Return, false);
        Frames(1);
    }
    // If the hint object or its text is not there, the result is a marker naming the card. It
    // differs from "", so a check for an empty hint fails instead of passing by accident.
    static std::string Missing(const std::string& card) {
        engine::GameObject* go = engine::GameObject::Find(card + "/Missing");
        auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<no hint on " + card + ">";
    }
};

TEST_F(OnboardingKeysTest, EnterOnAnEmptyCardSaysWhatIsMissingAndOnAFilledOneConfirmsIt) {
    Start();
    ASSERT_EQ(info()->State(), eInfoState::AskAge);
    const std::string age = "LoginCanvas/Age/Card", name = "LoginCanvas/Credentials_Android/Card";
    EXPECT_EQ(Missing(age), "");
    Enter();
    EXPECT_EQ(info()->State(), eInfoState::AskAge);
    EXPECT_EQ(Missing(age), "Enter your age first.");
    Type(A::kAgeField, "   ");  // blanks are as empty
    ASSERT_TRUE(Press(A::kAgeConfirm));
    EXPECT_EQ(Missing(age), "Enter your age first.");
    // Typing clears the line.
    Type(A::kAgeField, "30");
    EXPECT_EQ(Missing(age), "");
    Enter();
    // One Enter is enough once the field is filled, and 30 leads on to the name card.
    ASSERT_EQ(info()->State(), eInfoState::AskName);

    Enter();
    EXPECT_EQ(info()->State(), eInfoState::AskName);
    EXPECT_EQ(Missing(name), "Enter your name first.");
    // The refused Enter must not have started a sign-in behind the card.
    EXPECT_FALSE(system()->IsPending());
    Type(A::kNameField, "Ana");
    Enter();
    // Signing in and loading take an unknown number of frames, so this waits for the scene itself.
    EXPECT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    EXPECT_EQ(SaveHelper::GetString(SaveHelper::SaveKeys::PLAYER_NAME), "Ana");
}

TEST_F(OnboardingKeysTest, TheLogInScreensShowNoLogInTypeReadout) {
    Start();
    EXPECT_EQ(engine::GameObject::Find("LoginCanvas/AuthValidation"), nullptr);
}

}  // namespace
}  // namespace accounts_test
