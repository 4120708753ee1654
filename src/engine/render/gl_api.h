#pragma once
// What tells the renderer's two OpenGL targets apart. The desktop reaches OpenGL 3.3
// core through libepoxy; the browser build (Emscripten) reaches WebGL 2, which is
// OpenGL ES 3.0, through its own GLES 3 headers. The renderer uses only what both
// offer; its .cpp files include the one header of their target (see gl_api.cpp).
namespace eng::gl {

// True in the browser build (OpenGL ES 3.0 / WebGL 2).
#if defined(__EMSCRIPTEN__)
inline constexpr bool kEs = true;
#else
inline constexpr bool kEs = false;
#endif

// The first lines of every shader: GLSL 3.30 core on the desktop, GLSL ES 3.00 with
// full float precision (which the desktop has anyway) in the browser.
const char* shaderHeader();

// The current context's version as major * 10 + minor (33 for 3.3); in the browser,
// where SDL makes the WebGL 2 context or fails, 33: what the renderer's features need.
int contextVersion();

}  // namespace eng::gl
