/*
 * Forwards game requests to whatever host is installed at the moment of the call, looking it up
 * afresh each time instead of caching a pointer that a later install could leave dangling. Without
 * a host, queries fall back to false or empty text. Listeners are checked for their interface when
 * handed over, then resolved again from weak references whenever they are asked for.
 */
#include "engine/host/host_bridge.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_listeners.h"
#include "engine/host/host_system.h"

namespace eng {

HostBridge* HostBridge::find(World& world) { return world.findComponent<HostBridge>(); }

// Both calls act on the whole object, so other components on it are renamed and kept along with
// the bridge.
void HostBridge::onCreate() {
  object().setName(kObjectName);
  object().markSurviveSceneLoads();
}

// Null has two causes: the world has no HostSystem, or the system has no host installed.
HostApplication* HostBridge::host() const {
  HostSystem* system = world().findSystem<HostSystem>();
  return system ? system->host() : nullptr;
}

void HostBridge::setListeners(Component* adListener, Component* loginListener) {
  // A rejected listener becomes null and is still assigned below, so it clears an earlier listener
  // rather than leaving it in place.
  if (adListener && !dynamic_cast<HostAdListener*>(adListener)) {
    Log::warning("host bridge: '" + adListener->typeName() +
                 "' cannot receive video results; no ad listener set");
    adListener = nullptr;
  }
  if (loginListener && !dynamic_cast<HostLoginListener*>(loginListener)) {
    Log::warning("host bridge: '" + loginListener->typeName() +
                 "' cannot receive login notifications; no login listener set");
    loginListener = nullptr;
  }
  adListener_ = adListener;
  loginListener_ = loginListener;
  // Later calls only swap listeners. The flag is set before initialise() so that a nested call
  // cannot start the host twice.
  if (started_) return;
  started_ = true;
  if (HostApplication* h = host()) h->initialise();
}

// Null also covers a component already marked destroyed, so callers must check the result each
// time.
HostAdListener* HostBridge::adListener() const {
  Component* c = adListener_.get();
  return c && !c->isDestroyed() ? dynamic_cast<HostAdListener*>(c) : nullptr;
}

HostLoginListener* HostBridge::loginListener() const {
  Component* c = loginListener_.get();
  return c && !c->isDestroyed() ? dynamic_cast<HostLoginListener*>(c) : nullptr;
}

std::string HostBridge::channelCode() const {
  HostApplication* h = host();
  return h ? h->channelCode() : std::string();
}

void HostBridge::requestLogin() {
  if (HostApplication* h = host()) h->login();
}

bool HostBridge::rewardedVideoReady() const {
  HostApplication* h = host();
  return h && h->rewardedVideoReady();
}

void HostBridge::showRewardedVideo() {
  if (HostApplication* h = host()) h->showRewardedVideo();
}

bool HostBridge::interstitialReady() const {
  HostApplication* h = host();
  return h && h->interstitialReady();
}

void HostBridge::showInterstitial() {
  if (HostApplication* h = host()) h->showInterstitial();
}

// Neither argument is checked here; type 4 (kBannerMessage) with text "1", for instance, reaches
// the host unchanged.
void HostBridge::sendMessage(int type, const std::string& text) {
  if (HostApplication* h = host()) h->sendMessage(type, text);
}

void HostBridge::vibrate() {
  if (HostApplication* h = host()) h->vibrate();
}

void HostBridge::hideBanner() {
  if (HostApplication* h = host()) h->hideBanner();
}

bool HostBridge::nativeAdReady() const {
  HostApplication* h = host();
  return h && h->nativeAdReady();
}

void HostBridge::showNativeAd() {
  if (HostApplication* h = host()) h->showNativeAd();
}

void HostBridge::hideNativeAd() {
  if (HostApplication* h = host()) h->hideNativeAd();
}

void HostBridge::checkNativeAd() {
  if (HostApplication* h = host()) h->checkNativeAd();
}

void HostBridge::openMoreGames() {
  if (HostApplication* h = host()) h->openMoreGames();
}

void HostBridge::openPrivacyPage() {
  if (HostApplication* h = host()) h->openPrivacyPage();
}

bool HostBridge::canExit() const {
  HostApplication* h = host();
  return h && h->canExit();
}

void HostBridge::requestExit() {
  if (HostApplication* h = host()) h->requestExit();
}

void HostBridge::showToast(const std::string& text) {
  if (HostApplication* h = host()) h->showToast(text);
}

// The bridge keeps no copy, so a host installed afterwards needs another call.
void HostBridge::useTexts(const TextTable& texts) {
  if (HostApplication* h = host()) h->useTexts(texts);
}

}  // namespace eng
