/*
 * Starts tweens on single fields of canvas components and returns their typed handles. The colour,
 * fill and layout tweens, and the canvas group fade, pass the field's address to tweenField, which
 * overwrites the whole value at each step. The image and text fades go through fadeColor, because
 * there alpha is one channel of a larger value.
 */
#include "engine/tween/ui_tweens.h"

#include "engine/tween/value_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

// Touches the alpha channel alone, so red, green and blue set by other code during the fade are
// kept. A tweenColor on the same component writes alpha too. `color` must point into `owner`,
// whose lifetime bounds the use of the captured pointer.
template <class T>
TweenOf<float> fadeColor(T& owner, glm::vec4* color, float alpha, float seconds) {
  return tweenValue(
      owner, [color] { return color->a; }, [color](float a) { color->a = a; }, alpha, seconds);
}

}  // namespace

TweenOf<float> tweenFade(CanvasGroup& group, float alpha, float seconds) {
  return tweenField(group, &group.alpha, alpha, seconds);
}

TweenOf<float> tweenFade(Image& image, float alpha, float seconds) {
  return fadeColor(image, &image.color, alpha, seconds);
}

TweenOf<float> tweenFade(Text& text, float alpha, float seconds) {
  return fadeColor(text, &text.color, alpha, seconds);
}

TweenOf<glm::vec4> tweenColor(Image& image, const glm::vec4& color, float seconds) {
  return tweenField(image, &image.color, color, seconds);
}

TweenOf<glm::vec4> tweenColor(Text& text, const glm::vec4& color, float seconds) {
  return tweenField(text, &text.color, color, seconds);
}

TweenOf<float> tweenFill(Image& image, float amount, float seconds) {
  return tweenField(image, &image.fillAmount, amount, seconds);
}

TweenOf<glm::vec2> tweenAnchorPos(RectTransform& rect, const glm::vec2& to, float seconds) {
  return tweenField(rect, &rect.anchoredPosition, to, seconds);
}

TweenOf<glm::vec2> tweenSizeDelta(RectTransform& rect, const glm::vec2& to, float seconds) {
  return tweenField(rect, &rect.sizeDelta, to, seconds);
}

}  // namespace eng
