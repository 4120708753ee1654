/*
 * Resets state held by classes rather than objects: switches log output on, calls four classes'
 * own resets and empties Honornumber.
 */
#include "game/services/class_state.h"

#include "game/hud/game_ui_control.h"
#include "game/services/ad_manager.h"
#include "game/services/android_honor.h"
#include "game/services/sdk.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

void ResetGameClassState() {
  Tool::isOutputLog = true;
  UImanager::ResetClassState();
  SDK::ResetClassState();
  AdManager::ResetClassState();
  GameUiControl::ResetClassState();
  AndroidHonor::Honornumber.clear();
}
