/*
 * Checks how alpha, interactability and raycast blocking from nested groups combine for the
 * objects below them. The fixture builds one chain of objects with two groups in it; each test
 * changes group fields and asks for the effective values at several depths, so that inheritance
 * downwards and the lack of influence upwards both show. The last test follows the same values
 * into the drawn colour and a button's tint.
 */
#include "engine/ui/canvas_group.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/draw_order.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

class CanvasGroupChain : public UiFixture {
 protected:
  // Canvas > Screen > Panel > Leaf, with a group on Screen and one on Panel.
  void SetUp() override {
    screen = &panel("Screen", {0, 0}, {1080, 1920});
    mid = &panel("Panel", {0, 0}, {500, 500}, screen);
    leaf = &panel("Leaf", {0, 0}, {100, 100}, mid);
    outer = &screen->add<CanvasGroup>();
    inner = &mid->add<CanvasGroup>();
  }
  Object* screen = nullptr;
  Object* mid = nullptr;
  Object* leaf = nullptr;
  CanvasGroup* outer = nullptr;
  CanvasGroup* inner = nullptr;
};

TEST_F(CanvasGroupChain, AlphaMultipliesDownTheChain) {
  struct Case {
    float outer, inner, expected;
  };
  // Each alpha is clamped before the product is taken: 2 x 0.5 becomes 1 x 0.5 = 0.5, where
  // clamping only the product would give 1.
  const Case cases[] = {
      {1, 1, 1},  {0.5f, 0.5f, 0.25f}, {0, 1, 0}, {1, 0, 0}, {2, 0.5f, 0.5f},  // >1 clamps
      {-1, 1, 0}, {NAN, 1, 0},  // nonsense from a broken tween counts as invisible
  };
  for (const Case& c : cases) {
    outer->alpha = c.outer;
    inner->alpha = c.inner;
    EXPECT_NEAR(effectiveAlpha(*leaf), c.expected, 1e-6f) << c.outer << " x " << c.inner;
  }
  // An object counts its own group as well as those above it, while the canvas above both groups
  // stays at 1.
  outer->alpha = 0.5f;
  inner->alpha = 1;
  EXPECT_NEAR(effectiveAlpha(*screen), 0.5f, 1e-6f);
  EXPECT_NEAR(effectiveAlpha(*canvasObject), 1.0f, 1e-6f);
}

TEST_F(CanvasGroupChain, InteractableAndBlockingPropagateDownNotUp) {
  outer->interactable = false;
  EXPECT_FALSE(effectivelyInteractable(*leaf));
  EXPECT_FALSE(effectivelyInteractable(*screen));
  EXPECT_TRUE(effectivelyInteractable(*canvasObject));
  EXPECT_TRUE(effectivelyBlocksRaycasts(*leaf));

  outer->interactable = true;
  // The two flags are independent: the leaf stays interactable while it stops blocking.
  inner->blocksRaycasts = false;
  EXPECT_TRUE(effectivelyInteractable(*leaf));
  EXPECT_FALSE(effectivelyBlocksRaycasts(*leaf));
  EXPECT_FALSE(effectivelyBlocksRaycasts(*mid));
  EXPECT_TRUE(effectivelyBlocksRaycasts(*screen));
}

TEST_F(CanvasGroupChain, DisabledGroupHasNoEffect) {
  // All three fields are at their most restrictive, so reading even one from the disabled group
  // fails a check below.
  outer->alpha = 0;
  outer->interactable = false;
  outer->blocksRaycasts = false;
  outer->setEnabled(false);
  EXPECT_NEAR(effectiveAlpha(*leaf), 1.0f, 1e-6f);
  EXPECT_TRUE(effectivelyInteractable(*leaf));
  EXPECT_TRUE(effectivelyBlocksRaycasts(*leaf));
}

TEST_F(CanvasGroupChain, DrawColorCombinesImageTintAndGroupAlpha) {
  Image& img = *leaf->get<Image>();
  img.color = {1, 0.5f, 0.5f, 0.8f};
  outer->alpha = 0.5f;
  glm::vec4 c = drawColor(img);
  EXPECT_NEAR(c.r, 1, 1e-6f);
  EXPECT_NEAR(c.g, 0.5f, 1e-6f);
  EXPECT_NEAR(c.a, 0.4f, 1e-6f);

  Button& b = leaf->add<Button>();
  b.normalColor = {1, 1, 1, 1};
  b.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  b.interactable = false;
  // The button tint is a further factor: red is 1 x 0.5, alpha is 0.8 x 0.5 x 0.5 = 0.2.
  c = drawColor(img);
  EXPECT_NEAR(c.r, 0.5f, 1e-6f);
  EXPECT_NEAR(c.a, 0.2f, 1e-6f);

  // A non-interactable group above disables the look as well as the behaviour.
  b.interactable = true;
  inner->interactable = false;
  EXPECT_EQ(b.tint(), b.disabledColor);
}

}  // namespace
}  // namespace eng
