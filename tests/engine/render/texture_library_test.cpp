// Pictures painted by code: the painter's shapes and the library that holds them.
#include "engine/render/texture_library.h"

#include <gtest/gtest.h>

#include "engine/render/texture_paint.h"

namespace {

glm::ivec4 pixel(const eng::TextureImage& t, int x, int y) {
  const std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * t.width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(TexturePainter, ShapesCoverTheirAreaAndLeaveTheRestClear) {
  eng::TexturePainter p(64, 32);
  p.fillRoundedRect({8, 4}, {56, 28}, 6, eng::PaintFill::vertical({1, 0, 0, 1}, {0, 0, 1, 1}));
  const eng::TextureImage t = p.image();
  ASSERT_EQ(t.rgba.size(), 64u * 32u * 4u);
  EXPECT_EQ(pixel(t, 0, 0).a, 0);     // outside
  EXPECT_EQ(pixel(t, 8, 4).a, 0);     // the rounded-off corner
  EXPECT_EQ(pixel(t, 32, 5).a, 255);  // inside, near the bottom: red
  EXPECT_GT(pixel(t, 32, 5).r, 200);
  EXPECT_GT(pixel(t, 32, 27).b, 200);  // near the top: blue (rows run from the bottom)
  // A half-covered edge pixel is partly transparent, not a hard step.
  eng::TexturePainter c(16, 16);
  c.fillCircle({8, 8}, 4.5f, eng::PaintFill::solid({1, 1, 1, 1}));
  const int edge = pixel(c.image(), 12, 8).a;
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

TEST(TexturePainter, ConvexPolygonFillsInsideItsEdges) {
  eng::TexturePainter p(32, 32);
  // A diamond: inside at the centre, outside at the box's corners.
  p.fillPolygon({{16, 2}, {30, 16}, {16, 30}, {2, 16}}, eng::PaintFill::solid({0, 1, 1, 1}));
  const eng::TextureImage t = p.image();
  EXPECT_EQ(pixel(t, 16, 16).a, 255);
  EXPECT_EQ(pixel(t, 3, 3).a, 0);
  EXPECT_EQ(pixel(t, 28, 28).a, 0);
  EXPECT_EQ(pixel(t, 16, 4).a, 255);
}

TEST(TexturePainter, TransparentPixelsBorrowTheFirstColour) {
  eng::TexturePainter p(8, 8);
  p.radialGlow({4, 4}, 3, {0.2f, 0.8f, 0.4f, 1});
  // Outside the glow nothing is covered, yet the colour is the glow's, not black.
  const glm::ivec4 corner = pixel(p.image(), 7, 4);
  EXPECT_EQ(corner.a, 0);
  EXPECT_GT(corner.g, 150);
}

TEST(TextureLibrary, PaintsOnFirstUseOnceAndCountsRevisions) {
  eng::TextureLibrary lib;
  int painted = 0;
  ASSERT_TRUE(lib.addPainter("lid", [&] {
    ++painted;
    eng::TexturePainter p(4, 4);
    return p.image();
  }));
  EXPECT_EQ(painted, 0);  // nothing painted until drawn
  EXPECT_EQ(lib.revision("lid"), 1u);
  ASSERT_NE(lib.find("lid"), nullptr);
  ASSERT_NE(lib.find("lid"), nullptr);
  EXPECT_EQ(painted, 1);
  eng::TextureImage direct;
  direct.width = direct.height = 2;
  direct.rgba.assign(16, 255);
  ASSERT_TRUE(lib.add("lid", direct));
  EXPECT_EQ(lib.revision("lid"), 2u);
  EXPECT_EQ(lib.find("lid")->width, 2);
  EXPECT_EQ(lib.revision("body"), 0u);
  EXPECT_EQ(lib.find("body"), nullptr);
}

TEST(TextureLibrary, RefusesMalformedPixels) {
  eng::TextureLibrary lib;
  eng::TextureImage bad;
  bad.width = 4;
  bad.height = 4;
  bad.rgba.resize(10);
  EXPECT_FALSE(lib.add("x", bad));
  EXPECT_FALSE(lib.has("x"));
  ASSERT_TRUE(lib.addPainter("y", [bad] { return bad; }));
  EXPECT_EQ(lib.find("y"), nullptr);  // logged, drawn flat
  EXPECT_FALSE(lib.addPainter("z", {}));
}

}  // namespace
