#include "game/shell/class_state.h"

#include "game/shell/tool.h"
#include "game/shell/ui_manager.h"

void ResetGameClassState() {
  Tool::isOutputLog = true;
  UImanager::ResetClassState();
}
