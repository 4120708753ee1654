/*
 * Runs the weapon lottery from opening to closing. LotteryOpened starts a draw, which drops the
 * reels, picks a prize for each from the numbers still left and schedules the unlock buttons; a
 * purchase, a skip or an unusable screen ends it with LotteryClosed. A draw counter ties delayed
 * callbacks to their draw, so raising it silences those still waiting. The showing must be enabled
 * before a draw, because that refills the numbers and the prize actions. LotterRand pictures
 * follow along through the manager's start notification.
 */
#include "game/economy/lottery_manager.h"

#include <algorithm>

#include "engine/assets/content_refusals.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/popup.h"
#include "game/economy/lottery_events.h"
#include "game/services/areward.h"
#include "game/services/audio_manager.h"
#include "game/services/events.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/sdk.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

namespace {

using Name = Propsconfiguration::Name;

void showObject(eng::Object* o, bool on) {
  if (o) o->setActive(on);
}

eng::Popup* popup(eng::World& w) { return w.findComponent<eng::Popup>(); }

}  // namespace

// The fields are replaced only after a successful load. A refusal leaves them as they were and
// clears tableLoaded, which StartLotter checks before touching any row.
bool LotteryManager::LoadTable() {
  auto table = PropsconfigurationAsset::Load(kReels);
  if (!table) {
    Tool::Log(&object(),
              std::string("the prize table \"") + PropsconfigurationAsset::kResourceName +
                  "\" was refused; the lottery lets the player go on without a prize:\n" +
                  table.errorText(),
              Tool::LogType::Error);
    world().system<eng::ContentRefusals>().add(std::string("the prize table \"") +
                                               PropsconfigurationAsset::kResourceName +
                                               "\" was refused:\n" + table.errorText());
    tableLoaded = false;
    return false;
  }
  propsconfiguration = table->propsconfiguration;
  code_ = table->code_;
  spriteBG = table->spriteBG;
  tableLoaded = true;
  return true;
}

void LotteryManager::onCreate() {
  // A table loaded before creation is kept, not read again.
  if (!tableLoaded) LoadTable();
  Events::Current().on<LotteryOpened>(*this, [this](const LotteryOpened&) { StartLotter(); });
}

void LotteryManager::EneveColose() { Events::Current().emit(LotteryClosed{}); }

void LotteryManager::onEnable() {
  // A new showing: nothing drawn yet, whatever the last one showed.
  drawn_.fill(-1);
  shownButtons_ = 0;
  ++draw_;
  PropAction.clear();
  // Draws erase from this copy, so code_ stays whole and each showing starts with the full set
  // again.
  code.assign(code_.begin(), code_.end());
  auto equip = [this](WeaponType w, const char* log) {
    return [this, w, log] {
      if (log) Tool::Log(&object(), log, Tool::LogType::Normal);
      Events::Current().emit(WeaponDrawn{w});
    };
  };
  PropAction[Name::Darts] = equip(WeaponType::Weap121, "飞镖");
  PropAction[Name::FlyingKnives] = equip(WeaponType::Weap131, "飞刀");
  PropAction[Name::Daggers] = equip(WeaponType::Dagger, nullptr);
  PropAction[Name::PinNeedles] = equip(WeaponType::Weap111, "针");
  PropAction[Name::Crossbows] = equip(WeaponType::Crossbow, "弩");
  PropAction[Name::Camouflage] = [] { Events::Current().emit(CamouflageDrawn{}); };
  // One handler however often the lottery is shown: one click asks for one video.
  eng::Ref<LotteryManager> self(this);
  if (eng::Button* b = Video_Addcoin.get(); b && !videoBound_) {
    videoBound_ = true;
    b->addListener([self] {
      if (LotteryManager* m = self.get()) m->VideoAddcoin();
    });
  }
  if (eng::Button* b = Btn_LotterySkip.get(); b && !skipBound_) {
    skipBound_ = true;
    b->addListener([self] {
      if (LotteryManager* m = self.get()) m->Skip();
    });
  }
}

int LotteryManager::prizeOf(int reel) const {
  return reel >= 0 && reel < kReels ? drawn_[static_cast<std::size_t>(reel)] : -1;
}

// Both tests are needed: the out-back ease passes through the landing height before it settles, so
// position alone would report a landing too early. At rest, 800.4 counts as landed and 800.5 does
// not.
bool LotteryManager::landed(int reel) const {
  if (reel < 0 || reel >= kReels) return false;
  const eng::Object* r = lottery[static_cast<std::size_t>(reel)].get();
  const eng::RectTransform* rt = r ? r->get<eng::RectTransform>() : nullptr;
  return rt && drops_[static_cast<std::size_t>(reel)].finished() &&
         std::abs(rt->anchoredPosition.y - kLandY) < 0.5f;
}

void LotteryManager::hideButtons() {
  for (const auto& b : btn_Unlock) showObject(b ? &b.get()->object() : nullptr, false);
}

