#pragma once
// SkeletonData: the shared, read-only description of a 2D skeleton, as loaded from
// content (see skeleton_json.h for the file format). Many poses may share one.
//
//   bones       a tree: each bone has a parent that comes before it in the list (the
//               first bone is the root), and a setup pose relative to that parent
//   slots       what is drawn, back to front: each hangs on a bone and names the
//               attachment it shows in the setup pose (a key, resolved by the skin)
//   skins       per slot, attachment key -> image placed in the bone's space; a pose
//               looks a key up in its current skin, then in the skin "default"
//   animations  named keyframe timelines of bones (rotate, translate, scale: offsets
//               from the setup pose) and of slots (attachment, colour), plus events
//
// Units: the skeleton's own units (the canvas draws one unit as one canvas unit),
// +y up, angles in degrees counter-clockwise.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone; -1 only for the root (index 0)
  glm::vec2 position{0.0f};
  float rotation = 0.0f;  // [Units: deg]
  glm::vec2 scale{1.0f};
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // key shown in the setup pose; empty shows nothing
  glm::vec4 color{1.0f};   // RGBA 0..1, multiplied with the attachment's colour
};

// An image placed in its bone's space: centred on `position`, `size` units across
// before `scale`, turned by `rotation`.
struct AttachmentData {
  std::string image;  // texture name the canvas draws
  glm::vec2 position{0.0f};
  float rotation = 0.0f;  // [Units: deg]
  glm::vec2 scale{1.0f};
  glm::vec2 size{0.0f};  // [Limits: > 0]
  glm::vec4 color{1.0f};
};

struct SkinData {
  std::string name;
  // One map per slot (index as in SkeletonData::slots): attachment key -> attachment.
  std::vector<std::map<std::string, AttachmentData, std::less<>>> slots;
  const AttachmentData* find(int slot, std::string_view key) const;
};

// How a value moves from one key to the next.
struct Curve {
  enum class Kind { Linear, Stepped, Bezier };
  Kind kind = Kind::Linear;
  // Bezier: control points of the unit curve from (0, 0) to (1, 1); x within 0..1.
  glm::vec2 c1{0.0f}, c2{1.0f};
  // Progress 0..1 between the two keys for a time fraction 0..1 between them.
  float apply(float t) const;
};

template <class V>
struct Key {
  float time = 0.0f;  // [Units: s] strictly increasing along a timeline
  V value{};
  Curve curve;  // from this key to the next
};

struct BoneTimeline {
  int bone = 0;
  std::vector<Key<float>> rotate;         // degrees added to the setup rotation
  std::vector<Key<glm::vec2>> translate;  // units added to the setup position
  std::vector<Key<glm::vec2>> scale;      // factors multiplied with the setup scale
};

struct AttachmentKey {
  float time = 0.0f;
  std::string key;  // empty hides the slot
};

struct SlotTimeline {
  int slot = 0;
  std::vector<AttachmentKey> attachment;  // always stepped
  std::vector<Key<glm::vec4>> color;      // replaces the slot's colour
};

struct EventKey {
  float time = 0.0f;
  std::string name;
};

struct AnimationData {
  std::string name;
  float duration = 0.0f;  // [Units: s] at least the last key's time
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<EventKey> events;  // sorted by time
};

struct SkeletonData {
  // Bones and slots are added through addBone and addSlot, which keep the name indexes
  // that findBone and findSlot read (a lookup is O(log n), so a large file loads in
  // O(n log n), not O(n^2)).
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<SkinData> skins;
  std::vector<AnimationData> animations;

  // Appends; false (and nothing added) when the name is taken.
  bool addBone(BoneData bone);
  bool addSlot(SlotData slot);

  // Index or null/-1 by name.
  int findBone(std::string_view name) const;
  int findSlot(std::string_view name) const;
  const SkinData* findSkin(std::string_view name) const;
  const AnimationData* findAnimation(std::string_view name) const;

 private:
  std::map<std::string, int, std::less<>> boneIndex_;
  std::map<std::string, int, std::less<>> slotIndex_;
};

// Samples a keyed timeline at `time`: the first value before the first key, the last
// after the last key, else the two keys around `time` mixed by the earlier one's curve.
// `keys` must not be empty.
float sampleKeys(const std::vector<Key<float>>& keys, float time);
glm::vec2 sampleKeys(const std::vector<Key<glm::vec2>>& keys, float time);
glm::vec4 sampleKeys(const std::vector<Key<glm::vec4>>& keys, float time);

}  // namespace eng
