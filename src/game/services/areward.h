#pragma once
// AReward: the rewarded-video request record and its helpers.
#include <functional>

#include "engine/core/component.h"

class AReward : public eng::Component {
 public:
  enum class ADtype : int { Banner = 0, Native = 1, Inters = 2, Vides = 3 };

  // One request: what runs when the video was watched, and when the host reports failure.
  struct ADData {
    ADtype adtype = ADtype::Vides;
    std::function<void()> SuccesscCallback;  // may be empty
    std::function<void()> FailedCallback;    // may be empty
  };

  // { adtype = T, SuccesscCallback = S, FailedCallback = N }.
  static ADData ADStructure(std::function<void()> S, std::function<void()> N, ADtype T);
  // Runs the action when it is not empty.
  static void Tapper(const std::function<void()>& exerciser);
};
