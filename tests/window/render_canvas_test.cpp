// Pixel tests of the canvas pass: button colours where the layout puts them,
// rounded corners, fills, group alpha, and Chinese labels that really show glyphs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/render/canvas_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "window/test_scene.h"
#include "window/window_fixture.h"

namespace testwin {
namespace {

const glm::vec2 kRef{1080.0f, 1920.0f};

// What a line of text put on screen: pixels near `color` inside its block, and how
// different its equal-width cells (one per glyph of a full-width line) are from
// one another. Boxes for missing glyphs come out alike; no glyphs give no pixels.
struct GlyphCheck {
  int pixels = 0;
  int minCellDifference = 0;  // pixels that differ between the two most alike cells
};

GlyphCheck checkGlyphs(const eng::RgbaImage& image, glm::ivec2 lo, glm::ivec2 hi, glm::vec4 color,
                       int cells) {
  GlyphCheck out;
  auto isInk = [&](int x, int y) { return colorDistance(rgbAt(image, x, y), color) < 60; };
  for (int y = lo.y; y < hi.y; ++y) {
    for (int x = lo.x; x < hi.x; ++x) out.pixels += isInk(x, y);
  }
  const int cellW = (hi.x - lo.x) / cells;
  out.minCellDifference = 1 << 30;
  for (int a = 0; a < cells; ++a) {
    for (int b = a + 1; b < cells; ++b) {
      int diff = 0;
      for (int y = lo.y; y < hi.y; ++y) {
        for (int x = 0; x < cellW; ++x)
          diff += isInk(lo.x + a * cellW + x, y) != isInk(lo.x + b * cellW + x, y);
      }
      out.minCellDifference = std::min(out.minCellDifference, diff);
    }
  }
  return out;
}

class CanvasPixels : public WindowTest {
 protected:
  glm::ivec2 at(glm::vec2 canvas, const eng::RgbaImage& image) {
    return canvasToImage(canvas, kRef, image);
  }
  int distanceAt(const eng::RgbaImage& image, glm::vec2 canvas, glm::vec4 color) {
    const glm::ivec2 p = at(canvas, image);
    return colorDistance(rgbAt(image, p.x, p.y), color);
  }
  // The glyph check over the label's text block, placed as the renderer places it.
  GlyphCheck checkLabel(const eng::RgbaImage& image, const TestScene& scene);
};

GlyphCheck CanvasPixels::checkLabel(const eng::RgbaImage& image, const TestScene& scene) {
  const auto& text = *scene.label->get<eng::Text>();
  const float scale = static_cast<float>(image.width) / kRef.x;
  const int px = static_cast<int>(std::lround(text.fontSize * scale));
  const glm::vec2 size =
      glm::vec2(renderer_->textRasterizer()->measure(text.text, px, text.bold)) / scale;
  const eng::Rect block =
      eng::placeText(scene.label->get<eng::RectTransform>()->rect(), size, text.align);
  return checkGlyphs(image, at({block.min.x, block.max.y}, image),
                     at({block.max.x, block.min.y}, image), text.color, 4);
}

TEST_F(CanvasPixels, ButtonShowsItsColourWhereItsRectIsAndRoundsItsCorners) {
  eng::World world;
  TestScene scene;
  buildMenuCanvas(world, scene);
  const eng::RgbaImage image = renderOnce(world);
  const eng::Rect r = scene.button->get<eng::RectTransform>()->rect();
  // Inside, clear of the label.
  EXPECT_LE(distanceAt(image, {r.min.x + 50, r.center().y}, scene.buttonColor), 2);
  EXPECT_LE(distanceAt(image, {r.max.x - 50, r.min.y + 50}, scene.buttonColor), 2);
  // Just outside each side.
  EXPECT_GT(distanceAt(image, {r.min.x - 8, r.center().y}, scene.buttonColor), 100);
  EXPECT_GT(distanceAt(image, {r.center().x, r.max.y + 8}, scene.buttonColor), 100);
  // The very corner is cut by the radius.
  EXPECT_GT(distanceAt(image, {r.min.x + 3, r.max.y - 3}, scene.buttonColor), 100);
}

TEST_F(CanvasPixels, ChineseLabelProducesDistinctGlyphs) {
  eng::World world;
  TestScene scene;
  buildMenuCanvas(world, scene);
  const eng::RgbaImage image = renderOnce(world);
  save(image, "menu_label.png");
  const GlyphCheck g = checkLabel(image, scene);
  // At 36 px per glyph, a CJK glyph inks well over 60 pixels.
  EXPECT_GT(g.pixels, 4 * 60);
  EXPECT_GT(g.minCellDifference, 40) << "two glyph cells look alike: boxes instead of glyphs?";
}

TEST_F(CanvasPixels, GlyphCheckRejectsCharactersTheFontLacks) {
  // Private-use code points have no glyph: whatever the font draws for them (boxes
  // or nothing) must not pass the check the Chinese label passes.
  eng::World world;
  TestScene scene;
  buildMenuCanvas(world, scene);
  scene.label->get<eng::Text>()->text = "\uE000\uE001\uE002\uE003";
  const eng::RgbaImage image = renderOnce(world);
  save(image, "missing_glyphs.png");
  const GlyphCheck g = checkLabel(image, scene);
  EXPECT_FALSE(g.pixels > 4 * 60 && g.minCellDifference > 40)
      << g.pixels << " " << g.minCellDifference;
}

struct FillCase {
  const char* name;
  eng::FillMethod method;
  int origin;
  glm::vec2 fullAt;   // fraction of the rect that must be filled
  glm::vec2 emptyAt;  // fraction that must be empty
};

const FillCase kFillCases[] = {
    {"horizontal_from_left", eng::FillMethod::Horizontal, 0, {0.2f, 0.5f}, {0.8f, 0.5f}},
    {"horizontal_from_right", eng::FillMethod::Horizontal, 1, {0.8f, 0.5f}, {0.2f, 0.5f}},
    {"vertical_from_bottom", eng::FillMethod::Vertical, 0, {0.5f, 0.2f}, {0.5f, 0.8f}},
    {"vertical_from_top", eng::FillMethod::Vertical, 1, {0.5f, 0.8f}, {0.5f, 0.2f}},
    // Clockwise from the bottom: the left half fills first.
    {"radial_from_bottom", eng::FillMethod::Radial360, 0, {0.2f, 0.5f}, {0.8f, 0.5f}},
    // Clockwise from the top: the right half fills first.
    {"radial_from_top", eng::FillMethod::Radial360, 1, {0.8f, 0.5f}, {0.2f, 0.5f}},
};

class FillPixels : public CanvasPixels, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillPixels, HalfFillCoversTheRightHalf) {
  const FillCase& c = GetParam();
  eng::World world;
  eng::Object& canvas = world.createObject("Canvas");
  canvas.add<eng::Canvas>();
  eng::Object& bar = eng::createUiObject(world, "Bar", &canvas);
  bar.get<eng::RectTransform>()->sizeDelta = {600, 600};
  auto& img = bar.add<eng::Image>();
  img.color = {0.2f, 0.8f, 0.3f, 1.0f};
  img.fillMethod = c.method;
  img.fillOrigin = c.origin;
  img.fillAmount = 0.5f;
  const eng::RgbaImage image = renderOnce(world);
  const eng::Rect r = bar.get<eng::RectTransform>()->rect();
  EXPECT_LE(distanceAt(image, r.min + c.fullAt * r.size(), img.color), 2);
  EXPECT_GT(distanceAt(image, r.min + c.emptyAt * r.size(), img.color), 100);

