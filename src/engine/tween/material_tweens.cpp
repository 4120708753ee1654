/*
 * Builds colour and alpha tweens that write straight into a renderer's material, with the renderer
 * as the tween's target.
 */
#include "engine/tween/material_tweens.h"

#include "engine/render/mesh_renderer.h"
#include "engine/tween/value_tweens.h"

namespace eng {

TweenOf<glm::vec4> tweenColor(MeshRenderer& renderer, const glm::vec4& color, float seconds) {
  return tweenField(renderer, &renderer.material.color, color, seconds);
}

TweenOf<float> tweenFade(MeshRenderer& renderer, float alpha, float seconds) {
  glm::vec4* color = &renderer.material.color;
  // Writing only the alpha leaves red, green and blue free for other code to change meanwhile.
  return tweenValue(
      renderer, [color] { return color->a; }, [color](float a) { color->a = a; }, alpha, seconds);
}

}  // namespace eng
