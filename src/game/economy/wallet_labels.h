#pragma once
// Labels that print a balance. A CoinShow on an object named "Gem" (object_names::kGem) prints the
// gems.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

class CoinShow : public eng::Component {
 public:
  eng::Ref<eng::Text> coinValue;
  void updataCoin();

 protected:
  void onEnable() override;
  void onDisable() override;
};

class GemShow : public eng::Component {
 public:
  eng::Ref<eng::Text> gemValue;
  void updataGem();

 protected:
  void onEnable() override;
  void onDisable() override;
};
