/*
 * Supplies the shader preamble and context version for whichever target is built.
 */
#include "engine/render/gl_api.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace eng::gl {

const char* shaderHeader() {
  // GLSL requires #version first, so this must precede any defines.
  if constexpr (kEs) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

int contextVersion() {
#if defined(__EMSCRIPTEN__)
  return 33;
#else
  // Queries the driver, so a context must already be current.
  return epoxy_gl_version();
#endif
}

}  // namespace eng::gl