void LotteryManager::showNextButton() {
  Audio_Manager::Play("choose_equip_popup_appear");
  // Buttons appear in the order their delays end; a reel left without a prize keeps its
  // button hidden.
  const int k = shownButtons_++;
  // The counter moves on even for a reel without a prize, so later buttons keep their own reel. If
  // reel 2 drew nothing, the third call has k = 2, finds -1 and returns with the button still
  // hidden.
  if (k >= kReels || drawn_[static_cast<std::size_t>(k)] < 0) return;
  if (eng::Button* b = btn_Unlock[static_cast<std::size_t>(k)].get()) b->object().setActive(true);
}

// Card parts are looked up by child name, and an absent one is skipped, so an incomplete card does
// not stop the draw.
void LotteryManager::fillCard(int reel, const Propsconfiguration& prop) {
  eng::Object* r = lottery[static_cast<std::size_t>(reel)].get();
  eng::Object* card = r ? r->find("Card") : nullptr;
  if (!card) return;
  if (eng::Image* bg = card->get<eng::Image>()) {
    bg->color = spriteBG[static_cast<std::size_t>(prop.PropQua)];
  }
  if (eng::Object* icon = card->find("Image")) {
    if (eng::Image* image = icon->get<eng::Image>()) {
      image->sprite = prop.PropLogo;
      image->color = glm::vec4(1.0f);
    }
  }
  if (eng::Object* label = card->find("Text")) {
    if (eng::Text* text = label->get<eng::Text>()) {
      text->text = Propsconfiguration::DisplayName(prop.PropName);
    }
  }
}

void LotteryManager::StartLotter() {
  // This is set even when the lottery is passed below; the class sets no later state, so leaving
  // OnLucky is up to whoever hears LotteryClosed.
  UImanager::GStat() = UImanager::GameStat::OnLucky;
  hideButtons();
  // The delays started below remember this number and do nothing once draw_ has moved past it.
  const std::uint64_t draw = ++draw_;
  shownButtons_ = 0;
  drawn_.fill(-1);
  if (!tableLoaded) {
    // Nothing to draw from: rather than a lottery without prizes, the player goes on.
    Tool::Log(&object(), "no prize table: the lottery is passed", Tool::LogType::Warning);
    EneveColose();
    return;
  }
  if (!Btn_LotterySkip.get()) {
    // A refused layout left no way off the screen: the player goes on as without a table.
    Tool::Log(&object(), "no lottery screen: the lottery is passed", Tool::LogType::Warning);
    EneveColose();
    return;
  }
  // All reels go to their start heights before start is raised and before any tween is made, since
  // a drop begins from where the reel stands.
  for (int i = 0; i < kReels; ++i) {
    if (eng::Object* r = lottery[static_cast<std::size_t>(i)].get()) {
      if (auto* rt = r->get<eng::RectTransform>()) {
        rt->anchoredPosition = {0.0f, kStartY[static_cast<std::size_t>(i)]};
      }
    }
  }
  start.raise();
  eng::Ref<LotteryManager> self(this);
  for (int i = 0; i < kReels; ++i) {
    const auto k = static_cast<std::size_t>(i);
    eng::Object* r = lottery[k].get();
    if (auto* rt = r ? r->get<eng::RectTransform>() : nullptr) {
      // A drop left over from an earlier draw would go on moving the same reel against the new
      // one.
      drops_[k].kill();
      drops_[k] = eng::tweenAnchorPos(*rt, {0.0f, kLandY}, kDropSeconds[k])
                      .ease(eng::Ease::OutBack, kOvershoot[k]);
    }
    // Scheduled before the check for an empty pool: showNextButton counts calls, so a reel without
    // a prize must still use up its turn.
    startSequence(Tool::Delay(
        &object(),
        [self, draw] {
          LotteryManager* m = self.get();
          if (m && m->draw_ == draw) m->showNextButton();
        },
        kButtonSeconds[k]));
    if (code.empty()) {
      Tool::Log(&object(), "no prize is left to draw for reel " + std::to_string(i),
                Tool::LogType::Warning);
      continue;
    }
    const int at = world().random().range(0, static_cast<int>(code.size()));
    const int n = code[static_cast<std::size_t>(at)];
    // Removing the number keeps later reels from taking the same entry. With five numbers, a first
    // draw leaves two, so a second draw in the same showing fills reels 0 and 1 and leaves reel 2
    // without a prize.
    code.erase(code.begin() + at);
    // The row is dereferenced unchecked, here and in Purchase, so every number in code_ must name
    // a filled row of the table.
    const Propsconfiguration& prop = *propsconfiguration[static_cast<std::size_t>(n)];
    drawn_[k] = n;
    fillCard(i, prop);
    if (eng::Button* b = btn_Unlock[k].get()) {
      if (eng::Object* price = b->object().find("PropPrice")) {
        if (eng::Text* t = price->get<eng::Text>()) t->text = std::to_string(prop.PropPrice);
      }
      // The button object is reused by every draw; without this, one click would run Purchase once
      // for each draw made so far.
      b->removeAllListeners();
      b->addListener([self, i] {
        if (LotteryManager* m = self.get()) m->Purchase(i);
      });
    }
  }
}

