/*
 * Finds skeleton parts by name and samples keyframe timelines. Each sampleKeys overload goes
 * through one template, which picks the two keys around a time and mixes their values by the
 * progress that the earlier key's curve returns. Bone and slot lookups read maps that addBone and
 * addSlot fill, so an entry pushed straight into the public vectors is not found by name. Skins
 * and animations have no such map and are searched in list order.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>

namespace eng {
namespace {

// One coordinate of a cubic Bezier from 0 to 1; the start term is zero and drops out. With p1 = 0,
// p2 = 1 and s = 0.5 it gives 0.375 + 0.125 = 0.5.
float bezier(float s, float p1, float p2) {
  const float u = 1.0f - s;
  return 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s;
}

template <class V>
V sample(const std::vector<Key<V>>& keys, float time) {
  // These two returns leave only times strictly between two keys, so both `next - 1` and `next`
  // exist below.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the one before it starts the segment.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Key<V>& k) { return t < k.time; });
  const Key<V>& a = *(next - 1);
  const Key<V>& b = *next;
  const float span = b.time - a.time;
  // Keys of 10 at 1 s and 20 at 3 s, sampled at 1.5 s, give f = 0.25 and, when linear, 12.5.
  const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * a.curve.apply(f);
}

}  // namespace

const AttachmentData* SkinData::find(int slot, std::string_view key) const {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
  const auto& map = slots[static_cast<std::size_t>(slot)];
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

float Curve::apply(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (kind) {
    case Kind::Linear:
      return t;
    case Kind::Stepped:
      return t >= 1.0f ? 1.0f : 0.0f;
    case Kind::Bezier: {
      // x(s) rises monotonically for control x within 0..1: bisect for s, then read y.
      // 24 halvings put s within 1e-7, far below a visible step.
      float lo = 0.0f, hi = 1.0f;
      for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        (bezier(mid, c1.x, c2.x) < t ? lo : hi) = mid;
      }
      // y is not clamped, so control points outside 0..1 make the value overshoot its keys.
      return bezier(0.5f * (lo + hi), c1.y, c2.y);
    }
  }
  return t;
}

bool SkeletonData::addBone(BoneData bone) {
  // The size before the push is the new bone's index. A taken name leaves both map and list
  // untouched.
  if (!boneIndex_.emplace(bone.name, static_cast<int>(bones.size())).second) return false;
  bones.push_back(std::move(bone));
  return true;
}

bool SkeletonData::addSlot(SlotData slot) {
  if (!slotIndex_.emplace(slot.name, static_cast<int>(slots.size())).second) return false;
  slots.push_back(std::move(slot));
  return true;
}

int SkeletonData::findBone(std::string_view name) const {
  const auto it = boneIndex_.find(name);
  return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::findSlot(std::string_view name) const {
  const auto it = slotIndex_.find(name);
  return it == slotIndex_.end() ? -1 : it->second;
}

const SkinData* SkeletonData::findSkin(std::string_view name) const {
  for (const SkinData& s : skins) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const AnimationData* SkeletonData::findAnimation(std::string_view name) const {
  for (const AnimationData& a : animations) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

float sampleKeys(const std::vector<Key<float>>& keys, float time) { return sample(keys, time); }
glm::vec2 sampleKeys(const std::vector<Key<glm::vec2>>& keys, float time) {
  return sample(keys, time);
}
glm::vec4 sampleKeys(const std::vector<Key<glm::vec4>>& keys, float time) {
  return sample(keys, time);
}

}  // namespace eng
