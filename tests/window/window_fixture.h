#pragma once
// A real window with the GL renderer for pixel tests. Without a display the tests
// use SDL's offscreen driver; when no GL 3.3 context can be had they skip.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_window.h"
#include "engine/render/png_file.h"

class WindowApp;

namespace testwin {

// Without a display, SDL's offscreen driver draws the same pixels; the audio is the
// dummy driver unless the caller chose one.
void useTestDrivers();
// `n` frames of the windowed game as its loop runs them: events, one 1/60 s step, the
// draw and the swap.
void stepFrames(WindowApp& app, int n);
// The windowed game on the test drivers, from `options` made windowed at `size`;
// null (and `error`) when no window opens.
std::unique_ptr<WindowApp> openWindowed(AppOptions options, glm::ivec2 size, std::string& error);
// The game's frame as last drawn; a failed read-back fails the test.
eng::RgbaImage capture(WindowApp& app);

struct Rgb {
  int r, g, b;
};

Rgb rgbAt(const eng::RgbaImage& image, int x, int y);
// Channel distance (largest of the three) between a pixel and a colour given in 0..1.
int colorDistance(Rgb pixel, glm::vec4 color);
// Number of distinct colours in the image, sampled every `step` pixels.
int distinctColors(const eng::RgbaImage& image, int step);
// Canvas point (origin bottom-left) to image pixel (origin top-left) for a canvas of
// `reference` units fitted into the image.
glm::ivec2 canvasToImage(glm::vec2 canvas, glm::vec2 reference, const eng::RgbaImage& image);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Renders `world` once and reads the frame back.
  eng::RgbaImage renderOnce(eng::World& world);
  // Saves `image` under the test temp folder (kept for a look when a test fails).
  std::string save(const eng::RgbaImage& image, const std::string& name);

  std::unique_ptr<eng::GlWindow> window_;
  std::unique_ptr<eng::GlRenderer> renderer_;
};

}  // namespace testwin
