/*
 * Packs two callbacks with an ad type, and runs callbacks that may be empty.
 */
#include "game/services/areward.h"

AReward::ADData AReward::ADStructure(std::function<void()> S, std::function<void()> N, ADtype T) {
  return ADData{T, std::move(S), std::move(N)};
}

void AReward::Tapper(const std::function<void()>& exerciser) {
  if (exerciser) exerciser();
}