void LotteryManager::Purchase(int reel) {
  const int n = prizeOf(reel);
  if (n < 0) return;
  const Propsconfiguration& prop = *propsconfiguration[static_cast<std::size_t>(n)];
  // An exact balance is enough: 100 coins against a price of 100 gives 0 and passes, 99 gives -1
  // and is turned away. The subtraction is done in long long so it cannot overflow an int.
  if (static_cast<long long>(GameSaveData::GameCoin()) - prop.PropPrice < 0) {
    if (SDK::HasInstance()) SDK::Instance().Banner("0");
    if (eng::Popup* p = popup(world())) {
      p->show(GameText::Get(kNoCoinText), [] {
        if (SDK::HasInstance()) SDK::Instance().Inters();
        if (UImanager::HasInstant()) {
          if (eng::Object* panel = UImanager::Instant().NoCoin.get()) panel->setActive(true);
        }
      });
    }
    // Nothing has been spent or hidden at this point, so the draw stays open and the same button
    // can be tried again after earning coins.
    return;
  }
  // Bought only once the spend is kept: a refused or failed write leaves the lottery
  // open with its buttons (the wallet has told the player why).
  if (UImanager::AddCoinOrGem(-prop.PropPrice, 0) != WalletResult::Stored) return;
  Audio_Manager::Play("choose_equip_popup_element_select");
  // The screen pays once: no second button works while it closes (a store stage keeps
  // it up until the wipe has closed).
  hideButtons();
  // Retires button delays still pending; a purchase made before 2.25 seconds would otherwise see
  // hidden buttons come back.
  ++draw_;
  // A prize without an entry in PropAction is still paid for and closes the lottery, but changes
  // nothing on the player.
  if (auto it = PropAction.find(prop.PropName); it != PropAction.end() && it->second) {
    it->second();
  }
  EneveColose();
}

void LotteryManager::Skip() {
  hideButtons();
  // As in Purchase, the pending delays must not bring the buttons back while the screen closes.
  ++draw_;
  EneveColose();
}

void LotteryManager::VideoAddcoin() {
  eng::Ref<LotteryManager> self(this);
  SDK::Instance().Video(AReward::ADStructure(
      [self] {
        LotteryManager* m = self.get();
        if (!m) return;
        // With no flight to carry the coins, they are credited directly, so the watched video
        // still pays.
        if (!m->Controlled) {
          UImanager::AddCoinOrGem(kVideoCoins, 0);
          return;
        }
        // Type 0 means coins. No completion action is passed, and ParticleControl then sets its
        // own time limit, after which it pays whatever is still in the air.
        m->Controlled(m->object()).PlayControlledParticles(m->coin.get(), kVideoCoins, 0, nullptr);
      },
      [self] {
        LotteryManager* m = self.get();
        if (!m) return;
        if (eng::Popup* p = popup(m->world())) p->show(GameText::Get(kVideoFailedText));
      },
      AReward::ADtype::Vides));
}

// ------------------------------------------------------------------ LotterRand

void LotterRand::onEnable() {
  // The search starts at this object and climbs its parents, so the nearest manager wins. With
  // none found, the picture simply never changes.
  for (eng::Object* o = &object(); o; o = o->parent()) {
    if (LotteryManager* m = o->get<LotteryManager>()) {
      manager_ = m;
      break;
    }
  }
  if (LotteryManager* m = manager_.get()) m->start.add(this, "rand", [this] { rand(); });
}

// Removed under the same owner and key as it was added, so a hidden picture stops reacting and
// enabling it again does not leave two subscriptions.
void LotterRand::onDisable() {
  if (LotteryManager* m = manager_.get()) m->start.remove(this, "rand");
}

void LotterRand::rand() {
  LotteryManager* m = manager_.get();
  if (!m) return;
  // Table entries may be empty, so the filled ones are gathered first and the random index always
  // meets a real row. The pick is independent of the reels: it takes nothing from code and may
  // show a prize that was also drawn.
  std::vector<const Propsconfiguration*> rows;
  for (const auto& row : m->propsconfiguration) {
    if (row) rows.push_back(&*row);
  }
  if (rows.empty()) return;
  const Propsconfiguration& prop =
      *rows[static_cast<std::size_t>(world().random().range(0, static_cast<int>(rows.size())))];
  if (eng::Image* own = object().get<eng::Image>()) {
    own->color = m->spriteBG[static_cast<std::size_t>(prop.PropQua)];
  }
  if (eng::Object* child = object().find("Image")) {
    if (eng::Image* image = child->get<eng::Image>()) {
      image->color = glm::vec4(1.0f);
      image->sprite = prop.PropLogo;
    }
  }
}
