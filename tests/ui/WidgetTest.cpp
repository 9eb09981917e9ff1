/*
 * Drives scroll views, text fields and state animators through whole runtime frames and checks the
 * result after each step. Input is queued, a frame is run to deliver it, and the test then reads
 * the widget's state and what its listeners recorded. The scroll tests share a fixture that builds
 * one horizontal strip and records its events, while the field and animator tests build their own
 * objects on the plain UI fixture. Some setters and the text filter are also checked without a
 * frame in between, which pins down that they act at once.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;

namespace {

// A 200 x 100 viewport at the centre with a 600 x 100 strip of content
// anchored to its left edge: 400 units can be hidden.
class Scroll : public uitest::UiTest {
protected:
    Scroll() {
        auto* c = MakeCanvas();
        Image* view = AddImage(c->transform(), "View", {}, {200, 100});
        view->gameObject()->AddComponent<Mask>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        auto* contentGo = CreateUIObject("Content", view->transform());
        content = static_cast<RectTransform*>(contentGo->transform());
        // With anchor and pivot both on the left edge, the anchored x is the distance from the
        // view's left edge to the strip's. It runs from 0 at the start to 200 - 600 = -400 at the
        // far end.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({600, 100});
        scroll->content = content;
        scroll->vertical = false;
        scroll->onValueChanged.Add([this](Vector2 v) { values.push_back(v.x); });
        scroll->onPointerDown.Add([this] { log.push_back("down"); });
        scroll->onPointerUp.Add([this] { log.push_back("up"); });
        scroll->onBeginDrag.Add([this] { log.push_back("begin"); });
        scroll->onEndDrag.Add([this] { log.push_back("end"); });
        Frame();
        // Drops whatever the first frame reported, so a test sees just the changes it causes. It
        // has to come after the frame.
        values.clear();
    }
    // The default of 120 frames at 1/60 s gives two seconds, time enough for an elastic edge to
    // come to rest.
    void Settle(int frames = 120) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> values;
    // Pointer and drag events share one list so that their order relative to each other can be
    // checked.
    std::vector<std::string> log;
    // Screen pixels per canvas unit, 1.6875, the same factor ScreenAt uses by default.
    const float scale = 540.0f / 320.0f;
};

TEST_F(Scroll, NormalisedPositionMapsToContentBothWays) {
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);
    for (float p : {1.0f, 0.5f, 0.25f, 0.0f}) {
        scroll->SetHorizontalNormalizedPosition(p);
        // No frame runs between the set and the read, so the content must move at once: 0.25 puts
        // it at x = -100.
        EXPECT_NEAR(content->anchoredPosition().x, -400 * p, 1e-3) << p;
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), p, 1e-5) << p;
    }
    content->SetAnchoredPosition({-300, 0});
    // The position is worked out from where the content is now, -300 of -400, though listeners
    // hear of it only in the next frame.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-5);
    Frame();
    ASSERT_FALSE(values.empty()) << "a move by code reports the new position";
    EXPECT_NEAR(values.back(), 0.75f, 1e-5);
    values.clear();
    Frame();
    EXPECT_TRUE(values.empty()) << "no report without a change";
}

TEST_F(Scroll, DraggingMovesTheContentAndReportsPressAndRelease) {
    scroll->inertia = false;
    scroll->SetHorizontalNormalizedPosition(0.5f);
    Frame();
    const Vector2 start = ScreenAt({});
    Press(start);
    Move(start - Vector2{20, 0});   // past the drag threshold: the drag begins here
    Move(start - Vector2{120, 0});  // 100 pixels further
    // The 20 pixels that start the drag do not move the content. The next 100 pixels are about
    // 59.3 units, so it goes from -200 to about -259.3.
    EXPECT_NEAR(content->anchoredPosition().x, -200 - 100 / scale, 1e-3);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.5f);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), scroll->horizontalNormalizedPosition(), 1e-5);
    Release(start - Vector2{120, 0});
    // The release is reported before the end of the drag, and listeners may depend on that order.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "up", "end"}));
    float rest = scroll->horizontalNormalizedPosition();
    Settle(10);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), rest, 1e-5) << "no inertia";
}

// The strip starts at its left end, so pulling right goes straight past the edge.
TEST_F(Scroll, ElasticEdgesPullBackAndClampedEdgesHold) {
    const Vector2 start = ScreenAt({});
    Press(start);
    Move(start + Vector2{20, 0});
    Move(start + Vector2{220, 0});  // 200 px past the left end
    float stretched = content->anchoredPosition().x;
    EXPECT_GT(stretched, 0);
    // 200 pixels would be about 118.5 units if the content followed the pointer fully.
    EXPECT_LT(stretched, 200 / scale) << "the rubber band gives less than the pointer";
    Release(start + Vector2{220, 0});
    Settle();
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The same gesture again, but now the content must stay at 0 while the pointer is still down,
    // not just after release.
    Press(start);
    Move(start + Vector2{20, 0});
    Move(start + Vector2{220, 0});
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
    Release(start + Vector2{220, 0});
}

TEST_F(Scroll, InertiaGlidesAndSettingThePositionStopsIt) {
    const Vector2 start = ScreenAt({});
    Press(start);
    // Six steps of 20 pixels build up speed over several frames. The release is at the last step's
    // point, so it adds no movement of its own.
    for (int i = 1; i <= 6; ++i) Move(start - Vector2{20.0f * i, 0});
    Release(start - Vector2{120, 0});
    float atRelease = content->anchoredPosition().x;
    Frame();
    Frame();
    EXPECT_LT(content->anchoredPosition().x, atRelease - 1) << "keeps moving after release";
    EXPECT_NE(scroll->velocity().x, 0);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    // Checked before the next frame: setting the position must clear the velocity itself, or the
    // following frame would glide away from 0.5.
    EXPECT_EQ(scroll->velocity().x, 0);
    Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5);
}

TEST_F(Scroll, DragStartedOnAButtonScrollsInsteadOfClicking) {
    Button* icon = AddButton(content, "Icon", {100, 0}, {80, 80});
    static_cast<RectTransform*>(icon->transform())->SetAnchors({0, 0.5f}, {0, 0.5f});  // 100 units into the strip
    int clicks = 0;
    icon->onClick.Add([&] { ++clicks; });
    Frame();
    const Vector2 at = ScreenAt({});  // the strip's left edge is the view's, 100 units left of centre
    Tap(at);
    EXPECT_EQ(clicks, 1) << "a tap clicks";
    Press(at);
    Move(at - Vector2{30, 0});
    Move(at - Vector2{80, 0});
    // The icon is 135 pixels wide and has moved left by about 50 with the strip, so the pointer is
    // still over it here. The click is withheld because a drag took place, not because the pointer
    // left the button.
    Release(at - Vector2{80, 0});
    EXPECT_EQ(clicks, 1) << "a drag does not";
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.05f);
}

using Field = uitest::UiTest;

TEST_F(Field, TypingEditingAndEnding) {
    auto* c = MakeCanvas();
    Image* box = AddImage(c->transform(), "Name", {}, {200, 40});
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* textGo = CreateUIObject("Text", box->transform());
    static_cast<RectTransform*>(textGo->transform())->Stretch();
    field->textComponent = textGo->AddComponent<Text>();
    auto* phGo = CreateUIObject("Placeholder", box->transform());
    auto* placeholder = phGo->AddComponent<Text>();
    placeholder->text = "Your name";
    field->placeholder = placeholder;
    field->characterLimit = 5;
    std::vector<std::string> changes, ends;
    field->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });
    Frame();

    // Text that arrives without focus is dropped, not kept for later: it is missing from the text
    // after the tap as well.
    Input::QueueText("ignored");
    Frame();
    EXPECT_EQ(field->text(), "") << "not focused yet";
    Tap(ScreenAt({}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::TextInput::IsActive());
    Input::QueueText("ab\xC3\xB1");  // "abñ": three characters, four bytes
    Frame();
    EXPECT_EQ(field->text(), "ab\xC3\xB1");
    EXPECT_EQ(field->textComponent->text, field->text());
    EXPECT_FALSE(placeholder->enabled());
    // The key is released after the frame so that it does not stay held for the next steps.
    Input::QueueKey(KeyCode::Backspace, true);
    Frame();
    Input::QueueKey(KeyCode::Backspace, false);
    EXPECT_EQ(field->text(), "ab") << "backspace removes a whole character";
    // Two characters are already there, so three of these five fit and the rest are cut off.
    Input::QueueText("cdefg");
    Frame();
    EXPECT_EQ(field->text(), "abcde") << "the limit counts characters";
    // One report for each edit that changed the text; the ignored input left none.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab\xC3\xB1", "ab", "abcde"}));
    Input::QueueKey(KeyCode::Return, true);
    Frame();
    Input::QueueKey(KeyCode::Return, false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::TextInput::IsActive());
    EXPECT_EQ(ends, std::vector<std::string>{"abcde"});

    // A press elsewhere ends the edit too.
    Tap(ScreenAt({}));
    EXPECT_TRUE(field->isFocused());
    // 200 units above the centre is well outside the box, which reaches 20 units up. Nothing was
    // typed in this second edit, yet its end is still reported.
    Tap(ScreenAt({0, 200}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);

    // Hiding a focused field stops text entry without calling listeners.
    Tap(ScreenAt({}));
    ASSERT_TRUE(field->isFocused());
    // Focus and text entry must be gone as soon as the object is hidden, with no frame run in
    // between.
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::TextInput::IsActive());
    EXPECT_EQ(ends.size(), 2u);
}

// What no font can draw is left out as it is typed, and the field says which
// after the kept characters have changed the text (so a listener that clears
// a message on a change does not wipe the one about the refusal).
TEST_F(Field, CharactersNoFontCanDrawAreLeftOutAndHeardOf) {
    auto* c = MakeCanvas();
    Image* box = AddImage(c->transform(), "Name", {}, {200, 40});
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->contentType = InputField::ContentType::Name;
    field->textComponent = CreateUIObject("Text", box->transform())->AddComponent<Text>();
    std::vector<std::string> heard;
    field->onValueChanged.Add([&](const std::string& s) { heard.push_back("changed " + s); });
    field->onRefused.Add([&](const std::string& s) { heard.push_back("refused " + s); });
    Frame();

    std::string left;
    // Leaving out the ideograph would put two spaces side by side, and the name filter keeps one
    // of them.
    EXPECT_EQ(field->Validate("", "Ana \u6f22 \u0645\U0001F600", &left), "Ana \u0645\U0001F600");
    EXPECT_EQ(left, "\u6f22");

    Tap(ScreenAt({}));
    Input::QueueText("Li \u6f22\u5b57");
    Frame();
    // The trailing space stays while typing, otherwise the next word would be joined to this one.
    EXPECT_EQ(field->text(), "Li ");
    // Both refused characters arrive in a single call.
    EXPECT_EQ(heard, (std::vector<std::string>{"changed Li ", "refused \u6f22\u5b57"}));
    Input::QueueText("Bo");
    Frame();
    EXPECT_EQ(field->text(), "Li Bo");
    EXPECT_EQ(heard.size(), 3u);
}

// The filter is called directly on an empty field, so rules about the start of the text apply. A
// name loses leading spaces, hyphens and apostrophes but keeps them between letters, and a double
// space becomes one. An integer keeps a minus sign only at the front, so "-12a-3" gives "-123".
// The first literal is split because "\x01c" would be read as one hex escape.
TEST_F(Field, ContentTypesFilterTypedText) {
    auto* go = CreateUIObject("F", MakeCanvas()->transform());
    auto* f = go->AddComponent<InputField>();
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* expected;
    } cases[] = {
        {InputField::ContentType::Standard, "a b\x01" "c", "a bc"},
        // Names keep what was typed: case, digits, inner spaces, any script, emoji.
        {InputField::ContentType::Name, " juan  de-la o'neil", "juan de-la o'neil"},
        {InputField::ContentType::Name, "MARIA3", "MARIA3"},
        {InputField::ContentType::Name, "Ana 2", "Ana 2"},
        {InputField::ContentType::Name, "Mary Jane", "Mary Jane"},
        {InputField::ContentType::Name, "McGregor_!", "McGregor"},
        {InputField::ContentType::Name, "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xf0\x9f\x98\x80",
         "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xf0\x9f\x98\x80"},
        {InputField::ContentType::Name, "-'Bo\xff\xc3", "Bo"},  // broken UTF-8 never enters
        {InputField::ContentType::IntegerNumber, "-12a-3", "-123"},
        {InputField::ContentType::Alphanumeric, "a-b_c 9", "abc9"},
    };
    for (const auto& k : cases) {
        f->contentType = k.type;
        EXPECT_EQ(f->Validate("", k.typed), k.expected) << k.typed;
    }
}

using Anim = uitest::UiTest;

TEST_F(Anim, BoolDrivesTweenToItsEndValueInItsDuration) {
    auto* c = MakeCanvas();
    auto* panelGo = CreateUIObject("Panel", c->transform());
    auto* panel = static_cast<RectTransform*>(panelGo->transform());
    auto* group = panelGo->AddComponent<CanvasGroup>();
    auto* anim = panelGo->AddComponent<Animator>();
    anim->AddState("Open", 0.5f, Ease::Linear).AnchoredPosition(panel, {0, 0}).Alpha(group, 1).Scale(panel, {1, 1, 1});
    anim->AddState("Closed", 0.25f, Ease::OutQuad).AnchoredPosition(panel, {0, -300}).Alpha(group, 0).Scale(panel, {0.5f, 0.5f, 1});
    anim->AddBool("Open", "Open", "Closed");
    std::vector<std::string> finished;
    anim->onStateFinished.Add([&](const std::string& s) { finished.push_back(s); });
    Frame();
    // Starts in the state of the bool's initial value, at once.
    EXPECT_EQ(anim->currentState(), "Closed");
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(panel->anchoredPosition(), Vector2(0, -300));

    anim->SetBool("Open", true);
    EXPECT_TRUE(anim->GetBool("Open"));
    // 15 frames are 0.25 s of the 0.5 s tween, so alpha is 0.5 and y is half of -300.
    for (int i = 0; i < 15; ++i) Frame(1.0f / 60);  // a quarter second
    EXPECT_NEAR(group->alpha, 0.5f, 0.01f) << "linear: half way at half time";
    EXPECT_NEAR(panel->anchoredPosition().y, -150, 2);
    EXPECT_TRUE(anim->isPlaying());
    for (int i = 0; i < 15; ++i) Frame(1.0f / 60);
    EXPECT_FALSE(anim->isPlaying());
    // Exact comparison: a finished tween has to land on its end values, not merely close to them.
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(panel->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(panel->localScale(), engine::Vector3(1, 1, 1));
    // Taking up the initial "Closed" state is not reported as a finish.
    EXPECT_EQ(finished, std::vector<std::string>{"Open"});

    // Turning back mid-way starts from where it is.
    anim->SetBool("Open", false);
    Frame(0.1f);
    float mid = group->alpha;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    // A tween restarted from the closed pose would reach an alpha of only 0.02 after 0.01 s of 0.5
    // s, well below mid.
    anim->SetBool("Open", true);
    Frame(0.01f);
    EXPECT_GE(group->alpha, mid);

    // Unknown parameters are reported, not fatal.
    engine::LogCapture cap;
    // The capture exists before the call so that it catches the message, which must name the
    // parameter.
    anim->SetBool("Missing", true);
    EXPECT_TRUE(cap.Contains("Missing"));
}

TEST_F(Anim, TriggerPlaysAndReturnsAndUnscaledTimeRunsWhilePaused) {
    auto* go = CreateUIObject("Badge", MakeCanvas()->transform());
    auto* img = go->AddComponent<Image>();
    auto* anim = go->AddComponent<Animator>();
    anim->useUnscaledTime = true;
    anim->AddState("Idle", 0.1f).Colour(img, {1, 1, 1, 1});
    anim->AddState("Flash", 0.1f, Ease::Linear).Colour(img, {1, 0, 0, 1});
    anim->AddTrigger("Hit", "Flash", "Idle");
    Frame();
    engine::Time::SetTimeScale(0);
    anim->SetTrigger("Hit");
    // Seven frames are about 0.117 s: the 0.1 s flash is over and the fade back to white has begun
    // but not ended.
    for (int i = 0; i < 7; ++i) Frame(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "Idle") << "returned after the flash";
    EXPECT_LT(img->color.g, 1);
    // 17 frames in all, about 0.28 s, cover both 0.1 s tweens.
    for (int i = 0; i < 10; ++i) Frame(1.0f / 60);
    EXPECT_EQ(img->color, engine::Color(1, 1, 1, 1));
    // The time scale is set through a static call and the fixture's own code does not reset it, so
    // the test restores it. The EXPECT checks above do not return early, so a failed one still
    // leads here.
    engine::Time::SetTimeScale(1);
}

}  // namespace
