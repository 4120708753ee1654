/*
 * Checks how anchors, pivot, offset and size turn into a rect in canvas units, and how that rect
 * relates to what is displayed and to window pixels. The layout rect is resolved through the chain
 * of parents up to the nearest canvas and ignores scale; the displayed rect then applies the
 * scales about each pivot. The last tests cover the half-open bounds of a rect and the fitting of
 * the canvas into a window of another shape.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

// The tolerance absorbs float rounding, and the label tells which table row or step failed.
void expectRect(const Rect& r, glm::vec2 min, glm::vec2 max, const std::string& label) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << label;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << label;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << label;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << label;
}

class RectResolution : public UiFixture {};

TEST_F(RectResolution, AnchorsPivotsAndOffsetsAgainstTheCanvas) {
  struct Case {
    const char* label;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 min, max;
  };
  // Size is the anchor span plus sizeDelta. The pivot point lies at the pivot's fraction of the
  // anchor span, moved by the position, and min is that point minus pivot x size. For the top
  // band: width 1080 - 40 = 1040, pivot x 540, so min x is 540 - 520 = 20; the top is fixed at
  // 1920, so min y is 1920 - 200 = 1720.
  const Case cases[] = {
      {"defaults: centred 100x100",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       {490, 910},
       {590, 1010}},
      {"centre anchor, offset",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, -20},
       {100, 50},
       {500, 915},
       {600, 965}},
      {"bottom-left anchor, pivot 0",
       {0, 0},
       {0, 0},
       {0, 0},
       {30, 40},
       {200, 100},
       {30, 40},
       {230, 140}},
      {"top-right anchor, pivot 1",
       {1, 1},
       {1, 1},
       {1, 1},
       {-30, -40},
       {200, 100},
       {850, 1780},
       {1050, 1880}},
      {"stretch fills", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
      {"stretch with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -200},
       {50, 100},
       {1030, 1820}},
      {"stretch shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 10}, {0, 0}, {20, 10}, {1100, 1930}},
      {"bottom strip, pivot bottom",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 50},
       {0, 300},
       {0, 50},
       {1080, 350}},
      {"top band, pivot top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {-40, 200},
       {20, 1720},
       {1060, 1920}},
      {"pivot off-centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.25f, 0.75f},
       {0, 0},
       {100, 100},
       {515, 885},
       {615, 985}},
  };
  for (const Case& c : cases) {
    // A new object for each row keeps fields of one case from leaking into the next.
    Object& o = createUiObject(world, c.label, canvasObject);
    RectTransform& rt = *o.get<RectTransform>();
    rt.setAnchors(c.anchorMin, c.anchorMax);
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.sizeDelta;
    expectRect(rt.rect(), c.min, c.max, c.label);
  }
}

TEST_F(RectResolution, ChildrenResolveAgainstTheirParentChain) {
  Object& outer = panel("Outer", {100, 200}, {500, 600});  // 400x400
  Object& inner = createUiObject(world, "Inner", &outer);
  RectTransform& innerRt = *inner.get<RectTransform>();
  innerRt.setAnchors({0.5f, 0}, {1, 0.5f});  // right-bottom quarter: 300..500, 200..400
  // With the default centred pivot a negative sizeDelta is taken off evenly, 10 on each side:
  // 300..500 becomes 310..490.
  innerRt.sizeDelta = {-20, -20};
  expectRect(innerRt.rect(), {310, 210}, {490, 390}, "inner");

  // A plain object without a RectTransform in between is transparent for layout.
  Object& plain = world.createObject("Plain", &inner);
  Object& leaf = createUiObject(world, "Leaf", &plain);
  leaf.get<RectTransform>()->stretch();
  expectRect(leaf.get<RectTransform>()->rect(), {310, 210}, {490, 390}, "leaf");

  // Moving the parent moves the subtree at once.
  outer.get<RectTransform>()->anchoredPosition += glm::vec2(10, 0);
  expectRect(leaf.get<RectTransform>()->rect(), {320, 210}, {500, 390}, "leaf after move");
}

TEST_F(RectResolution, CanvasObjectIsTheWholeLayerAndHonoursItsResolution) {
  canvasObject->get<RectTransform>()->sizeDelta = {5, 5};  // ignored on a canvas
  expectRect(canvasObject->get<RectTransform>()->rect(), {0, 0}, {1080, 1920}, "canvas");
  canvas->referenceResolution = {800, 600};
  Object& o = createUiObject(world, "Full", canvasObject);
  o.get<RectTransform>()->stretch();
  expectRect(o.get<RectTransform>()->rect(), {0, 0}, {800, 600}, "stretched child");

  // A nested canvas is a full layer of its own, whatever its parent's rect.
  Object& small = panel("Small", {10, 10}, {20, 20});
  Object& nested = createUiObject(world, "Nested", &small);
  // Its resolution is its own default of 1080x1920: neither the 10x10 parent nor the 800x600 set
  // on the outer canvas carries over.
  nested.add<Canvas>();
  Object& nestedChild = createUiObject(world, "NestedChild", &nested);
  nestedChild.get<RectTransform>()->stretch();
  expectRect(nestedChild.get<RectTransform>()->rect(), {0, 0}, {1080, 1920}, "nested layer");
}

TEST_F(RectResolution, ScaleShrinksTheDisplayedRectAboutEachPivot) {
  Object& parent = panel("Parent", {100, 100}, {300, 300});  // pivot at min corner (0,0)
  Object& child = panel("Child", {200, 200}, {300, 300}, &parent);
  // Parent-relative: child placed at parent.min + (200,200) = 300..400.
  expectRect(child.get<RectTransform>()->rect(), {300, 300}, {400, 400}, "child layout");

  parent.transform().setLocalScale({0.5f, 0.5f, 1});
  // About the parent's pivot (100,100): the child moves in and shrinks with it.
  expectRect(parent.get<RectTransform>()->displayedRect(), {100, 100}, {200, 200}, "parent");
  // Each corner moves halfway towards the parent's pivot: 100 + (300 - 100) x 0.5 = 200 and 100 +
  // (400 - 100) x 0.5 = 250.
  expectRect(child.get<RectTransform>()->displayedRect(), {200, 200}, {250, 250}, "child");
  expectRect(child.get<RectTransform>()->rect(), {300, 300}, {400, 400}, "layout unchanged");

  child.get<RectTransform>()->pivot = {0.5f, 0.5f};  // pivot moves rect: now 250..350
  // The child's own scale comes first and the parent's second: 200 becomes 100 + 100 x 0.5 = 150,
  // and 400 becomes 100 + 300 x 0.5 = 250.
  child.transform().setLocalScale({2, 2, 1});
  // Child grows about its own centre (300,300) -> 200..400, then the parent halves it.
  expectRect(child.get<RectTransform>()->displayedRect(), {150, 150}, {250, 250}, "both");

  // Zero scale folds all corners onto the parent's pivot, whatever the child's own scale is.
  parent.transform().setLocalScale({0, 0, 1});
  EXPECT_TRUE(child.get<RectTransform>()->displayedRect().empty());
}

TEST_F(RectResolution, SetSizeAndPivotPositionWorkUnderAnyAnchors) {
  Object& o = createUiObject(world, "Bar", canvasObject);
  RectTransform& rt = *o.get<RectTransform>();
  rt.setAnchors({0.1f, 0.5f}, {0.9f, 0.5f});  // horizontally stretched over 864 units
  // The size asked for is the final one, so sizeDelta has to make up the difference from the
  // anchor span: 600 - 864 = -264 across, and the full 80 upwards where the span is zero.
  rt.setSize({600, 80});
  EXPECT_NEAR(rt.rect().size().x, 600, 1e-3f);
  EXPECT_NEAR(rt.rect().size().y, 80, 1e-3f);

  // The position is in canvas units, not relative to the anchors. With a centred pivot the 600x80
  // bar reaches 300 either side of x 300 and 40 either side of y 1500.
  rt.setPivotPosition({300, 1500});
  EXPECT_NEAR(rt.pivotPosition().x, 300, 1e-3f);
  EXPECT_NEAR(rt.pivotPosition().y, 1500, 1e-3f);
  expectRect(rt.rect(), {0, 1460}, {600, 1540}, "placed");
}

TEST(RectContains, IsHalfOpenSoSharedEdgesBelongToOneRect) {
  // The two rects share the edge x = 100. Min edges are inside and max edges outside, so a point
  // on the seam hits exactly one of them.
  const Rect left{{0, 0}, {100, 100}};
  const Rect right{{100, 0}, {200, 100}};
  EXPECT_TRUE(left.contains({0, 0}));
  EXPECT_FALSE(left.contains({100, 50}));
  EXPECT_TRUE(right.contains({100, 50}));
  EXPECT_FALSE(left.contains({50, 100}));
  // With zero width no x satisfies 10 <= x < 10, even though the height is 10.
  const Rect empty{{10, 10}, {10, 20}};
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(empty.contains({10, 15}));
}

TEST(CanvasViewportMapping, LetterboxesAndFlipsY) {
  const glm::vec2 ref{1080, 1920};
  struct Case {
    glm::vec2 window;
    float scale;
    glm::vec2 offset;
  };
  // The scale is the smaller of the two window-to-canvas ratios, and the spare space is split
  // evenly. For 1920x1080 that is 1080 / 1920 = 0.5625; the canvas is then 607.5 pixels wide and
  // each bar (1920 - 607.5) / 2 = 656.25.
  const Case cases[] = {
      {{540, 960}, 0.5f, {0, 0}},             // same aspect
      {{1920, 1080}, 0.5625f, {656.25f, 0}},  // landscape: bars left and right
      {{1080, 3840}, 1.0f, {0, 960}},         // very tall: bars top and bottom
  };
  for (const Case& c : cases) {
    const CanvasViewport v = CanvasViewport::fit(ref, c.window);
    EXPECT_NEAR(v.scale, c.scale, 1e-4f);
    EXPECT_NEAR(v.offsetPixels.x, c.offset.x, 1e-3f);
    EXPECT_NEAR(v.offsetPixels.y, c.offset.y, 1e-3f);
    // The top-left pixel of the canvas is canvas (0, 1920); round trips hold.
    const glm::vec2 topLeft = v.toCanvas(c.offset, ref);
    EXPECT_NEAR(topLeft.x, 0, 1e-2f);
    EXPECT_NEAR(topLeft.y, 1920, 1e-2f);
    // Pixel y runs down while canvas y runs up. In the first case (270, 480) maps to x 135 and y
    // (1920 - 480) x 0.5 = 720.
    const glm::vec2 p = v.toPixels({270, 480}, ref);
    const glm::vec2 back = v.toCanvas(p, ref);
    EXPECT_NEAR(back.x, 270, 1e-2f);
    EXPECT_NEAR(back.y, 480, 1e-2f);
  }
  // A minimised window must not produce infinities.
  const CanvasViewport zero = CanvasViewport::fit(ref, {0, 0});
  // A plain fit would give scale 0 and divide by it here. Only finiteness is required, not a
  // particular point.
  const glm::vec2 q = zero.toCanvas({10, 10}, ref);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

}  // namespace
}  // namespace eng
