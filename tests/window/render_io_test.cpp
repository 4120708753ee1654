// Screenshots on disk, the font, and the one-line errors of a machine that lacks
// a display, a font or a writable folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/render/gl_renderer.h"
#include "engine/render/gl_window.h"
#include "engine/render/png_file.h"
#include "engine/render/text_raster.h"
#include "support/png_write.h"
#include "support/scoped_env.h"
#include "window/window_fixture.h"

namespace {

TEST(PngFile, WritesPixelsThatReadBackTheSame) {
  eng::RgbaImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                  10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
  const std::string path = ::testing::TempDir() + "roundtrip.png";
  std::string error;
  ASSERT_TRUE(writePngFile(path, image, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 24), image.pixels);
  stbi_image_free(data);
  EXPECT_EQ(image.at(0, 1), 0x0a141eff);
  EXPECT_EQ(image.at(3, 0), 0u);
}

// A screenshot-sized picture with flat fills, gradients, edges and noise (rows pick
// different filters, and the compressed data spans several chunks) reads back exactly.
TEST(PngFile, AScreenSizedPictureReadsBackExactly) {
  eng::RgbaImage image;
  image.width = 540;
  image.height = 960;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height * 4));
  std::uint32_t noise = 12345;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
      noise = noise * 1664525u + 1013904223u;
      const int band = y / 120;
      p[0] = static_cast<std::uint8_t>(band == 0 ? 30 : band % 2 ? x : noise >> 24);
      p[1] = static_cast<std::uint8_t>(band < 4 ? y : (x / 17 + y / 13) % 2 * 200);
      p[2] = static_cast<std::uint8_t>(band == 7 ? noise >> 16 : x + y);
      p[3] = static_cast<std::uint8_t>(band == 3 ? x * 3 : 255);
    }
  }
  const std::string path = ::testing::TempDir() + "screen_sized.png";
  std::string error;
  ASSERT_TRUE(writePngFile(path, image, error)) << error;
  EXPECT_GT(std::filesystem::file_size(path), 64u * 1024u) << "noise does not compress away";
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, image.width);
  EXPECT_EQ(h, image.height);
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(std::vector<std::uint8_t>(data, data + image.pixels.size()) == image.pixels);
  stbi_image_free(data);
}

