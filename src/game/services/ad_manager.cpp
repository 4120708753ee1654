#include "game/services/ad_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_bridge.h"
#include "game/services/tool.h"

namespace {
constexpr const char* kCaller = "AdManager";
}

AdManager* AdManager::Instance() {
  AdManager* m = instance_.get();
  return m && !m->isDestroyed() && !m->object().isDestroyed() ? m : nullptr;
}

void AdManager::onCreate() {
  if (Instance() && Instance() != this) {
    Tool::Log(kCaller, "已有登录监听，新的 AdManager 移除自身", Tool::LogType::Warning);
    world().destroy(*this);
    return;
  }
  object().markSurviveSceneLoads();
  instance_ = this;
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