  // Nothing at 0, everything at 1.
  img.fillAmount = 0.0f;
  const eng::RgbaImage none = renderOnce(world);
  EXPECT_GT(distanceAt(none, r.min + c.fullAt * r.size(), img.color), 100);
  img.fillAmount = 1.0f;
  const eng::RgbaImage all = renderOnce(world);
  EXPECT_LE(distanceAt(all, r.min + c.emptyAt * r.size(), img.color), 2);
}

INSTANTIATE_TEST_SUITE_P(Methods, FillPixels, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasPixels, GroupAlphaBlendsOverWhatIsBelow) {
  eng::World world;
  eng::Object& canvas = world.createObject("Canvas");
  canvas.add<eng::Canvas>();
  eng::Object& back = eng::createUiObject(world, "Back", &canvas);
  back.get<eng::RectTransform>()->stretch();
  back.add<eng::Image>().color = {0, 0, 0, 1};
  eng::Object& panel = eng::createUiObject(world, "Panel", &canvas);
  panel.get<eng::RectTransform>()->sizeDelta = {400, 400};
  panel.add<eng::Image>().color = {1, 1, 1, 1};
  auto& group = panel.add<eng::CanvasGroup>();
  group.alpha = 0.5f;
  const eng::RgbaImage image = renderOnce(world);
  EXPECT_LE(distanceAt(image, {540, 960}, {0.5f, 0.5f, 0.5f, 1}), 3);
  group.alpha = 0.0f;
  const eng::RgbaImage hidden = renderOnce(world);
  EXPECT_LE(distanceAt(hidden, {540, 960}, {0, 0, 0, 1}), 1);
}

TEST_F(CanvasPixels, LaterLayersDrawOnTop) {
  eng::World world;
  eng::Object& low = world.createObject("Low");
  low.add<eng::Canvas>().sortOrder = 0;
  eng::Object& high = world.createObject("High");
  high.add<eng::Canvas>().sortOrder = 10;
  // Created first but sorted above.
  eng::Object& popup = eng::createUiObject(world, "Popup", &high);
  popup.get<eng::RectTransform>()->sizeDelta = {300, 300};
  popup.add<eng::Image>().color = {0.9f, 0.1f, 0.1f, 1};
  eng::Object& screen = eng::createUiObject(world, "Screen", &low);
  screen.get<eng::RectTransform>()->stretch();
  screen.add<eng::Image>().color = {0.1f, 0.1f, 0.9f, 1};
  const eng::RgbaImage image = renderOnce(world);
  EXPECT_LE(distanceAt(image, {540, 960}, {0.9f, 0.1f, 0.1f, 1}), 2);
  EXPECT_LE(distanceAt(image, {100, 100}, {0.1f, 0.1f, 0.9f, 1}), 2);
}

// An opaque image over the whole screen hides the stage and the items below it, so
// they are not drawn; what shows is the same as when they were. A cover that lets
// anything through (a little transparency, a rounded corner, a screen it does not
// fill) keeps the stage drawn.
TEST_F(CanvasPixels, AnOpaqueFullScreenImageHidesTheStageWithoutChangingThePicture) {
  eng::World world;
  TestScene scene;
  buildStage(world, scene);
  eng::Object& canvas = world.createObject("Canvas");
  canvas.add<eng::Canvas>();
  eng::Object& under = eng::createUiObject(world, "Under", &canvas);
  under.get<eng::RectTransform>()->sizeDelta = {300, 300};
  under.add<eng::Image>().color = {0.9f, 0.1f, 0.1f, 1};
  eng::Object& cover = eng::createUiObject(world, "Cover", &canvas);
  cover.get<eng::RectTransform>()->stretch();
  eng::Image& coverImage = cover.add<eng::Image>();
  coverImage.color = {0.2f, 0.3f, 0.4f, 1};
  eng::Object& top = eng::createUiObject(world, "Top", &canvas);
  top.get<eng::RectTransform>()->sizeDelta = {200, 200};
  top.add<eng::Image>().color = {0.1f, 0.9f, 0.1f, 1};

  const eng::RgbaImage hidden = renderOnce(world);
  EXPECT_EQ(renderer_->stats().scenesHidden, 1);
  EXPECT_EQ(renderer_->stats().opaqueMeshes, 0) << "the stage was drawn under the cover";
  EXPECT_EQ(renderer_->stats().canvasItems, 2) << "the cover and the image on top";
  EXPECT_LE(distanceAt(hidden, {540, 960}, {0.1f, 0.9f, 0.1f, 1}), 1);
  EXPECT_LE(distanceAt(hidden, {100, 100}, {0.2f, 0.3f, 0.4f, 1}), 1);
  EXPECT_LE(distanceAt(hidden, {980, 1800}, {0.2f, 0.3f, 0.4f, 1}), 1);

  struct Leak {
    const char* name;
    void (*apply)(eng::Object& cover);
  } leaks[] = {
      {"translucent", [](eng::Object& c) { c.get<eng::Image>()->color.a = 0.99f; }},
      {"rounded", [](eng::Object& c) { c.get<eng::Image>()->cornerRadius = 20.0f; }},
      {"short of the edge",
       [](eng::Object& c) {
         auto* rt = c.get<eng::RectTransform>();
         rt->sizeDelta = {0, -8};  // 4 units short at the top and the bottom
       }},
  };
  for (const Leak& leak : leaks) {
    SCOPED_TRACE(leak.name);
    cover.get<eng::RectTransform>()->stretch();
    coverImage.color.a = 1.0f;
    coverImage.cornerRadius = 0.0f;
    leak.apply(cover);
    renderOnce(world);
    EXPECT_EQ(renderer_->stats().scenesHidden, 0);
    EXPECT_GT(renderer_->stats().opaqueMeshes, 0);
    EXPECT_EQ(renderer_->stats().canvasItems, 3);
  }
}

// An image wholly outside its layer (a wipe waiting off screen) is not drawn; one that
// reaches in shows its part.
TEST_F(CanvasPixels, AnImageWhollyOutsideItsLayerIsNotDrawn) {
  eng::World world;
  eng::Object& canvas = world.createObject("Canvas");
  canvas.add<eng::Canvas>();
  const glm::vec4 red(0.9f, 0.1f, 0.1f, 1), green(0.1f, 0.9f, 0.1f, 1);
  struct Placed {
    const char* name;
    float x;  // centre, canvas units from the layer's middle
    glm::vec4 color;
  } placed[] = {{"Away", -800, red}, {"Edge", -700, green}};  // x -460..-60 and -360..40
  for (const Placed& p : placed) {
    eng::Object& o = eng::createUiObject(world, p.name, &canvas);
    o.get<eng::RectTransform>()->sizeDelta = {400, 400};
    o.get<eng::RectTransform>()->anchoredPosition = {p.x, 0};
    o.add<eng::Image>().color = p.color;
  }
  const eng::RgbaImage image = renderOnce(world);
  EXPECT_EQ(renderer_->stats().canvasItems, 1) << "only the image that reaches in";
  EXPECT_LE(distanceAt(image, {20, 960}, green), 2);
  EXPECT_LE(distanceAt(image, {100, 960}, {0.1f, 0.1f, 0.12f, 1}), 2);
}

// A big square-cornered image is drawn as a plain inside and soft rims; every pixel
// must come out as one soft-edged quad draws it. The image's left and bottom edges
// fall a quarter of a pixel into a column and a row, which show three quarters of
// it; its right and top edges three quarters into the last column and row, which
// are left out (their centres are outside).
TEST_F(CanvasPixels, ABigImageSoftensEdgesOffThePixelGridAndFillsItsInside) {
  const glm::vec4 back(0.1f, 0.1f, 0.12f, 1);  // the clear colour without a camera
  struct Case {
    const char* name;
    glm::vec4 color;
    bool textured;
  } cases[] = {{"opaque", {0.9f, 0.5f, 0.1f, 1.0f}, false},
               {"translucent", {0.9f, 0.5f, 0.1f, 0.5f}, false},
               {"textured", {0.9f, 0.5f, 0.1f, 1.0f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::World world;
    eng::Object& canvas = world.createObject("Canvas");
    canvas.add<eng::Canvas>();
    eng::Object& panel = eng::createUiObject(world, "Panel", &canvas);
    // 400 units = 200 pixels at 540 x 960; half a unit is a quarter of a pixel. The
    // rect runs from 170.25 to 370.25 pixels across and 380.25 to 580.25 up.
    panel.get<eng::RectTransform>()->sizeDelta = {400, 400};
    panel.get<eng::RectTransform>()->anchoredPosition = {0.5f, 0.5f};
    eng::Image& image = panel.add<eng::Image>();
    image.color = c.color;
    // "checker" is white in its first 64 x 64 texels; these coordinates stay inside them.
    if (c.textured) {
      image.sprite = "checker";
      image.uvOffset = {0.05f, 0.05f};
      image.uvScale = {0.3f, 0.3f};
    }
    const eng::RgbaImage shot = renderOnce(world);
    ASSERT_EQ(shot.width, 540);
    EXPECT_EQ(renderer_->stats().canvasItems, 1);
    const float a = c.color.a;
    const glm::vec4 inside = back * (1 - a) + c.color * a;
    const glm::vec4 rim = back * (1 - 0.75f * a) + c.color * 0.75f * a;
    const int row = 959 - 480;  // image rows run from the top
    const int col = 270;
    EXPECT_LE(colorDistance(rgbAt(shot, 169, row), back), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, 170, row), rim), 2) << "left rim";
    EXPECT_LE(colorDistance(rgbAt(shot, 171, row), inside), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, 270, row), inside), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, 369, row), inside), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, 370, row), back), 1) << "past the right edge";
    EXPECT_LE(colorDistance(rgbAt(shot, col, 959 - 379), back), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, col, 959 - 380), rim), 2) << "bottom rim";
    EXPECT_LE(colorDistance(rgbAt(shot, col, 959 - 381), inside), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, col, 959 - 579), inside), 1);
    EXPECT_LE(colorDistance(rgbAt(shot, col, 959 - 580), back), 1) << "past the top edge";
  }
}

