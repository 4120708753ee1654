#pragma once
// SkeletonPose: one posed instance of a SkeletonData. It holds every bone's local
// transform and world transform, every slot's attachment key and colour, and the
// current skin; animations write into it (AnimationPlayer::apply) and the drawing
// reads it (SkeletonGraphic).
//
// World transforms are computed root first (parents always come before their
// children): world = parent world * translate(position) * rotate(rotation) *
// scale(scale), as 2D affines in the skeleton's units.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace eng {

struct BonePose {
  glm::vec2 position{0.0f};
  float rotation = 0.0f;  // [Units: deg]
  glm::vec2 scale{1.0f};
  glm::mat3 world{1.0f};  // valid after updateWorldTransforms()
};

struct SlotPose {
  std::string attachment;  // key; empty shows nothing
  glm::vec4 color{1.0f};
};

class SkeletonPose {
 public:
  // `data` must not be null. Starts in the setup pose with the skin "default" (when
  // the data has one) and world transforms computed.
  explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  // Switches the skin: every slot then resolves its key in the new skin (then in
  // "default"). An unknown name changes nothing and returns false.
  bool setSkin(std::string_view name);
  // Name of the current skin; empty when none is set.
  const std::string& skinName() const { return skinName_; }

  // Bones and slots back to the setup pose (the skin stays).
  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  void updateWorldTransforms();

  std::vector<BonePose>& bones() { return bones_; }
  const std::vector<BonePose>& bones() const { return bones_; }
  std::vector<SlotPose>& slots() { return slots_; }
  const std::vector<SlotPose>& slots() const { return slots_; }

  // The attachment slot `slot` shows now: its key in the current skin, else in
  // "default"; null when the key is empty or found in neither.
  const AttachmentData* attachment(int slot) const;
  // World transform of slot `slot`'s attachment (bone world * attachment placement):
  // the image's centre is the image of (0, 0), its corners of (+-size.x/2, +-size.y/2).
  // Identity when the slot shows nothing.
  glm::mat3 attachmentWorld(int slot) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  const SkinData* skin_ = nullptr;
  const SkinData* defaultSkin_ = nullptr;
  std::string skinName_;
  std::vector<BonePose> bones_;
  std::vector<SlotPose> slots_;
};

// translate(position) * rotate(degrees) * scale(scale) as a 2D affine.
glm::mat3 affine2d(glm::vec2 position, float degrees, glm::vec2 scale);

}  // namespace eng
