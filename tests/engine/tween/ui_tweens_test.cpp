// Canvas and material tweens write the field they name, and only that.
#include "engine/tween/ui_tweens.h"

#include <functional>

#include "engine/render/mesh_renderer.h"
#include "engine/tween/material_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tween_fixture.h"

namespace eng {
namespace {

using tween_test::TweenWorld;

// Runs each canvas and material tween on real components and checks that it changes its own field,
// reaches the target exactly and leaves neighbouring fields alone. A table gives every case a
// function that starts the tween and one that packs the watched fields into a vec4, so one loop
// can serve fields of different types. All cases share the fixture's components, which is why the
// loop puts the defaults back after each one. A second test follows a fill tween until its image
// is destroyed.
class UiTweens : public TweenWorld {
 public:  // the case table reaches the targets
  Object& ui = createUiObject(world, "Panel", nullptr);
  // Members are initialised in the order they are declared, after the base class has made the
  // world, so `ui` must stay above everything that is built from it.
  CanvasGroup& group = ui.add<CanvasGroup>();
  Image& image = ui.add<Image>();
  Text& text = ui.add<Text>("100%");
  // Dereferenced during construction, so the object must already have its RectTransform at this
  // point.
  RectTransform& rect = *ui.get<RectTransform>();
  MeshRenderer& mesh = world.createObject("Door").add<MeshRenderer>();
};

// Both functions take the fixture as an argument, so the lambdas in the table need no captures.
struct UiCase {
  const char* name;
  // Starts the tween (0.5 s) and returns it.
  std::function<Tween(UiTweens&)> start;
  // The tweened field and the fields that must not change, as one vector.
  std::function<glm::vec4(UiTweens&)> read;
  // Must differ from the defaults, or the halfway checks fail. The parts that are not tweened hold
  // their default, so a stray write to them is caught: the image fade expects 1, 1, 1 next to its
  // alpha of 0.25.
  glm::vec4 expected;
};

TEST_F(UiTweens, EachTweenWritesItsFieldAndEndsOnTheTarget) {
  const glm::vec4 white{1.0f};
  const UiCase cases[] = {
      {"group fade",
       [](UiTweens& f) { return tweenFade(f.group, 0.0f, 0.5f); },
       [](UiTweens& f) { return glm::vec4(f.group.alpha, 0, 0, 0); },
       {0.0f, 0, 0, 0}},
      {"image fade",
       [](UiTweens& f) { return tweenFade(f.image, 0.25f, 0.5f); },
       [](UiTweens& f) { return f.image.color; },
       {1.0f, 1.0f, 1.0f, 0.25f}},
      {"text fade",
       [](UiTweens& f) { return tweenFade(f.text, 0.5f, 0.5f); },
       [](UiTweens& f) { return f.text.color; },
       {0.0f, 0.0f, 0.0f, 0.5f}},
      {"image colour",
       [](UiTweens& f) {
         return tweenColor(f.image, {1.0f, 0.92f, 0.016f, 1.0f}, 0.5f).ease(Ease::OutBounce);
       },
       [](UiTweens& f) { return f.image.color; },
       {1.0f, 0.92f, 0.016f, 1.0f}},
      {"text colour",
       [](UiTweens& f) {
         return tweenColor(f.text, {1.0f, 1.0f, 1.0f, 1.0f}, 0.5f).ease(Ease::InOutBounce);
       },
       [](UiTweens& f) { return f.text.color; }, white},
      {"fill",
       [](UiTweens& f) { return tweenFill(f.image, 0.35f, 0.5f); },
       [](UiTweens& f) { return glm::vec4(f.image.fillAmount, 0, 0, 0); },
       {0.35f, 0, 0, 0}},
      {"anchored position",
       [](UiTweens& f) {
         return tweenAnchorPos(f.rect, {-150.0f, 0.0f}, 0.5f);
       },
       [](UiTweens& f) { return glm::vec4(f.rect.anchoredPosition, f.rect.sizeDelta); },
       {-150.0f, 0.0f, 100.0f, 100.0f}},
      {"size delta",
       [](UiTweens& f) {
         return tweenSizeDelta(f.rect, {900.0f, 400.0f}, 0.5f);
       },
       [](UiTweens& f) { return glm::vec4(f.rect.sizeDelta, f.rect.anchoredPosition); },
       {900.0f, 400.0f, 0.0f, 0.0f}},
      {"material colour",
       [](UiTweens& f) {
         return tweenColor(f.mesh, {0.2f, 0.4f, 0.6f, 1.0f}, 0.5f);
       },
       [](UiTweens& f) { return f.mesh.material.color; },
       {0.2f, 0.4f, 0.6f, 1.0f}},
      {"material fade",
       [](UiTweens& f) { return tweenFade(f.mesh, 0.0f, 0.5f); },
       [](UiTweens& f) { return f.mesh.material.color; },
       {1.0f, 1.0f, 1.0f, 0.0f}},
  };
  for (const UiCase& c : cases) {
    // Every case starts from the fields' defaults (reset at the end of the loop).
    UiTweens& f = *this;
    const glm::vec4 before = c.read(f);
    Tween t = c.start(f);
    // Half of the 30 frames. An ease used in the table must be neither at its start nor at its end
    // here, which holds for the two bounce eases.
    step(15);
    const glm::vec4 mid = c.read(f);
    EXPECT_NE(mid, before) << c.name << ": nothing moved halfway";
    EXPECT_NE(mid, c.expected) << c.name << ": arrived halfway";
    step(15);
    EXPECT_TRUE(t.finished()) << c.name;
    EXPECT_EQ(c.read(f), c.expected) << c.name;
    // Put the fields back for the next case.
    group.alpha = 1.0f;
    image.color = white;
    image.fillAmount = 1.0f;
    // Text starts out black, unlike the image and the material. The text fade relies on this, as
    // it expects 0, 0, 0 beside its alpha.
    text.color = {0.0f, 0.0f, 0.0f, 1.0f};
    rect.anchoredPosition = glm::vec2(0.0f);
    rect.sizeDelta = glm::vec2(100.0f);
    mesh.material.color = white;
  }
}

TEST_F(UiTweens, FillTweenReportsEachValueAndDiesWithItsImage) {
  // A loading bar: the label follows the fill through onUpdate until the image goes.
  image.fillAmount = 0.0f;
  // No fill from 0 to 1 can give -1, so the value also shows whether the callback ran.
  float shown = -1.0f;
  int updates = 0;
  auto fill = tweenFill(image, 1.0f, 2.0f).onUpdate([&](const float& v) {
    shown = v * 100.0f;
    ++updates;
  });
  step(30);
  // The callback must get the very value written to the field in that step, not the one from the
  // step before.
  EXPECT_FLOAT_EQ(shown, image.fillAmount * 100.0f);
  // Takes away the component and leaves its object. The fixture's `image` reference dangles once
  // it is gone, so nothing below reads it.
  world.destroy(image);
  step(120);
  // A quarter of the 120 frames had run. The 120 steps after the destruction would have covered
  // the other 90, so a count of 30 means no further callback.
  EXPECT_EQ(updates, 30);
  EXPECT_TRUE(fill.finished());
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(0.0f)) << "the rest of the object is untouched";
}

}  // namespace
}  // namespace eng
