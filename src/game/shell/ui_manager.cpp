/*
 * Switches between the game's screens and announces each switch. An entry method such as onGame
 * passes its state to CanvasControl, which stores it in GStat and shows the matching canvas
 * groups, and then raises that screen's notification, so its listeners find the new state in
 * place.
 */
#include "game/shell/ui_manager.h"

#include "game/shell/audio_manager.h"

namespace {

struct StatName {
  UImanager::GameStat stat;
  const char* name;
};
// Both lookups below read this one table, so a name given by StatName parses back to the same
// state.
constexpr StatName kNames[] = {
    {UImanager::GameStat::OnMenu, "OnMenu"},       {UImanager::GameStat::OnLucky, "OnLucky"},
    {UImanager::GameStat::OnGame, "OnGame"},       {UImanager::GameStat::OnWeapon, "OnWeapon"},
    {UImanager::GameStat::OnTask, "OnTask"},       {UImanager::GameStat::OnCompate, "OnCompate"},
    {UImanager::GameStat::OnFail, "OnFail"},       {UImanager::GameStat::OnPost, "OnPost"},
};

}  // namespace

const char* UImanager::StatName(GameStat s) {
  for (const auto& n : kNames) {
    if (n.stat == s) return n.name;
  }
  return "Unknown";
}

// The match is exact, including case. On failure `out` keeps its old value.
bool UImanager::ParseStat(const std::string& name, GameStat& out) {
  for (const auto& n : kNames) {
    if (name == n.name) {
      out = n.stat;
      return true;
    }
  }
  return false;
}

void UImanager::ResetClassState() {
  GStat = GameStat::OnMenu;
  for (Notification* n : {&DelMenu, &DelGame, &DelWeapon, &DelTask, &DelCompate, &DelFail, &DelPost,
                          &Maprect, &UPCoin, &UPGem}) {
    n->clear();
  }
}

// Going through onMenu rather than setting GStat also raises DelMenu.
void UImanager::onStart() {
  if (Audio_Manager* audio = Audio_Manager::instance()) audio->play("Umbrastep_gameplay_3");
  onMenu();
}

// UPCoin is raised before GStat changes, so its listeners still see the previous state. A record
// whose group is gone is skipped, and a state without a record hides every group.
void UImanager::CanvasControl(GameStat Gtat) {
  UPCoin.raise();
  GStat = Gtat;
  for (const StaicCanvas& record : staicCanvas) {
    eng::CanvasGroup* group = record.CanvasGroup.get();
    if (!group) continue;
    const bool current = record.stat == Gtat;
    group->alpha = current ? 1.0f : 0.0f;
    group->interactable = current;
    group->blocksRaycasts = current;
  }
}

void UImanager::onMenu() {
  CanvasControl(GameStat::OnMenu);
  DelMenu.raise();
}
void UImanager::onGame() {
  CanvasControl(GameStat::OnGame);
  DelGame.raise();
}
void UImanager::onWeapon() {
  CanvasControl(GameStat::OnWeapon);
  DelWeapon.raise();
}
void UImanager::onTask() {
  CanvasControl(GameStat::OnTask);
  DelTask.raise();
}
void UImanager::onCompate() {
  CanvasControl(GameStat::OnCompate);
  DelCompate.raise();
}
void UImanager::onFail() {
  CanvasControl(GameStat::OnFail);
  DelFail.raise();
}
void UImanager::onPost() {
  CanvasControl(GameStat::OnPost);
  DelPost.raise();
}

void UImanager::Btn_Select() {
  if (Audio_Manager* audio = Audio_Manager::instance()) audio->play("button_click");
}