TEST(PngFile, RefusesEmptyImagesAndUnwritablePaths) {
  std::string error;
  EXPECT_FALSE(writePngFile(::testing::TempDir() + "empty.png", eng::RgbaImage{}, error));
  EXPECT_NE(error.find("empty image"), std::string::npos);
  eng::RgbaImage one;
  one.width = one.height = 1;
  one.pixels = {1, 2, 3, 255};
  error.clear();
  EXPECT_FALSE(writePngFile("/nonexistent-folder/shot.png", one, error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
  // A device is not a file of ours: it is refused and left alone (a full disk is
  // tested in tests/engine/render/png_file_test.cpp).
  if (std::filesystem::exists("/dev/full")) {
    error.clear();
    EXPECT_FALSE(writePngFile("/dev/full", one, error));
    EXPECT_NE(error.find("/dev/full\" exists and is not a plain file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

TEST(TextRasterizer, MissingFontNamesThePackage) {
  std::string error;
  EXPECT_EQ(eng::TextRasterizer::open("/no/such/font.ttc", error), nullptr);
  EXPECT_EQ(error, "missing font /no/such/font.ttc: install fonts-wqy-microhei");
}

TEST(TextRasterizer, SetsChineseFullWidthAndMeasuresLines) {
  std::string error;
  auto r = eng::TextRasterizer::open(eng::TextRasterizer::kDefaultFont, error);
  if (!r) GTEST_SKIP() << error;
  const glm::ivec2 one = r->measure("开始游戏", 48, false);
  EXPECT_NEAR(one.x, 4 * 48, 4);
  const glm::ivec2 two = r->measure("开始游戏\n继续", 48, false);
  EXPECT_EQ(two.x, one.x);
  EXPECT_EQ(two.y, 2 * one.y);
  EXPECT_EQ(r->measure("", 48, false), glm::ivec2(0));

  eng::TextBitmap glyph, missing;
  ASSERT_TRUE(r->rasterize("开", 48, false, eng::TextAlign::Center, glyph));
  ASSERT_TRUE(r->rasterize("\uE000", 48, false, eng::TextAlign::Center, missing));
  int ink = 0;
  for (auto c : glyph.coverage) ink += c > 128;
  EXPECT_GT(ink, 100);
  EXPECT_NE(glyph.coverage, missing.coverage);

  // Lines align inside the block: a short right-aligned line leaves its left empty.
  eng::TextBitmap block;
  ASSERT_TRUE(r->rasterize("开始游戏\n开", 48, false, eng::TextAlign::Right, block));
  int leftInkSecondLine = 0;
  for (int y = block.height / 2; y < block.height; ++y) {
    for (int x = 0; x < block.width / 2; ++x)
      leftInkSecondLine += block.coverage[static_cast<std::size_t>(y * block.width + x)] > 0;
  }
  EXPECT_EQ(leftInkSecondLine, 0);

  eng::FontTextMeasurer measurer(std::move(r));
  EXPECT_NEAR(measurer.measure("开始游戏", 48.0f).x, one.x, 1.0f);
  EXPECT_NEAR(measurer.measure("开始游戏", 24.0f).x, one.x / 2.0f, 3.0f);
}

// The rasterizer keeps one face and sets it to each use's size and weight: a label
// set after others of different sizes and weights comes out exactly as it does from a
// rasterizer that set nothing else first.
TEST(TextRasterizer, SizesAndWeightsInAnyOrderSetTheSameBitmaps) {
  struct Use {
    int size;
    bool bold;
  };
  const Use uses[] = {{32, false}, {48, true}, {20, false}, {48, false}, {20, true}, {32, true}};
  const std::string text = "暂停 Level 12\n继续";
  std::string error;
  auto shared = eng::TextRasterizer::open(eng::TextRasterizer::kDefaultFont, error);
  if (!shared) GTEST_SKIP() << error;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Use& u : uses) {
      SCOPED_TRACE(std::to_string(u.size) + (u.bold ? " px bold" : " px") + " pass " +
                   std::to_string(pass));
      auto fresh = eng::TextRasterizer::open(eng::TextRasterizer::kDefaultFont, error);
      ASSERT_NE(fresh, nullptr) << error;
      eng::TextBitmap a, b;
      ASSERT_TRUE(fresh->rasterize(text, u.size, u.bold, eng::TextAlign::Center, a));
      ASSERT_TRUE(shared->rasterize(text, u.size, u.bold, eng::TextAlign::Center, b));
      EXPECT_EQ(shared->measure(text, u.size, u.bold), fresh->measure(text, u.size, u.bold));
      EXPECT_EQ(b.width, a.width);
      EXPECT_EQ(b.height, a.height);
      EXPECT_TRUE(b.coverage == a.coverage);
    }
  }
  // Bold sets wider strokes than regular at one size: the weight really changes.
  eng::TextBitmap regular, bold;
  ASSERT_TRUE(shared->rasterize("继续", 48, false, eng::TextAlign::Left, regular));
  ASSERT_TRUE(shared->rasterize("继续", 48, true, eng::TextAlign::Left, bold));
  int inkRegular = 0, inkBold = 0;
  for (auto c : regular.coverage) inkRegular += c;
  for (auto c : bold.coverage) inkBold += c;
  EXPECT_GT(inkBold, inkRegular);
}

TEST(GlWindow, WithoutADisplaySaysWhatIsMissing) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  std::string why;
  EXPECT_FALSE(eng::GlWindow::displayAvailable(why));
  std::string error;
  EXPECT_EQ(eng::GlWindow::open(eng::WindowConfig{}, error), nullptr);
  EXPECT_EQ(error,
            "cannot open a window: no display: DISPLAY is not set (is an X display available? for "
            "a virtual one "
            "install xvfb)");
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The software rasteriser's thread count is asked for before the driver starts, only
// when the player has not chosen one (an empty value counts as chosen), and never to
// more than the machine's cores.
TEST(GlWindow, AsksTheSoftwareRasteriserForTwoThreadsUnlessThePlayerChose) {
  ScopedEnv display("DISPLAY", nullptr);  // the choice comes before the display is needed
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  const bool manyCores = sysconf(_SC_NPROCESSORS_ONLN) > 2;
  struct Case {
    const char* name;
    const char* set;       // LP_NUM_THREADS before opening; null: unset
    int threads;           // WindowConfig::softwareRasterThreads
    const char* expected;  // after; null: unset
  } cases[] = {
      {"unset", nullptr, 2, manyCores ? "2" : nullptr},
      {"chosen by the player", "7", 2, "7"},
      {"chosen empty", "", 2, ""},
      {"left to the driver", nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv threads("LP_NUM_THREADS", c.set);
    eng::WindowConfig config;
    config.softwareRasterThreads = c.threads;
    std::string error;
    EXPECT_EQ(eng::GlWindow::open(config, error), nullptr);
    const char* now = std::getenv("LP_NUM_THREADS");
    if (c.expected) {
      ASSERT_NE(now, nullptr);
      EXPECT_STREQ(now, c.expected);
    } else {
      EXPECT_EQ(now, nullptr);
    }
  }
}

class RendererErrors : public testwin::WindowTest {};

TEST_F(RendererErrors, MissingFontIsOneLineNamingThePackage) {
  std::string error;
  EXPECT_EQ(eng::GlRenderer::create(error, "/usr/share/fonts/none.ttc"), nullptr);
  EXPECT_EQ(error, "missing font /usr/share/fonts/none.ttc: install fonts-wqy-microhei");
}

}  // namespace
