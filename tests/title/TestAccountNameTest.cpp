// The test account's dialog says what is missing when OK finds no name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/accounts/SandboxSocialService.h"
#include "tests/support/UiScreenTest.h"

namespace {

constexpr const char* kMissing = "SocialAccount/Card/Missing";

// Starts from an empty preference store, so no account saved by an earlier test can stand in for
// the form.
class TestAccountNameTest : public testsupport::UiScreenTest {
protected:
    TestAccountNameTest() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
    }
    ~TestAccountNameTest() override { engine::PlayerPrefs::DeleteAll(); }

    void LogIn() {
        social.LogInWithReadPermissions({"public_profile"},
                                        [this](const services::social::LoginResult& r) { results.push_back(r); });
        Frames(1);
    }
    // Returns a marker for an absent or inactive line, which keeps it apart from one that is shown
    // with empty text. The tests expect "" and so rely on the line being there.
    static std::string Missing() {
        engine::GameObject* go = engine::GameObject::Find(kMissing);
        auto* t = go && go->activeInHierarchy() ? go->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<hidden>";
    }
    // Looked up anew at each call, so no pointer is kept from one opening to the next. The dialog
    // must be open: a failed find is not checked.
    static engine::ui::InputField* Field() {
        return engine::GameObject::Find(SocialAccountDialog::kFieldPath)->GetComponent<engine::ui::InputField>();
    }

    SandboxSocialService social{{}};
    std::vector<services::social::LoginResult> results;
};

TEST_F(TestAccountNameTest, OkWithABlankNameSaysSoUntilThePlayerTypesAndAgainOnTheNextOpening) {
    LogIn();
    ASSERT_TRUE(Active("SocialAccount"));
    EXPECT_EQ(Missing(), "");
    // Spaces alone count as no name, just like an empty field.
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(std::string("'") + blank + "'");
        Field()->SetText(blank);
        ASSERT_TRUE(Press(SocialAccountDialog::kConfirmPath));
        EXPECT_EQ(Missing(), "Enter your name first.");
        // The refused OK answers nobody and leaves the dialog open for another try.
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(Active("SocialAccount"));
    }
    Field()->SetText("B");
    EXPECT_EQ(Missing(), "") << "typing takes the line away";

    // Cancelled with the line showing: a new opening starts clean.
    Field()->SetText("");
    ASSERT_TRUE(Press(SocialAccountDialog::kConfirmPath));
    ASSERT_TRUE(Press(SocialAccountDialog::kCancelPath));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].cancelled);
    LogIn();
    EXPECT_EQ(Missing(), "");
    Field()->SetText("Beto");
    ASSERT_TRUE(Press(SocialAccountDialog::kConfirmPath));
    // The cancel was the first answer and this is the second; the refused presses of OK added
    // none.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].error.empty());
    EXPECT_FALSE(results[1].cancelled);
}

}  // namespace
