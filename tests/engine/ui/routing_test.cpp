/*
 * Sends pointer presses, moves and releases through the event router and checks which control
 * reacts and whether the interface consumed the input. A press finds the topmost target by draw
 * order and is held until release; the click happens only if the release is over the same, still
 * usable control. The return values matter as much as the counters, since an unconsumed press is
 * left to the world behind the interface.
 */
#include <gtest/gtest.h>

#include "engine/ui/popup.h"
#include "engine/ui/raycast.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

class PointerRouting : public UiFixture {
 protected:
  // The result is that of the press alone, because the press decides who owns the pointer.
  bool tap(glm::vec2 p) {
    const bool consumed = events.pointerDown(p);
    events.pointerUp(p);
    return consumed;
  }
  // One router serves the whole test and remembers the held press between calls, so each
  // pointerDown should be matched by a pointerUp before the next gesture.
  UiEvents events{world};
};

TEST_F(PointerRouting, TopMostTargetWinsByDrawOrder) {
  int under = 0, over = 0, child = 0;
  Button& a = button("Under", {100, 100}, {400, 400}, &under);
  button("Over", {300, 300}, {600, 600}, &over);           // later sibling: above Under
  button("Child", {0, 0}, {50, 50}, &child, &a.object());  // child of Under at 100..150

  // The point lies in the overlap of Under and Over, 300..400 on both axes. Only the topmost
  // target gets the click; it is not passed on to the one below.
  tap({350, 350});
  EXPECT_EQ(under, 0);
  EXPECT_EQ(over, 1);
  tap({120, 120});
  EXPECT_EQ(child, 1);
  EXPECT_EQ(under, 0);
  tap({200, 200});
  EXPECT_EQ(under, 1);

  // The list runs from front to back, so its first entry is the one a press would go to.
  const auto hits = events.hitTest({350, 350});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->name(), "Over");
  EXPECT_EQ(hits[1]->name(), "Under");
}

TEST_F(PointerRouting, HigherSortOrderCanvasIsAboveWhateverItsCreationOrder) {
  int low = 0, high = 0;
  Object& highCanvas = world.createObject("HighCanvas");
  highCanvas.add<RectTransform>();
  highCanvas.add<Canvas>().sortOrder = 5;
  button("High", {0, 0}, {500, 500}, &high, &highCanvas);
  button("Low", {0, 0}, {500, 500}, &low);  // created later, on the sortOrder-0 canvas

  tap({10, 10});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);

  // The order is read afresh for the next tap: -1 is below the other canvas at 0, so the same
  // point now reaches Low.
  highCanvas.get<Canvas>()->sortOrder = -1;
  tap({10, 10});
  EXPECT_EQ(low, 1);
}

TEST_F(PointerRouting, TargetsThatCannotTakeThePointerLetItThrough) {
  int below = 0, above = 0;
  button("Below", {0, 0}, {500, 500}, &below);
  Object& cover = panel("Cover", {0, 0}, {1080, 1920});
  // The group sits on the parent, so it governs both the cover's own image and the button on it.
  CanvasGroup& group = cover.add<CanvasGroup>();
  button("Above", {0, 0}, {500, 500}, &above, &cover);

  struct Case {
    const char* label;
    bool interactable, blocks;
    float alpha;
    bool coverActive;
    int expectBelow, expectAbove;
  };
  // Each row changes one input from the first. A group that is not interactable lets the pointer
  // through to what is below, whereas a single button with its own flag off still consumes it, as
  // a later test shows.
  const Case cases[] = {
      {"all on: the cover takes it", true, true, 1, true, 0, 1},
      {"group not interactable", false, true, 1, true, 1, 0},
      {"group does not block", true, false, 1, true, 1, 0},
      {"group invisible", true, true, 0, true, 1, 0},
      {"cover inactive", true, true, 1, false, 1, 0},
  };
  for (const Case& c : cases) {
    below = above = 0;
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocks;
    group.alpha = c.alpha;
    cover.setActive(c.coverActive);
    tap({10, 10});
    EXPECT_EQ(below, c.expectBelow) << c.label;
    EXPECT_EQ(above, c.expectAbove) << c.label;
  }

  // A graphic that is no raycast target, or is disabled, is not hit either.
  cover.setActive(true);
  group.interactable = group.blocksRaycasts = true;
  group.alpha = 1;
  below = above = 0;
  // Both have to be taken out: the cover fills the screen, so its image alone would still stop the
  // tap after the button on it stopped being a target.
  cover.find("Above")->get<Image>()->raycastTarget = false;
  cover.get<Image>()->setEnabled(false);
  tap({10, 10});
  EXPECT_EQ(below, 1);
}

