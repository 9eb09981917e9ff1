/*
 * Checks which graphic lies under a screen point and how the controls answer presses, moves and
 * releases there. The HitTest cases ask the raycast directly, mostly at the canvas centre, while
 * the UiInput cases send pointer steps through the fixture and look at callbacks, states and what
 * is left for the game to see. Places are given as offsets from the canvas centre, and ScreenAt
 * turns the same offsets into screen points. Objects are built first and then given a frame before
 * the first query or press.
 */
#include "UiFixture.h"

using engine::Input;
using engine::Vector2;
using namespace engine::ui;

namespace {

using UiInput = uitest::UiTest;

// Two overlapping 100 x 100 images at the centre of one canvas: `below`
// first, `above` second (drawn later, so on top).
struct Stack {
    // The canvas holds both images, so destroying it ends all three pointers.
    engine::GameObject* canvas;
    Image* below;
    Image* above;
};

class HitTest : public uitest::UiTest {
protected:
    Stack Make() {
        auto* c = MakeCanvas();
        Stack s{c, AddImage(c->transform(), "Below", {}, {100, 100}), AddImage(c->transform(), "Above", {}, {100, 100})};
        Frame();
        return s;
    }
    // The centre lies inside both images of a Stack, so the answer depends on order and flags, not
    // on position. It is null when nothing there can be hit.
    Graphic* Top() { return UISystem::Current()->RaycastTop(ScreenAt({})).graphic; }
};

// Moves `above` under a full-canvas parent whose group blocks no raycasts.
void UnderNonBlockingParent(Stack& s) {
    auto* parent = CreateUIObject("Parent", s.canvas->transform());
    // Stretched over the canvas, the parent has the same centre, so `above` still covers the
    // tested point and the group alone decides the hit.
    static_cast<RectTransform*>(parent->transform())->Stretch();
    s.above->transform()->SetParent(parent->transform());
    parent->AddComponent<CanvasGroup>()->blocksRaycasts = false;
}

TEST_F(HitTest, LaterSiblingIsOnTopAndSiblingOrderCanChange) {
    Stack s = Make();
    EXPECT_EQ(Top(), s.above);
    // No frame follows: the raycast reads the sibling order at the time of the query.
    s.above->transform()->SetAsFirstSibling();
    EXPECT_EQ(Top(), s.below);
    auto all = UIQuery::RaycastAll(ScreenAt({}));
    ASSERT_EQ(all.size(), 2u);
    // The list runs from the top down, and `below` now comes later among the siblings.
    EXPECT_EQ(all[0].graphic, s.below);
    EXPECT_EQ(all[1].graphic, s.above);
    // Outside both.
    EXPECT_EQ(UISystem::Current()->RaycastTop(ScreenAt({60, 0})).graphic, nullptr);
}

TEST_F(HitTest, CanvasGroupsRaycastTargetsAndActiveFlags) {
    // Each case changes one fresh Stack and names who should then be hit at the centre. A case
    // that "passes through" expects the image underneath.
    struct Case {
        const char* what;
        void (*apply)(Stack&);
        bool expectAbove;  // else below
    };
    const Case cases[] = {
        {"blocksRaycasts false passes through",
         [](Stack& s) { s.above->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"interactable false still blocks",
         [](Stack& s) { s.above->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, true},
        {"alpha 0 still blocks", [](Stack& s) { s.above->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; }, true},
        {"raycastTarget false passes through", [](Stack& s) { s.above->raycastTarget = false; }, false},
        {"inactive object passes through", [](Stack& s) { s.above->gameObject()->SetActive(false); }, false},
        {"disabled graphic passes through", [](Stack& s) { s.above->SetEnabled(false); }, false},
        {"group on a parent applies to children", UnderNonBlockingParent, false},
        {"a child group cannot re-enable raycasts",
         [](Stack& s) {
             UnderNonBlockingParent(s);
             // The groups on the way up are combined, so a true here cannot undo the false of the
             // parent.
             s.above->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = true;
         },
         false},
        {"ignoreParentGroups restores raycasts",
         [](Stack& s) {
             UnderNonBlockingParent(s);
             // The walk up stops at this group, whose own blocksRaycasts is still at its default,
             // so the parent's false no longer counts.
             s.above->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
    };
    for (const Case& c : cases) {
        Stack s = Make();
        c.apply(s);
        EXPECT_EQ(Top(), c.expectAbove ? static_cast<Graphic*>(s.above) : s.below) << c.what;
        // The frame after the destroy clears this Stack away, so that its images do not lie over
        // the centre in the next case.
        engine::Destroy(s.canvas);
        Frame();
    }
}

TEST_F(HitTest, RaycasterAndCanvasFlagsAndSortOrder) {
    // The names tell nothing about the order: Low is made first but sorts at 5, above High at 1.
    auto* low = MakeCanvas("Low", 5);
    auto* high = MakeCanvas("High", 1);
    Image* a = AddImage(low->transform(), "A", {}, {100, 100});
    Image* b = AddImage(high->transform(), "B", {}, {100, 100});
    Frame();
    // Sort order beats creation order.
    EXPECT_EQ(Top(), a);
    high->GetComponent<Canvas>()->sortingOrder = 10;
    EXPECT_EQ(Top(), b);
    // A disabled raycaster makes its canvas transparent to presses.
    high->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(Top(), a);
    // High's raycaster is still off, so with this canvas disabled too nobody answers.
    low->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Top(), nullptr);
    low->GetComponent<Canvas>()->SetEnabled(true);
    high->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    // The raycaster is on again and High would win with 10 over 5, so the inactive object alone
    // hands the hit to Low.
    high->SetActive(false);
    EXPECT_EQ(Top(), a);
}

// A canvas and a selectable keep what they found in the hierarchy until it
// changes: every change after a first look is seen at the next.
TEST_F(HitTest, WhatWasFoundFollowsEveryChangeOfTheHierarchy) {
    Stack s = Make();
    auto* other = MakeCanvas("Other", 5);
    Frame();
    ASSERT_EQ(Top(), s.above);
    s.above->transform()->SetParent(other->transform(), false);  // into a canvas drawn on top
    EXPECT_EQ(Top(), s.above);
    // A child is drawn after its parent, so `above` stays on top even as part of `below`.
    s.above->transform()->SetParent(s.below->transform(), false);
    EXPECT_EQ(Top(), s.above);
    engine::ui::Canvas* nested = s.below->gameObject()->AddComponent<engine::ui::Canvas>();
    nested->SetEnabled(false);  // a disabled canvas inside hides its subtree
    // The nested canvas sits on `below` itself, and `above` is now its child, so both vanish from
    // the raycast.
    EXPECT_EQ(Top(), nullptr);
    engine::Destroy(nested);
    // The destroy takes effect by the end of a frame, so one is run before the next look.
    Frame();
    EXPECT_EQ(Top(), s.above);
    engine::Destroy(s.above->gameObject());
    Frame();
    EXPECT_EQ(Top(), s.below);

    Button* b = AddButton(s.canvas->transform(), "B", {}, {10, 10});
    EXPECT_TRUE(b->IsInteractable());
    auto* holder = CreateUIObject("Holder", s.canvas->transform());
    holder->AddComponent<CanvasGroup>()->interactable = false;
    b->transform()->SetParent(holder->transform(), false);
    // The button's own flag is still true; the group it was moved under refuses for it.
    EXPECT_FALSE(b->IsInteractable());
    b->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(b->IsInteractable());
    b->transform()->SetParent(s.canvas->transform(), false);
    b->gameObject()->GetComponent<CanvasGroup>()->interactable = false;
    // ignoreParentGroups shuts out the groups above, not the button's own, which now says no.
    EXPECT_FALSE(b->IsInteractable());
}

TEST_F(HitTest, MaskClipsChildrenHits) {
    auto* c = MakeCanvas();
    Image* maskImg = AddImage(c->transform(), "Mask", {}, {100, 100});
    // The mask's picture is not drawn, yet its rectangle still clips.
    maskImg->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* wide = AddImage(maskImg->transform(), "Wide", {}, {300, 50});
    Frame();
    EXPECT_EQ(Top(), wide);
    // Outside the mask the child is not there.
    EXPECT_EQ(UISystem::Current()->RaycastTop(ScreenAt({120, 0})).graphic, nullptr);
}

TEST_F(UiInput, APressTheUiTakesDoesNotReachTheBoard) {
    auto* c = MakeCanvas();
    AddButton(c->transform(), "Button", {}, {100, 100});
    Frame();
    Press(ScreenAt({}));
    // The raw state still shows the press, while the call the game uses hides it.
    EXPECT_TRUE(Input::RawPointerDown());
    EXPECT_FALSE(Input::GetMouseButtonDown());
    Frame();
    EXPECT_FALSE(Input::GetMouseButton());  // still hidden while held
    Release(ScreenAt({}));
    // Where a press began decides for the whole of it: down, hold and release are hidden together.
    EXPECT_FALSE(Input::GetMouseButtonUp());
    // A press outside the UI reaches the game.
    Press(ScreenAt({120, 120}));
    EXPECT_TRUE(Input::GetMouseButtonDown());
    Release(ScreenAt({120, 120}));
    // A non-interactable panel still shields the board.
    auto* panel = AddImage(c->transform(), "Panel", {120, 120}, {50, 50});
    // The panel covers 95 to 145 in both directions, so the point that reached the game a moment
    // ago now lies under it.
    panel->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Frame();
    Press(ScreenAt({120, 120}));
    EXPECT_FALSE(Input::GetMouseButtonDown());
    Release(ScreenAt({120, 120}));
}

TEST_F(UiInput, ClickOnlyOnReleaseOverTheSameButton) {
    auto* c = MakeCanvas();
    // A covers -110 to -10 and B covers 10 to 110 across, so they do not touch and each tap point
    // belongs to one button.
    Button* a = AddButton(c->transform(), "A", {-60, 0}, {100, 100});
    Button* b = AddButton(c->transform(), "B", {60, 0}, {100, 100});
    int clicksA = 0, clicksB = 0;
    a->onClick.Add([&] { ++clicksA; });
    b->onClick.Add([&] { ++clicksB; });
    Frame();
    const Vector2 pa = ScreenAt({-60, 0}), pb = ScreenAt({60, 0}), outside = ScreenAt({0, 150});

    Press(pa);
    EXPECT_EQ(clicksA, 0) << "no click on press";
    Release(pa);
    EXPECT_EQ(clicksA, 1);

    Press(pa);
    Move(pb);
    Release(pb);
    EXPECT_EQ(clicksA, 1) << "released over another button";
    EXPECT_EQ(clicksB, 0) << "the press did not start there";

    Press(outside);
    Move(pa);
    Release(pa);
    EXPECT_EQ(clicksA, 1) << "press started outside";

    Press(pa);
    Move(outside);
    Move(pa);
    Release(pa);
    EXPECT_EQ(clicksA, 2) << "leaving and coming back still clicks";

    a->interactable = false;
    Tap(pa);
    EXPECT_EQ(clicksA, 2) << "not interactable";
    EXPECT_FALSE(a->Click());
    // Switched back on, so the refusal that follows can come from the group alone.
    a->interactable = true;
    a->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(pa);
    EXPECT_EQ(clicksA, 2) << "group not interactable";
}

TEST_F(UiInput, ClickByCodeHonoursActiveAndInteractable) {
    auto* c = MakeCanvas();
    Button* b = AddButton(c->transform(), "Play", {}, {100, 100});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Frame();
    // A path starts at the canvas object's name. An unknown path gives null, not a failure.
    EXPECT_EQ(UIQuery::FindButton("Canvas/Play"), b);
    EXPECT_EQ(UIQuery::FindButton("Canvas/Missing"), nullptr);
    EXPECT_TRUE(UIQuery::ClickButton("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UIQuery::ListButtons(), std::vector<std::string>{"Canvas/Play"});
    b->gameObject()->SetActive(false);
    // An inactive button refuses the click and also drops out of the list, so a driver is not
    // offered what it cannot press.
    EXPECT_FALSE(UIQuery::ClickButton("Canvas/Play"));
    EXPECT_TRUE(UIQuery::ListButtons().empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, ButtonStatesTintTheTargetGraphic) {
    auto* c = MakeCanvas();
    Button* b = AddButton(c->transform(), "B", {}, {100, 100});
    b->colors.pressedColor = {1, 0, 0, 1};
    b->colors.disabledColor = {0, 0, 1, 0.5f};
    Frame();
    using S = Selectable::SelectionState;
    EXPECT_EQ(b->currentSelectionState(), S::Normal);
    Move(ScreenAt({}));
    EXPECT_EQ(b->currentSelectionState(), S::Highlighted) << "the pointer rests on it";
    Press(ScreenAt({}));
    EXPECT_EQ(b->currentSelectionState(), S::Pressed);
    EXPECT_EQ(b->targetGraphic->currentTint(), engine::Color(1, 0, 0, 1));
    // The press is still held, so the button keeps its claim on it and looks pressed again as soon
    // as the pointer returns.
    Move(ScreenAt({0, 200}));
    EXPECT_NE(b->currentSelectionState(), S::Pressed) << "dragged off the button";
    Move(ScreenAt({}));
    EXPECT_EQ(b->currentSelectionState(), S::Pressed);
    Release(ScreenAt({}));
    // The pointer still rests on the button, so being selected outranks being highlighted.
    EXPECT_EQ(b->currentSelectionState(), S::Selected);
    Tap(ScreenAt({0, 200}));  // a press elsewhere takes the selection away
    EXPECT_EQ(b->currentSelectionState(), S::Normal);
    b->interactable = false;
    // `interactable` is a plain field, so a frame is run to let the state and the tint catch up
    // with it.
    Frame();
    EXPECT_EQ(b->currentSelectionState(), S::Disabled);
    EXPECT_EQ(b->targetGraphic->currentTint(), engine::Color(0, 0, 1, 0.5f));
}

TEST_F(UiInput, ToggleAndGroup) {
    auto* c = MakeCanvas();
    auto* groupGo = CreateUIObject("Group", c->transform());
    auto* group = groupGo->AddComponent<ToggleGroup>();
    Toggle* t[2];
    int changes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Image* img = AddImage(c->transform(), i == 0 ? "T0" : "T1", {i == 0 ? -60.0f : 60.0f, 0}, {100, 100});
        t[i] = img->gameObject()->AddComponent<Toggle>();
        t[i]->graphic = AddImage(img->transform(), "Check", {}, {50, 50});
        // `i` is captured by value because the loop moves on before a toggle calls back; the
        // counters are shared by reference.
        t[i]->onValueChanged.Add([&changes, i](bool) { ++changes[i]; });
        t[i]->SetGroup(group);
    }
    // Sets the starting state silently, so the counts below come from taps alone.
    t[0]->SetIsOnWithoutNotify(true);
    Frame();
    EXPECT_EQ(changes[0], 0);
    EXPECT_EQ(t[0]->graphic->currentTint().a, 1);
    Tap(ScreenAt({60, 0}));
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[0]->isOn());
    // One tap notifies both toggles: the one it lights and the one the group puts out for it.
    EXPECT_EQ(changes[0], 1);
    EXPECT_EQ(changes[1], 1);
    // The group keeps one on: clicking the lit one does nothing.
    Tap(ScreenAt({60, 0}));
    EXPECT_TRUE(t[1]->isOn());
    // With this set the group may be left with no toggle on, so the same tap now puts the lit one
    // out.
    group->allowSwitchOff = true;
    Tap(ScreenAt({60, 0}));
    EXPECT_FALSE(t[1]->isOn());
}

TEST_F(UiInput, DestroyedButtonUnderThePressIsForgotten) {
    auto* c = MakeCanvas();
    Button* b = AddButton(c->transform(), "B", {}, {100, 100});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Frame();
    Press(ScreenAt({}));
    engine::Destroy(b->gameObject());
    // The button goes while the pointer is still down, so the input code has to let go of its
    // press target before the release arrives.
    Frame();
    Release(ScreenAt({}));  // must not touch the dead button
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiInput, EventTriggerReportsPointerHooks) {
    auto* c = MakeCanvas();
    Image* img = AddImage(c->transform(), "Hot", {}, {100, 100});
    auto* trig = img->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    trig->onPointerEnter.Add([&](const PointerEventData&) { log.push_back("enter"); });
    trig->onPointerDown.Add([&](const PointerEventData&) { log.push_back("down"); });
    trig->onPointerUp.Add([&](const PointerEventData&) { log.push_back("up"); });
    trig->onPointerClick.Add([&](const PointerEventData&) { log.push_back("click"); });
    trig->onPointerExit.Add([&](const PointerEventData&) { log.push_back("exit"); });
    trig->onBeginDrag.Add([&](const PointerEventData&) { log.push_back("begin"); });
    // The height of the event's position tells which point it carries: "end-far" means the place
    // of the release, not that of the press.
    trig->onEndDrag.Add([&](const PointerEventData& e) { log.push_back(e.position.y > 700 ? "end-far" : "end"); });
    Frame();
    Move(ScreenAt({}));
    Press(ScreenAt({}));
    Move(ScreenAt({0, 200}));
    Release(ScreenAt({0, 200}));
    // The drag begins on the move, after the exit, and ends after the up. There is no "click",
    // since the release came outside the image.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "exit", "begin", "up", "end-far"}));
}

}  // namespace
