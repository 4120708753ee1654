#pragma once
// Tweens of any value: the caller says how to read and write it, and which object or
// component it belongs to. The tween ends silently when that owner is destroyed, so
// the getter and setter may hold plain pointers into it.
//
//   eng::tweenValue(image, [&image] { return image.fillAmount; },
//                   [&image](float v) { image.fillAmount = v; }, 1.0f, 3.0f);
//
// Values are float, glm::vec2, glm::vec3 or glm::vec4 (colours as RGBA), interpolated
// per component along the ease.
#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace eng {

template <class V>
concept TweenableValue = std::same_as<V, float> || std::same_as<V, glm::vec2> ||
    std::same_as<V, glm::vec3> || std::same_as<V, glm::vec4>;

template <class T>
concept TweenOwner = std::derived_from<T, Object> || std::derived_from<T, Component>;

// Tweens the value read by `get` to `to` over `seconds` of game time, writing each step
// through `set`. `owner` is the object or component the value lives in.
template <TweenableValue V, TweenOwner T, class Get, class Set>
requires std::convertible_to<std::invoke_result_t<Get&>, V> && std::invocable<Set&, const V&>
    TweenOf<V> tweenValue(T& owner, Get get, Set set, const V& to, float seconds) {
  World& world = owner.world();
  Tweens& tweens = world.system<Tweens>();
  const TweenId id = tweens.create(
      world, TweenChannel::Value, TweenTarget::of(owner), tween_value::pack(to), seconds,
      [g = std::move(get)]() mutable { return tween_value::pack(static_cast<V>(g())); },
      [s = std::move(set)](const glm::vec4& v) mutable { s(tween_value::unpack<V>(v)); });
  return TweenOf<V>(&tweens, id);
}

// Tweens `*field` to `to`; `field` must point into `owner`.
template <TweenableValue V, TweenOwner T>
TweenOf<V> tweenField(T& owner, V* field, const V& to, float seconds) {
  return tweenValue(
      owner, [field] { return *field; }, [field](const V& v) { *field = v; }, to, seconds);
}

}  // namespace eng
