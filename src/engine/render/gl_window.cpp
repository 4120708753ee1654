#include "engine/render/gl_window.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/render/gl_api.h"

namespace eng {

namespace {
const char* kDisplayHint = " (is an X display available? for a virtual one install xvfb)";
const char* kGlHint = ": install libgl1-mesa-dri";

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Mesa reads LP_NUM_THREADS when the display's GL driver starts, so this comes before
// the video subsystem. A value the player set (even an empty one) is left alone.
void chooseSoftwareRasterThreads(int threads) {
  if (threads <= 0 || std::getenv("LP_NUM_THREADS")) return;
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  if (cores <= threads) return;  // the driver's own choice is no more
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}
}  // namespace

Status GlWindow::displayAvailable() {
  // A page always has its canvas.
  if (gl::kEs) return Status::Ok();
  if (envSet("SDL_VIDEODRIVER") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"))
    return Status::Ok();
  return Status::Fail("no display: DISPLAY is not set");
}

Result<std::unique_ptr<GlWindow>> GlWindow::open(const WindowConfig& config) {
  chooseSoftwareRasterThreads(config.softwareRasterThreads);
  if (Status display = displayAvailable(); !display) {
    // SDL would quietly fall back to an invisible offscreen window: refuse instead.
    return Status::Fail("cannot open a window: " + display.error() + kDisplayHint);
  }
  auto w = std::make_unique<GlWindow>();
  // An X server that just lost its last client resets and refuses connections for a
  // moment; SDL then falls back to a driver without any screen, which a player would
  // see as no window at all. So retry for up to a second before giving up.
  const bool driverChosen = envSet("SDL_VIDEODRIVER");
  for (int attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return Status::Fail(std::string("cannot open a window: ") + SDL_GetError() + kDisplayHint);
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool screenless = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    if (driverChosen || !screenless) break;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (attempt >= 19) {
      const char* display = std::getenv("DISPLAY");
      return Status::Fail(std::string("cannot open a window: the display ") +
                          (display ? display : "") + " did not answer" + kDisplayHint);
    }
    SDL_Delay(50);
  }
  w->ownsVideo_ = true;

  // OpenGL 3.3 core on the desktop; OpenGL ES 3.0 (WebGL 2) in the browser.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kEs ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gl::kEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  int width = std::max(1, config.width), height = std::max(1, config.height);
  if (config.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Without a window manager (a virtual display) nothing resizes a fullscreen window:
    // it is made at the desktop's size from the start.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      width = desktop.w;
      height = desktop.h;
    }
  }
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    const std::string sdlError = SDL_GetError();
    if (sdlError.find("GL") != std::string::npos || sdlError.find("GLX") != std::string::npos)
      return Status::Fail("needs OpenGL 3.3: " + sdlError + kGlHint);
    return Status::Fail("cannot open a window: " + sdlError + kDisplayHint);
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    return Status::Fail(std::string("needs OpenGL 3.3: no 3.3 core context (") + SDL_GetError() +
                        ")" + kGlHint);
  }
  if (gl::contextVersion() < 33) {
    const int v = gl::contextVersion();
    return Status::Fail("needs OpenGL 3.3: the driver offers " + std::to_string(v / 10) + "." +
                        std::to_string(v % 10) + kGlHint);
  }
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 GlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

std::string GlWindow::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace eng
