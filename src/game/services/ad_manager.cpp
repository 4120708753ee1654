/*
 * One registered instance outlives scene loads and receives the host's initialisation and login
 * news. A successful login changes state, by setting a flag on the host bridge; the other
 * callbacks just write a log line.
 */
#include "game/services/ad_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_bridge.h"
#include "game/services/game_instant.h"
#include "game/services/tool.h"

namespace {
constexpr const char* kCaller = "AdManager";
}

AdManager* AdManager::Instance() { return SceneSingleton<AdManager>::Live(); }

void AdManager::onCreate() {
  if (Instance() && Instance() != this) {
    Tool::Log(kCaller, "已有登录监听，新的 AdManager 移除自身", Tool::LogType::Warning);
    world().destroy(*this);
    // Leaving here keeps a duplicate from being marked to survive loads or from replacing the
    // registered instance.
    return;
  }
  object().markSurviveSceneLoads();
  SceneSingleton<AdManager>::Remember(this);
}

void AdManager::InitSDKSuccessful() { eng::Log::info("初始化成功"); }

void AdManager::InitSDKFail() { eng::Log::info("初始化失败"); }

void AdManager::LoginSuccess() {
  if (eng::HostBridge* bridge = eng::HostBridge::find(world())) {
    bridge->loggedIn = true;
  } else {
    Tool::Log(kCaller, "登录成功，但找不到宿主桥", Tool::LogType::Warning);
  }
}

void AdManager::LoginFail() { eng::Log::info("登录失败"); }

void AdManager::LoginOut() { eng::Log::info("玩家登出"); }

void AdManager::onSwitchAccount() { eng::Log::info("玩家切换账号"); }
