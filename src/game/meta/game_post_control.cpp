/*
 * Keeps the hero roster: stored text becomes one card per hero, and taps on cards become
 * selections or level purchases. BuildPostScreen makes the cards and runs Load, which repairs the
 * stored state and fills the string list RoleData; the DelPost handler loads again and shows every
 * entry through init. A tap edits that shared list first, stores it together with the skin or the
 * gems, and restores the list if the store refuses. The card changes its look only after the store
 * has accepted. Card order, hero index and position in the list must agree throughout.
 */
#include "game/meta/game_post_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/popup.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/roster_text.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/object_names.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"
#include "game/services/ui_widgets.h"
#include "game/services/wallet.h"

namespace {

// Stars on a card and also levels in a tier, so one full row of stars equals one tier.
constexpr int kStars = 5;

void showPopup(const std::string& text) {
  // Without a Popup in the current world the message is dropped.
  if (eng::Popup* popup = eng::World::current()->findComponent<eng::Popup>()) popup->show(text);
}

std::vector<roster_text::Entry> entriesOf(const std::vector<std::string>& fields) {
  std::vector<roster_text::Entry> out;
  // Each group of three is unlocked, dispatched, level. An incomplete group at the end is skipped:
  // seven fields give two entries. Only "1" counts as true, and a level that does not start with a
  // number reads as 0.
  for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
    out.push_back({fields[i] == "1", fields[i + 1] == "1", std::atoi(fields[i + 2].c_str())});
  }
  return out;
}

}  // namespace

// ---- RoleData

void RoleData::init(int L, bool red, bool _lock, bool dispatch) {
  lv = L;
  // Despite its name, _lock is true for an unlocked hero: it hides the mask and the lock and makes
  // the card tappable.
  unlocked_ = _lock;
  if (_lock) PlayerLv(L);
  if (eng::Object* o = M_red.get()) o->setActive(red);
  if (eng::Object* o = lockMask.get()) o->setActive(!_lock);
  if (eng::Object* o = M_lock.get()) o->setActive(!_lock);
  if (eng::Object* o = M_dispatch.get()) o->setActive(dispatch);
  object().setActive(true);
  if (eng::Button* b = click.get()) {
    // init runs again on every ReadRolesData. Without this, listeners would pile up and one tap
    // would buy or select several times.
    b->removeAllListeners();
    b->interactable = _lock;
    if (_lock) {
      eng::Ref<RoleData> self(this);
      b->addListener([self] {
        if (RoleData* r = self.get()) r->onTap();
      });
    }
  }
}

void RoleData::PlayerLv(int n) {
  // Every star is set on every call, so the card shows the same after a restart as after
  // a live level-up; the level is held at the top one, whose tier exists.
  n = std::clamp(n, 0, roster_text::kTopLevel);
  // Level 7 gives tier 1 and step 2: stars 0 to 2 show tier 1, stars 3 and 4 show tier 0. At level
  // 2 the last two stars would need tier -1 and get emptyStar instead.
  const int tier = n / kStars;
  const int step = n % kStars;
  for (int i = 0; i < static_cast<int>(M_Lv.size()) && i < kStars; ++i) {
    eng::Image* star = M_Lv[static_cast<std::size_t>(i)].get();
    if (!star) continue;
    const int shown = i <= step ? tier : tier - 1;
    star->color = shown >= 0 && shown < static_cast<int>(LvSprite.size())
                      ? LvSprite[static_cast<std::size_t>(shown)]
                      : emptyStar;
  }
}

// Works back from the star's colour by exact comparison, so the tiers need distinct colours that
// also differ from emptyStar; of equal ones the first would win.
int RoleData::starTier(int i) const {
  if (i < 0 || i >= static_cast<int>(M_Lv.size())) return -1;
  const eng::Image* star = M_Lv[static_cast<std::size_t>(i)].get();
  if (!star) return -1;
  for (std::size_t t = 0; t < LvSprite.size(); ++t) {
    if (star->color == LvSprite[t]) return static_cast<int>(t);
  }
  return -1;
}

void RoleData::NoLock() { showPopup(GameText::Get(kLockedText)); }

bool RoleData::dispatched() const {
  const eng::Object* o = M_dispatch.get();
  return o && o->activeSelf();
}