TEST_F(CanvasPixels, LabelsAreSetOnceAndReusedUntilTheirShapeChanges) {
  eng::World world;
  TestScene scene;
  buildMenuCanvas(world, scene);
  auto& text = *scene.label->get<eng::Text>();
  renderer_->render(world, window_->drawableSize());
  EXPECT_EQ(renderer_->stats().textsRasterized, 1);
  renderer_->render(world, window_->drawableSize());
  EXPECT_EQ(renderer_->stats().textsRasterized, 0) << "unchanged text was set again";
  text.color = {1, 0, 0, 1};
  renderer_->render(world, window_->drawableSize());
  EXPECT_EQ(renderer_->stats().textsRasterized, 0) << "a colour change needs no new raster";
  text.text = "继续";
  renderer_->render(world, window_->drawableSize());
  EXPECT_EQ(renderer_->stats().textsRasterized, 1);
  EXPECT_EQ(renderer_->stats().textsCached, 2);
  // The old raster goes once it has not been drawn for a while.
  for (std::uint64_t i = 0; i <= eng::GlRenderer::kTextKeepFrames; ++i) {
    renderer_->render(world, window_->drawableSize());
  }
  EXPECT_EQ(renderer_->stats().textsCached, 1);
  window_->swap();
}

TEST_F(CanvasPixels, LabelsBeyondTheAtlasStillShowAndTheAtlasStartsOverWhenItCan) {
  eng::World world;
  eng::Object& canvas = world.createObject("Canvas");
  canvas.add<eng::Canvas>();
  // Forty big distinct labels: far more than one atlas holds at once.
  const glm::vec4 red(1, 0, 0, 1);
  std::vector<eng::Object*> labels;
  for (int i = 0; i < 40; ++i) {
    eng::Object& o = eng::createUiObject(world, "Big", &canvas);
    o.get<eng::RectTransform>()->sizeDelta = {1000, 500};
    o.add<eng::Text>("开始游戏" + std::to_string(i), 400.0f).color =
        i == 39 ? red : glm::vec4(0, 0, 0, 0.01f);
    labels.push_back(&o);
  }
  auto redInk = [&](const eng::RgbaImage& image) {
    int n = 0;
    for (int y = 0; y < image.height; y += 2) {
      for (int x = 0; x < image.width; x += 2) n += colorDistance(rgbAt(image, x, y), red) < 40;
    }
    return n;
  };
  const eng::RgbaImage first = renderOnce(world);
  EXPECT_EQ(renderer_->stats().textsRasterized, 40);
  EXPECT_GT(redInk(first), 500) << "the label that did not fit the atlas is missing";
  // They overflow the first, small atlas: it grows once, and they are set again in it.
  EXPECT_EQ(renderer_->stats().atlasResets, 1);
  const eng::RgbaImage grown = renderOnce(world);
  EXPECT_EQ(renderer_->stats().textsRasterized, 40);
  EXPECT_EQ(renderer_->stats().atlasResets, 0) << "the largest atlas does not grow";
  EXPECT_GT(redInk(grown), 500);
  // All forty are still in use: no starting over, nothing set again.
  const eng::RgbaImage second = renderOnce(world);
  EXPECT_EQ(renderer_->stats().textsRasterized, 0);
  EXPECT_EQ(renderer_->stats().atlasResets, 0);
  EXPECT_GT(redInk(second), 500);
  // With most of them gone the atlas starts over, and the rest come back set again.
  for (int i = 0; i < 36; ++i) labels[static_cast<std::size_t>(i)]->setActive(false);
  renderOnce(world);
  EXPECT_EQ(renderer_->stats().atlasResets, 1);
  const eng::RgbaImage after = renderOnce(world);
  EXPECT_EQ(renderer_->stats().textsRasterized, 4);
  EXPECT_GT(redInk(after), 500);
  const eng::RgbaImage steady = renderOnce(world);
  EXPECT_EQ(renderer_->stats().textsRasterized, 0);
  EXPECT_EQ(redInk(steady), redInk(after));
}

}  // namespace
}  // namespace testwin
