/*
 * Helpers for pixel tests, in two groups. The free functions open the whole game in a window, step
 * it and capture its frame, while the fixture drives a bare window and renderer for a world the
 * test supplies. Both produce an RgbaImage, which the colour and coordinate helpers then inspect.
 */
#include "window/window_fixture.h"

#include <cstdlib>
#include <set>

#include "app/window_app.h"
#include "support/png_write.h"

namespace testwin {

Rgb rgbAt(const eng::RgbaImage& image, int x, int y) {
  // Red sits in the top byte and alpha, dropped here, in the lowest: 0xFF8000FF gives 255, 128, 0.
  const std::uint32_t p = image.at(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255),
          static_cast<int>((p >> 8) & 255)};
}

int colorDistance(Rgb p, glm::vec4 c) {
  // Adding 0.5 makes the truncating cast round to nearest, so 0.5 becomes 128.
  const int r = static_cast<int>(c.r * 255.0f + 0.5f);
  const int g = static_cast<int>(c.g * 255.0f + 0.5f);
  const int b = static_cast<int>(c.b * 255.0f + 0.5f);
  return std::max({std::abs(p.r - r), std::abs(p.g - g), std::abs(p.b - b)});
}

int distinctColors(const eng::RgbaImage& image, int step) {
  std::set<std::uint32_t> seen;
  // `step` must be at least 1, as zero would never advance.
  for (int y = 0; y < image.height; y += step) {
    for (int x = 0; x < image.width; x += step) seen.insert(image.at(x, y));
  }
  return static_cast<int>(seen.size());
}

glm::ivec2 canvasToImage(glm::vec2 canvas, glm::vec2 reference, const eng::RgbaImage& image) {
  // The smaller ratio fits the whole canvas, centred between bars. A 100x100 reference in a
  // 400x200 image gives s = 2 and offset (100, 0), so canvas (10, 90) lands on pixel (120, 20).
  const float s = std::min(image.width / reference.x, image.height / reference.y);
  const glm::vec2 offset = (glm::vec2(image.width, image.height) - reference * s) * 0.5f;
  return {static_cast<int>(offset.x + canvas.x * s),
          static_cast<int>(offset.y + (reference.y - canvas.y) * s)};
}

void useTestDrivers() {
  std::string why;
  // Flag 1 replaces a video driver already set; the 0 below keeps an existing audio choice.
  if (!eng::GlWindow::displayAvailable(why)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void stepFrames(WindowApp& app, int n) {
  for (int i = 0; i < n; ++i) {
    app.pumpEvents();
    app.frame(1.0f / 60.0f);
    app.present();
  }
}

std::unique_ptr<WindowApp> openWindowed(AppOptions options, glm::ivec2 size, std::string& error) {
  useTestDrivers();
  options.headless = false;
  options.windowWidth = size.x;
  options.windowHeight = size.y;
  return WindowApp::open(options, error);
}

eng::RgbaImage capture(WindowApp& app) {
  eng::RgbaImage image;
  EXPECT_TRUE(app.capture(image));
  return image;
}

void WindowTest::SetUp() {
  std::string why;
  if (!eng::GlWindow::displayAvailable(why)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  eng::WindowConfig config;
  config.title = "window test";
  config.vsync = false;
  window_ = eng::GlWindow::open(config, error);
  // After a skip both pointers stay null, which the resets in TearDown accept.
  if (!window_) GTEST_SKIP() << "no window: " << error;
  renderer_ = eng::GlRenderer::create(error);
  ASSERT_TRUE(renderer_) << error;
}

void WindowTest::TearDown() {
  renderer_.reset();
  window_.reset();
}

eng::RgbaImage WindowTest::renderOnce(eng::World& world) {
  eng::RgbaImage image;
  renderer_->render(world, window_->drawableSize());
  // Read before the swap, which leaves the back buffer undefined.
  EXPECT_TRUE(renderer_->readPixels(image));
  window_->swap();
  return image;
}

std::string WindowTest::save(const eng::RgbaImage& image, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  std::string error;
  EXPECT_TRUE(writePngFile(path, image, error)) << error;
  return path;
}

}  // namespace testwin
