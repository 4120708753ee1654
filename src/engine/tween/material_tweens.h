#pragma once
// Tweens of a mesh renderer's material. They belong to the renderer and end silently
// with it.
#include <glm/glm.hpp>

#include "engine/tween/tween.h"

namespace eng {

class MeshRenderer;

// Whole RGBA colour of the material (0..1 per channel).
TweenOf<glm::vec4> tweenColor(MeshRenderer& renderer, const glm::vec4& color, float seconds);
// Alpha of the material colour only; it shows only on a transparent material.
TweenOf<float> tweenFade(MeshRenderer& renderer, float alpha, float seconds);

}  // namespace eng