TEST_F(PointerRouting, ClickNeedsDownAndUpOnTheSameButton) {
  int a = 0, b = 0;
  Button& ba = button("A", {0, 0}, {100, 100}, &a);
  button("B", {200, 0}, {300, 100}, &b);

  EXPECT_TRUE(events.pointerDown({50, 50}));
  EXPECT_TRUE(ba.pressed());
  // The move is consumed although the pointer is now over B, because the press still belongs to
  // the interface. A loses its pressed look, and B does not take the press over.
  EXPECT_TRUE(events.pointerMove({250, 50}));  // slid onto B
  EXPECT_FALSE(ba.pressed());
  events.pointerUp({250, 50});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);

  // Sliding off and back on still clicks.
  events.pointerDown({50, 50});
  // x = 150 is in the gap between A, which ends at 100, and B, which starts at 200.
  events.pointerMove({150, 50});
  EXPECT_FALSE(ba.pressed());
  events.pointerMove({60, 60});
  EXPECT_TRUE(ba.pressed());
  events.pointerUp({60, 60});
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(ba.pressed());

  // A press that started elsewhere never clicks what it is released on.
  events.pointerDown({250, 50});
  events.pointerUp({50, 50});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(PointerRouting, ChildGraphicClicksItsButtonAndPlainTargetsBlock) {
  int clicks = 0;
  Button& b = button("Start", {0, 0}, {300, 100}, &clicks);
  Object& label = panel("Label", {0, 0}, {300, 100}, &b.object(), false);
  // The text covers the whole button and is drawn above it, so it takes the hit. The click must
  // then be handed up to the button on its parent.
  label.add<Text>("开始").raycastTarget = true;
  tap({10, 10});
  EXPECT_EQ(clicks, 1);

  // A plain image above consumes the pointer and clicks nothing.
  panel("Blocker", {0, 0}, {50, 50});
  EXPECT_TRUE(tap({10, 10}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, NothingHitIsNotConsumed) {
  int clicks = 0;
  button("Only", {0, 0}, {100, 100}, &clicks);
  EXPECT_FALSE(events.pointerDown({500, 500}));
  EXPECT_FALSE(events.holding());
  // Ownership was settled by the missed press, so passing over the button later changes nothing.
  EXPECT_FALSE(events.pointerMove({50, 50}));
  EXPECT_FALSE(events.pointerUp({50, 50}));  // the world owned this pointer: no click
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRouting, NonInteractableButtonConsumesButNeverClicks) {
  int clicks = 0;
  Button& b = button("Locked", {0, 0}, {100, 100}, &clicks);
  b.interactable = false;
  // Consuming the tap keeps it from falling through to whatever lies behind a locked button.
  EXPECT_TRUE(tap({10, 10}));
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(clicks, 0);

  // Turning non-interactable while held cancels the click.
  b.interactable = true;
  events.pointerDown({10, 10});
  b.interactable = false;
  events.pointerUp({10, 10});
  EXPECT_EQ(clicks, 0);

  // So does deactivation or destruction of the held button.
  b.interactable = true;
  events.pointerDown({10, 10});
  // Deactivation ends the press for good: switching the object back on before the release does not
  // bring the click back.
  b.object().setActive(false);
  EXPECT_FALSE(b.pressed());
  b.object().setActive(true);
  events.pointerUp({10, 10});
  EXPECT_EQ(clicks, 0);
  events.pointerDown({10, 10});
  world.destroy(b.object());
  // The frame lets the destruction complete while the press is still held, so the release must
  // cope with a button that no longer exists.
  frames(1);
  events.pointerUp({10, 10});
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRouting, ToggleClickFlipsAndNotifies) {
  Object& o = panel("Music", {0, 0}, {100, 100});
  // Starting from on, two taps give off and then on, with one notification each.
  Toggle& t = o.add<Toggle>(true);
  std::vector<bool> heard;
  t.addListener([&](bool on) { heard.push_back(on); });
  tap({10, 10});
  tap({10, 10});
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_TRUE(t.isOn());
}

TEST_F(PointerRouting, OpenPopupBlocksEverythingBeneathAndOkRunsItsActionOnce) {
  int beneath = 0, actions = 0;
  button("Buy", {0, 0}, {1080, 1920}, &beneath);  // covers the whole screen
  Popup& popup = canvasObject->add<Popup>();
  popup.show("金币不足!无法购买", [&] { ++actions; });

  // Two points near opposite corners and one low in the middle, all away from OK: the overlay
  // swallows the taps, and tapping outside does not dismiss the box.
  for (glm::vec2 p : {glm::vec2(5, 5), glm::vec2(1075, 1915), glm::vec2(540, 100)}) {
    EXPECT_TRUE(tap(p));
  }
  EXPECT_EQ(beneath, 0);
  EXPECT_TRUE(popup.isOpen());

  Object* ok = popup.overlay()->find("PopupPanel/PopupOk");
  ASSERT_NE(ok, nullptr);
  // The point is taken from the displayed rect rather than written out, so the test does not
  // depend on the popup's layout. It is reused after closing to show what then lies there.
  const glm::vec2 okCentre = ok->get<RectTransform>()->displayedRect().center();
  tap(okCentre);
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(actions, 1);
  tap(okCentre);  // closed: the tap reaches the button beneath, the action stays at one
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(beneath, 1);
}

}  // namespace
}  // namespace eng
