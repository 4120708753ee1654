/*
 * Resets state that belongs to classes rather than objects: four classes reset their own, while
 * the log flag and Honornumber are set here.
 */
#include "game/shell/class_state.h"

#include "game/ads/ad_manager.h"
#include "game/ads/android_honor.h"
#include "game/ads/sdk.h"
#include "game/player/game_ui_control.h"
#include "game/shell/tool.h"
#include "game/shell/ui_manager.h"

void ResetGameClassState() {
  Tool::isOutputLog = true;
  UImanager::ResetClassState();
  SDK::ResetClassState();
  AdManager::ResetClassState();
  GameUiControl::ResetClassState();
  AndroidHonor::Honornumber.clear();
}
