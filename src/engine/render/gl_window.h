#pragma once
// A desktop window with an OpenGL 3.3 core context (SDL2). Failures come back as
// one line that names what is missing and the Debian package that provides it.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/result.h"

struct SDL_Window;

namespace eng {

struct WindowConfig {
  std::string title = "window";
  int width = 540;  // window size in screen coordinates [Limits: >= 1]
  int height = 960;
  bool resizable = true;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool vsync = true;
  // Threads Mesa's software rasteriser (llvmpipe) draws with, asked through
  // LP_NUM_THREADS only when the player has not set it and the machine has more
  // cores; 0 leaves the driver's choice (a thread per core). Each thread costs CPU
  // in every frame while a frame needs about two threads' worth of work in time.
  int softwareRasterThreads = 2;
};

class GlWindow {
 public:
  // Ok when a window system can be reached: a display is set, or SDL_VIDEODRIVER
  // names a driver explicitly (e.g. "offscreen"). Otherwise the reason says what is
  // missing.
  static Status displayAvailable();

  // Opens the window and makes its GL 3.3 core context current; fails with one line
  // when there is no display, no window or no GL 3.3. First asks for
  // config.softwareRasterThreads (see there), even when the window then fails.
  static Result<std::unique_ptr<GlWindow>> open(const WindowConfig& config);
  GlWindow() = default;  // closed; use open()
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Size in pixels of the GL framebuffer (differs from the window size on HiDPI screens).
  glm::ivec2 drawableSize() const;
  // Size in screen coordinates, the unit of pointer events.
  glm::ivec2 windowSize() const;
  // Shows the frame just drawn.
  void swap();
  // "x11", "offscreen", ...
  std::string videoDriver() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
};

}  // namespace eng
