#pragma once
// Tweens of canvas elements: fades, colours, fills and layout positions. Each belongs
// to the component it writes and ends silently with it.
#include <glm/glm.hpp>

#include "engine/tween/tween.h"

namespace eng {

class CanvasGroup;
class Image;
class Text;
class RectTransform;

// Alpha of a canvas group (0..1; the whole subtree fades with it).
TweenOf<float> tweenFade(CanvasGroup& group, float alpha, float seconds);
// Alpha of an image's or a label's colour; red, green and blue are left alone.
TweenOf<float> tweenFade(Image& image, float alpha, float seconds);
TweenOf<float> tweenFade(Text& text, float alpha, float seconds);

// Whole RGBA colour (0..1 per channel).
TweenOf<glm::vec4> tweenColor(Image& image, const glm::vec4& color, float seconds);
TweenOf<glm::vec4> tweenColor(Text& text, const glm::vec4& color, float seconds);

// Fill amount of a filled image (0..1; the image clamps what it draws).
TweenOf<float> tweenFill(Image& image, float amount, float seconds);

// Anchored position in canvas units (the pivot's offset from its anchors).
TweenOf<glm::vec2> tweenAnchorPos(RectTransform& rect, const glm::vec2& to, float seconds);
// Size delta in canvas units (the rect's size when its anchors coincide).
TweenOf<glm::vec2> tweenSizeDelta(RectTransform& rect, const glm::vec2& to, float seconds);

}  // namespace eng