void RoleData::onTap() {
  UImanager::Instant().Btn_Select();
  GamePostControl& roster = GamePostControl::Instant();
  std::vector<std::string>& list = roster.RoleData;
  const int b = hero;
  const std::size_t bi = static_cast<std::size_t>(b);
  // 3 * bi + 2 is the level field, the last of this hero's group. A list too short to hold it,
  // such as one not loaded yet, is left alone.
  if (3 * bi + 2 >= list.size()) return;
  const int selected = GameSaveData::SelectSkin();
  if (selected == b) {
    if (lv + 1 > roster_text::kTopLevel) {
      showPopup(GameText::Get(kTopLevelText));
      return;
    }
    // The price grows with the current level: 50 gems at level 0, 350 at level 3.
    const int price = 100 * lv + 50;
    if (GameSaveData::GameGem() < price) {
      // Short of gems: the wallet refuses with its shortage pop-up, the level stays and
      // the text is written back unchanged.
      static_cast<void>(UImanager::AddCoinOrGem(0, -price));
      roster.Save();
      return;
    }
    // Save writes from the list, so the new level has to be in it before the store is called; the
    // old text is kept to undo that on a refusal.
    const std::string level = list[3 * bi + 2];
    list[3 * bi + 2] = std::to_string(lv + 1);
    // The gems and the new level are one change: a level is never paid for and lost.
    const bool stored = GameSaveData::Together(
        [&] { return Wallet::Change(0, -price) == WalletResult::Stored && roster.Save(); });
    // Raised before the result is checked, so listeners are told after a refused purchase too.
    UImanager::UPCoin().raise();
    if (!stored) {
      list[3 * bi + 2] = level;
      UImanager::TellNotStored();
      return;
    }
    // The card's level and stars follow only a stored purchase, which keeps card, list and
    // preference the same.
    ++lv;
    PlayerLv(lv);
    return;
  }
  // A selection is the skin and the roster text together, kept before it is shown.
  const std::vector<std::string> before = list;
  const std::size_t si = static_cast<std::size_t>(selected);
  // selected is tested first because a negative value cast to size_t becomes a huge index. The old
  // mark is cleared before the new one is set, so the list does not keep both heroes dispatched.
  if (selected >= 0 && 3 * si + 1 < list.size()) list[3 * si + 1] = "0";
  list[3 * bi + 1] = "1";
  const bool stored =
      GameSaveData::Together([&] { return GameSaveData::SelectSkin(b) && roster.Save(); });
  if (!stored) {
    // Two groups may have changed, so the whole list is put back rather than single fields.
    list = before;
    UImanager::TellNotStored();
    return;
  }
  if (eng::Object* parent = object().parent()) {
    if (selected >= 0) {
      // Finds the previous card by its place among the parent's children. This relies on the cards
      // being added to the grid in hero order with nothing in front of them.
      if (eng::Transform* prev = parent->transform().child(si)) {
        if (RoleData* r = prev->object().get<RoleData>()) {
          if (eng::Object* mark = r->M_dispatch.get()) mark->setActive(false);
        }
      }
    }
  }
  if (eng::Object* mark = M_dispatch.get()) mark->setActive(true);
}

// ---- GamePostControl

void GamePostControl::onEnable() {
  // The handler captures a bare this, so onDisable must remove it under the same owner and name
  // before the object goes away.
  UImanager::DelPost().add(this, "ReadRolesData", [this] { ReadRolesData(); });
}
void GamePostControl::onDisable() { UImanager::DelPost().remove(this, "ReadRolesData"); }

void GamePostControl::onUpdate() {
  if (eng::Image* back = Back.get()) {
    // At 0.2 widths per second the picture repeats every five seconds. fmod keeps the sign, so the
    // offset runs from 0 down towards -1: -1.05 becomes -0.05.
    back->uvOffset.x -= kScrollPerSecond * world().time().deltaTime;
    // Kept within one width: the picture repeats, and a long session loses no precision.
    back->uvOffset.x = std::fmod(back->uvOffset.x, 1.0f);
  }
}

