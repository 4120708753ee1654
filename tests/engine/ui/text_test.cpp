/*
 * Checks text from change tracking through decoding and measuring to the size of the object that
 * holds it. The first three tests need no world: they call Text, ApproximateTextMeasurer and
 * decodeUtf8 directly with tables of inputs and exact results. The Fitter tests build a label on
 * the fixture's canvas, where ContentSizeFitter takes the size from the UiSystem's current
 * measurer and writes it into the RectTransform. Expected sizes follow the estimate's rule of 1.0
 * font size for a wide character, 0.55 for a narrow one and 1.2 per line.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_system.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

TEST(TextRevision, GrowsOnEveryVisibleChangeAndNeverOtherwise) {
  Text t("金币", 40);
  const auto r0 = t.revision();
  EXPECT_EQ(t.revision(), r0);  // reading does not change it

  struct Step {
    const char* label;
    std::function<void(Text&)> change;
    // True when the change also has to move shapeRevision(). Colour is the one step with false,
    // since it alters the look but not the measured shape.
    bool shape;
  };
  const Step steps[] = {
      {"text", [](Text& x) { x.text = "龙晶"; }, true},
      {"size", [](Text& x) { x.fontSize = 48; }, true},
      {"colour", [](Text& x) { x.color.a = 0.5f; }, false},
      {"bold", [](Text& x) { x.bold = true; }, true},
      {"align", [](Text& x) { x.align = TextAlign::Left; }, true},
  };
  for (const Step& s : steps) {
    const auto before = t.revision();
    const auto shapeBefore = t.shapeRevision();
    s.change(t);
    EXPECT_GT(t.revision(), before) << s.label;
    // Compares two booleans, so a shape revision that grows on a mere colour change fails just
    // like one that stays put on a new size.
    EXPECT_EQ(t.shapeRevision() > shapeBefore, s.shape) << s.label;
  }
  // Writing the same value again is no change.
  const auto settled = t.revision();
  // A separate string object with equal content, so the comparison has to be by value.
  t.text = std::string("龙晶");
  t.fontSize = 48;
  EXPECT_EQ(t.revision(), settled);
  // A change and its undo between two reads cannot be seen, and need not be.
  t.text = "x";
  t.text = "龙晶";
  EXPECT_EQ(t.revision(), settled);
}

TEST(ApproximateMeasurer, WidthsByScriptAndLines) {
  const ApproximateTextMeasurer m;
  struct Case {
    std::string text;
    float size;
    glm::vec2 expected;
  };
  // In the two-line case the first line has nine wide characters and one narrow one: 9.55 * 40 =
  // 382 wide, and two lines of 48 give 96. Empty text has no height, yet trailing newlines count:
  // "a\n\n" is three lines, 36 high at size 10.
  const Case cases[] = {
      {"", 40, {0, 0}},
      {"ab", 40, {2 * 0.55f * 40, 1.2f * 40}},
      {"金币不够", 50, {4 * 50.0f, 1.2f * 50}},
      {"金币不够，本次需要:\n50",
       40,  // full-width comma is wide, ':' narrow; two lines
       {(9 * 1.0f + 0.55f) * 40, 2 * 1.2f * 40}},
      {"a\n\n", 10, {5.5f, 3 * 12.0f}},
      {"x", 0, {0, 0}},
      {"x", -5, {0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec2 got = m.measure(c.text, c.size);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.text;
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.text;
  }
}

TEST(Utf8Decode, MalformedInputNeverReadsPastItsEnd) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // Each rejected byte becomes its own U+FFFD, so a three-byte surrogate gives three. The split
  // literals keep the following 'a' out of the hex escape, which would otherwise take it as
  // another digit.
  const Case cases[] = {
      {"a金", U"a金"},
      {"\xE9\x87", U"\uFFFD\uFFFD"},            // truncated 3-byte sequence
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xFF"
       "a",
       U"\uFFFDa"},
      {"\xE9"
       "a",
       U"\uFFFDa"},  // continuation missing, 'a' survives
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (const Case& c : cases) {
    const auto got = decodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.expected);
  }
}

class Fitter : public UiFixture {};

TEST_F(Fitter, SizesToTheMeasuredTextWithPaddingUnderAnyAnchors) {
  Object& o = createUiObject(world, "Label", canvasObject);
  Text& text = o.add<Text>("刺客", 40);
  ContentSizeFitter& fit = o.add<ContentSizeFitter>();
  // Padding is the total added per axis, not per side: two wide characters at 40 give 80, plus 20
  // makes 100.
  fit.padding = {20, 10};
  fit.fit();
  const Rect r = o.get<RectTransform>()->rect();
  EXPECT_NEAR(r.size().x, 80 + 20, 1e-3f);
  EXPECT_NEAR(r.size().y, 48 + 10, 1e-3f);

  // Late in the next frame it follows a changed text.
  text.text = "刺客刺客";
  frames(1);
  EXPECT_NEAR(o.get<RectTransform>()->rect().size().x, 160 + 20, 1e-3f);

  // A stretched axis still ends up at the measured size; an unconstrained axis is kept.
  o.get<RectTransform>()->setAnchors({0, 0.5f}, {1, 0.5f});
  fit.verticalFit = ContentSizeFitter::FitMode::Unconstrained;
  o.get<RectTransform>()->sizeDelta.y = 300;
  fit.fit();
  // Four characters give 160 + 20 = 180 although the anchors now span the parent's width. Reading
  // the rect rather than sizeDelta is what makes the check independent of anchors.
  EXPECT_NEAR(o.get<RectTransform>()->rect().size().x, 180, 1e-3f);
  EXPECT_NEAR(o.get<RectTransform>()->rect().size().y, 300, 1e-3f);
}

TEST_F(Fitter, UsesTheInstalledMeasurer) {
  struct Fixed : TextMeasurer {
    glm::vec2 measure(const std::string&, float) const override { return {123, 45}; }
  };
  world.system<UiSystem>().setTextMeasurer(std::make_unique<Fixed>());
  Object& o = createUiObject(world, "Label", canvasObject);
  o.add<Text>("anything");
  o.add<ContentSizeFitter>();
  // No fit() call and no frame come first, so adding the fitter must already have sized the
  // object.
  EXPECT_NEAR(o.get<RectTransform>()->rect().size().x, 123, 1e-3f);

  world.system<UiSystem>().setTextMeasurer(nullptr);  // back to the estimate
  o.get<ContentSizeFitter>()->fit();
  // Eight narrow characters at the default size of 40 give 176, with no padding by default.
  EXPECT_NEAR(o.get<RectTransform>()->rect().size().x, 8 * 0.55f * 40, 1e-3f);
}

}  // namespace
}  // namespace eng
