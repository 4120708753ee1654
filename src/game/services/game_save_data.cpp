#include "game/services/game_save_data.h"

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/services/run_state.h"

namespace {

eng::PrefStore* store() { return RunState::Current().store; }

int readInt(const char* key, int fallback) {
  eng::PrefStore* s = store();
  return s ? s->getInt(key, fallback) : fallback;
}

void writeInt(const char* key, int value) {
  eng::PrefStore* s = store();
  if (!s) {
    eng::Log::error(std::string("no preference store: \"") + key + "\" was not saved");
    return;
  }
  if (!s->setInt(key, value)) {
    eng::Log::error(std::string("preference \"") + key + "\" could not be saved");
  }
}

}  // namespace

void GameSaveData::SetStore(eng::PrefStore* s) { RunState::Current().store = s; }
eng::PrefStore* GameSaveData::Store() { return store(); }

int GameSaveData::GameCoin() { return readInt(COIN, 0); }
void GameSaveData::GameCoin(int value) { writeInt(COIN, value); }
int GameSaveData::GameGem() { return readInt(GEM, 0); }
void GameSaveData::GameGem(int value) { writeInt(GEM, value); }

std::string GameSaveData::GameRoleData() {
  eng::PrefStore* s = store();
  return s ? s->getString(ROLEDATA, "") : "";
}
void GameSaveData::GameRoleData(const std::string& value) {
  eng::PrefStore* s = store();
  if (!s || !s->setString(ROLEDATA, value)) {
    eng::Log::error("preference \"RoleData\" could not be saved");
  }
}

bool GameSaveData::ShockStat() { return readInt(SHOCkSTAT, 0) == 1; }
void GameSaveData::ShockStat(bool value) { writeInt(SHOCkSTAT, value ? 1 : 0); }
bool GameSaveData::MusicStat() { return readInt(MUSICSTAT, 1) == 1; }
void GameSaveData::MusicStat(bool value) { writeInt(MUSICSTAT, value ? 1 : 0); }
int GameSaveData::SelectSkin() { return readInt(SKINNUM, 0); }
void GameSaveData::SelectSkin(int value) { writeInt(SKINNUM, value); }
int GameSaveData::Secen() { return readInt(SENCENUM, 0); }
void GameSaveData::Secen(int value) { writeInt(SENCENUM, value); }
int GameSaveData::Level() { return readInt(LEVELNUM, 0); }
void GameSaveData::Level(int value) { writeInt(LEVELNUM, value); }

std::string GameSaveData::Language() {
  eng::PrefStore* s = store();
  const std::string stored = s ? s->getString(LANGUAGE, "zh") : "zh";
  return stored == "en" ? "en" : "zh";
}
bool GameSaveData::Language(const std::string& value) {
  eng::PrefStore* s = store();
  if (!s || !s->setString(LANGUAGE, value)) {
    eng::Log::error("preference \"Language\" could not be saved");
    return false;
  }
  return true;
}