void GamePostControl::Load() {
  // The card count decides how many entries are read, so roles must be filled before Load is
  // called.
  const int cards = static_cast<int>(roles.size());
  const std::string stored = GameSaveData::GameRoleData();
  std::vector<roster_text::Entry> entries =
      stored.empty() ? roster_text::Read(roster_text::Default(cards), cards)
                     : roster_text::Read(stored, cards);
  // The selected hero must be an unlocked card: else the dispatched one, else the first
  // unlocked, else hero 0 (unlocked, so the player always has a hero to wear).
  int skin = GameSaveData::SelectSkin();
  auto usable = [&](int j) {
    return j >= 0 && j < cards && entries[static_cast<std::size_t>(j)].unlocked;
  };
  if (!usable(skin)) {
    // -1 means not found yet and also ends both searches at their first hit. If the stored skin is
    // hero 4, which is locked, and heroes 1 and 2 are unlocked, the result is 2 when 2 is
    // dispatched, otherwise 1.
    skin = -1;
    for (int j = 0; j < cards && skin < 0; ++j) {
      if (usable(j) && entries[static_cast<std::size_t>(j)].dispatched) skin = j;
    }
    for (int j = 0; j < cards && skin < 0; ++j) {
      if (usable(j)) skin = j;
    }
    if (skin < 0 && cards > 0) {
      skin = 0;
      entries[0].unlocked = true;
    }
  }
  // The skin number wins over the stored marks, so with at least one card exactly one hero ends up
  // dispatched.
  for (int j = 0; j < cards; ++j) entries[static_cast<std::size_t>(j)].dispatched = j == skin;
  RoleData.clear();
  for (const roster_text::Entry& e : entries) {
    RoleData.push_back(e.unlocked ? "1" : "0");
    RoleData.push_back(e.dispatched ? "1" : "0");
    RoleData.push_back(std::to_string(e.level));
  }
  const std::string text = roster_text::Write(entries);
  // Compared with the stored text, so an intact roster causes no write when the screen is opened.
  if (text != stored) GameSaveData::GameRoleData(text);
  // With no cards there is no valid hero to choose, and the stored skin is left untouched.
  if (cards > 0 && skin != GameSaveData::SelectSkin()) GameSaveData::SelectSkin(skin);
}

bool GamePostControl::Save() {
  // The list goes through entriesOf again, so what is written has the format Load reads, without
  // an incomplete last group.
  return GameSaveData::GameRoleData(roster_text::Write(entriesOf(RoleData)));
}

void GamePostControl::ReadRolesData() {
  Load();
  const std::vector<roster_text::Entry> entries = entriesOf(RoleData);
  for (std::size_t j = 0; j < roles.size() && j < entries.size(); ++j) {
    // Inside this class the plain name RoleData means the string list; the card component needs
    // the leading :: on the next line.
    eng::Object* card = roles[j].get();
    ::RoleData* data = card ? card->get<::RoleData>() : nullptr;
    // The red mark is passed as false here, so showing the roster keeps it hidden.
    if (data) data->init(entries[j].level, false, entries[j].unlocked, entries[j].dispatched);
  }
}

// ---- the screen

namespace {

// A small standing hero drawn from panels in its skin's colours.
void heroPreview(eng::World& w, eng::Object& card, const FigureLook& look, glm::vec2 at, float h) {
  auto part = [&](const char* name, glm::vec2 c, glm::vec2 s, glm::vec4 color, float r) {
    // Offsets, sizes and radii are all fractions of h, widths included, so the figure keeps its
    // proportions. With h = 100 the legs are 26 by 36, centred 32 below `at`.
    ui_shapes::Panel(w, card, name, at + c * h, s * h, color, r * h);
  };
  part("Legs", {0, -0.32f}, {0.26f, 0.36f}, look.limbs, 0.03f);
  part("Body", {0, 0.02f}, {0.36f, 0.4f}, look.body, 0.08f);
  part("Sash", {0, 0.02f}, {0.38f, 0.07f}, look.accent, 0.02f);
  part("Arms", {0, 0.06f}, {0.52f, 0.1f}, look.limbs, 0.04f);
  part("Head", {0, 0.34f}, {0.24f, 0.24f}, look.head, 0.12f);
  part("Band", {0, 0.41f}, {0.26f, 0.06f}, look.accent, 0.02f);
}

}  // namespace

GamePostControl& BuildPostScreen(eng::World& w, eng::Object& screen,
                                 const std::vector<FigureLook>& heroes) {
  namespace on = object_names;
  eng::Image* backImage = ui_factory::Part<eng::Image>(screen, on::kPostBack);
  eng::Object* grid = ui_factory::Part(screen, on::kRoles);

  // At least 1, so that an empty hero list does not make rows zero and the division for cardH
  // invalid.
  const int n = std::max<int>(1, static_cast<int>(heroes.size()));
  const int rows = (n + 1) / 2;
  // The cards fill the band between the title and the back button.
  const float top = 1600.0f, bottom = 440.0f, gap = 30.0f;
  // Six heroes make three rows of (1160 - 60) / 3, about 367 each. Two heroes make a single row,
  // where the cap of 560 applies.
  const float cardH = std::min(
      560.0f, (top - bottom - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows));
  const glm::vec2 cardSize{460.0f, cardH};
  GamePostControl& control = screen.add<GamePostControl>();
  control.Back = backImage;
  // Two tiers of five stars cover the levels 0 to 9.
  const glm::vec4 tiers[] = {{0.95f, 0.8f, 0.2f, 1}, {0.95f, 0.3f, 0.2f, 1}};
  for (int j = 0; grid && j < static_cast<int>(heroes.size()); ++j) {
    const int row = j / 2, col = j % 2;
    // Columns are 500 apart for cards 460 wide, leaving 40 between them; rows are counted down
    // from the top of the band.
    const glm::vec2 center{col == 0 ? 290.0f : 790.0f,
                           top - cardH * 0.5f - static_cast<float>(row) * (cardH + gap)};
    eng::Button& button = ui_factory::makeButton(w, *grid, "Card_" + std::to_string(j), "", center,
                                                 cardSize, {0.2f, 0.22f, 0.3f, 0.95f}, nullptr);
    // The button's own object serves as the card. In the landscape row its width is 460 * 0.8 =
    // 368, so the step of 398 leaves 30 between neighbours, and three cards stand at -398, 0 and
    // 398.
    eng::Object& card = button.object();
    // In a landscape window the cards stand in one row, a little smaller.
    card.add<eng::LandscapePlacement>(eng::Placement{
        eng::Placement::kAnchors | eng::Placement::kPosition | eng::Placement::kScale,
        glm::vec2(0.5f),
        glm::vec2(0.5f),
        {},
        {(static_cast<float>(j) - 0.5f * static_cast<float>(heroes.size() - 1)) * 398.0f, 50.0f},
        {},
        glm::vec2(0.8f)});
    heroPreview(w, card, heroes[static_cast<std::size_t>(j)], {cardSize.x * 0.5f, cardH * 0.55f},
                cardH * 0.62f);
    RoleData& data = card.add<RoleData>();
    // The button was made without a handler; init attaches the tap once the hero is known to be
    // unlocked.
    data.click = &button;
    data.hero = j;
    data.LvSprite.assign(std::begin(tiers), std::end(tiers));
    for (int s = 0; s < kStars; ++s) {
      // Star 2 sits in the middle and the others 70 apart, from -140 to 140. A radius of half the
      // size makes each one round.
      eng::Object& star = ui_shapes::Panel(
          w, card, "Star",
          {cardSize.x * 0.5f + (static_cast<float>(s) - 2.0f) * 70.0f, cardH * 0.12f}, {52, 52},
          data.emptyStar, 26);
      data.M_Lv.push_back(star.get<eng::Image>());
    }
    eng::Object& red = ui_shapes::Panel(w, card, "M_red", {cardSize.x - 30, cardH - 30}, {36, 36},
                                        {0.9f, 0.15f, 0.1f, 1}, 18);
    red.setActive(false);
    data.M_red = &red;
    eng::Object& dispatch = ui_shapes::Panel(w, card, "M_dispatch", {cardSize.x - 80, cardH - 40},
                                             {140, 60}, {0.95f, 0.55f, 0.12f, 1}, 14);
    ui_factory::makeLabel(w, dispatch, "Text", GameText::Get("Roster.Dispatched"), {70, 30},
                          {140, 60}, 38, {1, 1, 1, 1})
        .key = "Roster.Dispatched";
    data.M_dispatch = &dispatch;
    // Added after the figure, the stars and the marks so that it dims them all; the lock follows
    // it and stays bright.
    eng::Object& mask = ui_shapes::Panel(w, card, "lockMask", cardSize * 0.5f, cardSize,
                                         {0.02f, 0.02f, 0.05f, 0.7f}, cardH * 0.06f);
    data.lockMask = &mask;
    eng::Object& lock = ui_shapes::Panel(w, card, "M_lock", cardSize * 0.5f, {150, 110},
                                         {0.55f, 0.55f, 0.6f, 1}, 20);
    ui_factory::makeLabel(w, lock, "Text", GameText::Get("Roster.Locked"), {75, 55}, {150, 110}, 36,
                          {1, 1, 1, 1})
        .key = "Roster.Locked";
    data.M_lock = &lock;
    // Pushed in the same order as data.hero, so roles[j], hero j and the j-th group of the list
    // describe the same hero.
    control.roles.push_back(&card);
  }
  // SkinNum is put right before the first menu sets the player up.
  control.Load();
  return control;
}
