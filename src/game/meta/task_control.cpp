/*
 * Draws a board of contract cards over a few seconds, then retires one card a visit. TaskStat is
 * the way in on each visit: an empty or used-up track goes to drawBoard, which clears the old
 * objects and starts the StartBoss sequence; otherwise the top card goes to TaskBossInfo::finish,
 * whose callback shows the start button and marks the band. bands_ and bandDone_ are parallel
 * lists with an end marker at either end, so contract c sits at index c + 1. Delayed callbacks
 * hold handles and test them before use.
 */
#include "game/meta/task_control.h"

#include <string>

#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/wait_tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/boss_portrait.h"
#include "game/services/audio_manager.h"
#include "game/services/game_text.h"
#include "game/services/guide_texts.h"
#include "game/services/object_names.h"
#include "game/services/run_state.h"
#include "game/services/sdk.h"
#include "game/services/tool.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"
#include "game/services/ui_widgets.h"

namespace {

constexpr glm::vec2 kCardSize{600, 780};
constexpr glm::vec2 kCardRest{320, 410};  // the card's centre in the stack
constexpr float kDropHeight = 1500.0f;    // cards fall in from above the screen
constexpr float kBandPitch = 140.0f;
constexpr glm::vec2 kTrackSize{1000, 100};

eng::Image* imageOf(eng::Object* o) { return o ? o->get<eng::Image>() : nullptr; }

// Replaces the whole tint with white, so the alpha given here alone decides how the stack's own
// image shows.
void setStackAlpha(eng::Object* stack, float alpha) {
  if (eng::Image* img = imageOf(stack)) img->color = {1, 1, 1, alpha};
}

}  // namespace

std::vector<Boss>& TaskControl::BossInfo() {
  return RunState::Current().part<TaskControl::Shared>().BossInfo;
}

// ---- TaskBossInfo

void TaskBossInfo::onStart() {
  for (auto& ref : images) {
    if (eng::Image* img = ref.get()) img->fillAmount = 0.0f;
  }
}

void TaskBossInfo::finish(glm::vec2 post, std::function<void()> fins) {
  // Two stamp fills of 0.5 s run before the flight, time enough for the card to be destroyed, so
  // the later steps keep a handle and look the card up again.
  eng::Ref<TaskBossInfo> self(this);
  auto fly = [self, post, fins] {
    TaskBossInfo* card = self.get();
    if (!card) return;
    eng::Object& o = card->object();
    eng::Object* stack = o.parent();
    eng::Object* screen = stack ? stack->parent() : nullptr;
    auto* rt = o.get<eng::RectTransform>();
    if (screen && rt) {
      // Out of the stack onto the screen, where it stays put while it flies.
      const eng::Rect from = rt->rect();
      const eng::Rect base = screen->get<eng::RectTransform>()->rect();
      // The card's rectangle is measured before this move, because afterwards it would be worked
      // out under the new parent.
      o.setParent(screen, false);
      // Centre minus the screen's minimum corner gives an offset on the screen, the same system
      // that `post` is given in.
      rt->anchoredPosition = from.center() - base.min;
      eng::tweenAnchorPos(*rt, post, TaskControl::kFlightSeconds)
          .onStart([fins] {
            if (fins) fins();
          })
          .onComplete([] {});
      eng::Ref<eng::Object> obj(&o);
      // Shrinks to a fifth during the same second as the flight, then destroys the card. The card
      // already left the stack at setParent, so the card count drops before this.
      eng::tweenScale(o, 0.2f, TaskControl::kFlightSeconds).onComplete([obj] {
        if (eng::Object* gone = obj.get()) gone->world().destroy(*gone);
      });
    } else if (fins) {
      // Without a parent screen or a rectangle there is no flight, yet the callback still has to
      // run or the start button would stay hidden.
      fins();
    }
  };
  eng::Image* first = images.size() > 0 ? images[0].get() : nullptr;
  eng::Image* second = images.size() > 1 ? images[1].get() : nullptr;
  // Fewer than two live bars cannot be filled one after the other, so the card flies unstamped.
  if (!first || !second) {
    fly();
    return;
  }
  eng::Ref<eng::Image> secondRef(second);
  eng::tweenFill(*first, 1.0f, TaskControl::kStampSeconds).onComplete([secondRef, fly] {
    if (eng::Image* s = secondRef.get()) {
      eng::tweenFill(*s, 1.0f, TaskControl::kStampSeconds).onComplete(fly);
    } else {
      fly();
    }
  });
}

// ---- TaskControl

void TaskControl::onEnable() {
  UImanager::DelTask().add(this, "TaskStat", [this] { TaskStat(); });
}
void TaskControl::onDisable() { UImanager::DelTask().remove(this, "TaskStat"); }

// Index 0 is the opening end marker, hence c + 1. A negative c or one past the bands drawn so far
// gives false. Bands finish from the left while cards leave from the top, so after the first
// stamping contractDone(0) is true although the stamped card was contract 4.
bool TaskControl::contractDone(int c) const {
  const std::size_t band = static_cast<std::size_t>(c) + 1;
  return c >= 0 && band < bandDone_.size() && bandDone_[band];
}

bool TaskControl::startShown() const {
  const eng::Object* b = Btn_Start.get();
  return b && b->activeSelf();
}

int TaskControl::cardsInStack() const {
  const eng::Object* stack = Task.get();
  int n = 0;
  if (stack) {
    for (const eng::Transform* child : stack->transform().children())
      n += child->object().isDestroyed() ? 0 : 1;
  }
  return n;
}

std::vector<float> TaskControl::topStamps() const {
  std::vector<float> out;
  const eng::Object* stack = Task.get();
  const TaskBossInfo* top = nullptr;
  if (stack) {
    // Children run from bottom to top, so the last live one met is the top card.
    for (const eng::Transform* child : stack->transform().children()) {
      if (!child->object().isDestroyed()) top = child->object().get<TaskBossInfo>();
    }
  }
  if (!top) return out;
  for (const auto& ref : top->images) {
    const eng::Image* img = ref.get();
    // A bar whose image is gone still reports 0, which keeps the result in step with `images`.
    out.push_back(img ? img->fillAmount : 0.0f);
  }
  return out;
}

void TaskControl::drawBoard() {
  Tool::Log(&object(), kNoBoardLog, Tool::LogType::Error);
  if (!TaskSign.get() || !Task.get()) {
    // A layout without the track or the stack (logged when wired) still lets the player off.
    showStart();
    return;
  }
  // The old bands go first: makeBand takes each position from the size of bands_, so both lists
  // must be empty before StartBoss runs.
  for (auto& band : bands_) {
    if (eng::Object* o = band.get()) world().destroy(*o);
  }
  bands_.clear();
  bandDone_.clear();
  if (eng::Object* stack = Task.get()) {
    for (eng::Transform* child : stack->transform().children()) world().destroy(child->object());
  }
  // The stack's own image stays clear until the first card has landed; StartBoss then raises it to
  // 1.
  setStackAlpha(Task.get(), 0.0f);
  startSequence(StartBoss(kContracts));
}

void TaskControl::TaskStat() {
  if (SDK::HasInstance()) SDK::Instance().Banner("0");
  // Hidden until showStart brings it back, either when the card's flight starts or when the new
  // board is out.
  if (eng::Object* b = Btn_Start.get()) b->setActive(false);
  if (bands_.empty()) {
    drawBoard();
    return;
  }
  // The lowest open band is finished, whichever card is on top. A board whose every band
  // is finished would leave the screen without a way off it: it is drawn anew instead.
  int band = -1;
  // Leaves out both end markers: with seven entries, i runs from 1 to 5.
  for (std::size_t i = 1; i + 1 < bands_.size(); ++i) {
    if (!bandDone_[i]) {
      band = static_cast<int>(i);
      break;
    }
  }
  eng::Object* stack = Task.get();
  std::vector<eng::Object*> cards;
  if (stack) {
    for (eng::Transform* child : stack->transform().children()) {
      if (!child->object().isDestroyed()) cards.push_back(&child->object());
    }
  }
  TaskBossInfo* top = cards.empty() ? nullptr : cards.back()->get<TaskBossInfo>();
  if (band < 0 || !top) {
    drawBoard();
    return;
  }
  if (cards.size() == 2) setStackAlpha(stack, 0.0f);
  // The landings hid every card but the top one, so the next one down is shown before the top one
  // flies off it.
  if (cards.size() >= 2) cards[cards.size() - 2]->setActive(true);
  Audio_Manager::Play("contract_done_cut");
  eng::Object* target = bands_[static_cast<std::size_t>(band)].get();
  // Used as the flight's end when the band or the stack's parent is gone.
  glm::vec2 post{540, 1480};
  if (target && stack && stack->parent()) {
    const eng::Rect r = target->get<eng::RectTransform>()->rect();
    post = r.center() - stack->parent()->get<eng::RectTransform>()->rect().min;
  }
  eng::Ref<TaskControl> self(this);
  top->finish(post, [self, band] {
    if (TaskControl* t = self.get()) {
      t->showStart();
      t->FinishSign(band);
    }
  });
}

void TaskControl::showStart() {
  eng::Object* o = Btn_Start.get();
  if (!o) return;
  o->setActive(true);
  if (eng::Button* b = o->get<eng::Button>()) {
    // showStart runs again on later visits; without this the handlers would pile up and one press
    // would call onMenu several times.
    b->removeAllListeners();
    b->addListener([] {
      UImanager& ui = UImanager::Instant();
      ui.Btn_Select();
      ui.onMenu();
    });
  }
}

void TaskControl::FinishSign(int i) {
  // The index was chosen before the stamping began, so it is checked against the bands that exist
  // now.
  if (i < 0 || static_cast<std::size_t>(i) >= bands_.size()) return;
  bandDone_[static_cast<std::size_t>(i)] = true;
  if (eng::Image* img = imageOf(bands_[static_cast<std::size_t>(i)].get())) img->color = FinshBand;
}

eng::Object& TaskControl::makeBand(bool end) {
  eng::Object& track = *TaskSign.get();
  const float k = static_cast<float>(bands_.size());
  // Spreads the seven entries evenly about the track's middle: k = 0 gives 500 - 3 * 140 = 80, k =
  // 3 gives 500 and k = 6 gives 920.
  const glm::vec2 at{kTrackSize.x * 0.5f + (k - (kContracts + 1) * 0.5f) * kBandPitch,
                     kTrackSize.y * 0.5f};
  eng::Object& o =
      end ? ui_shapes::Panel(world(), track, "Scenes", at, {56, 56}, {0.8f, 0.8f, 0.85f, 1}, 28)
          : ui_shapes::Panel(world(), track, "TaskBand", at, {120, 64}, OpenBand, 12);
  bands_.push_back(&o);
  bandDone_.push_back(false);
  return o;
}

eng::Object& TaskControl::makeCard(const Boss& boss, int contract) {
  eng::World& w = world();
  eng::Object& stack = *Task.get();
  // Starts above its resting place, at y = 410 + 1500 = 1910; the tween in StartBoss brings it
  // down to 410.
  eng::Object& card =
      ui_shapes::Panel(w, stack, "TaskBoss", {kCardRest.x, kCardRest.y + kDropHeight}, kCardSize,
                       {0.93f, 0.88f, 0.76f, 1}, 24);
  eng::Object& avatar = ui_shapes::Panel(w, card, "_Avatar", {330, 480}, {420, 420}, {0, 0, 0, 0});
  boss_portrait::Build(w, avatar, boss._Avatar, {420, 420});
  ui_factory::makeLabel(w, card, "_Num", GameText::Format("Board.CardNumber", {{"n", boss._Num}}),
                        {65, 480}, {90, 420}, 60, {0.5f, 0.1f, 0.08f, 1});
  ui_factory::makeLabel(w, card, "_Name", boss._Name, {300, 200}, {560, 90}, 64,
                        {0.15f, 0.1f, 0.08f, 1});
  eng::Object& coin =
      ui_shapes::Panel(w, card, "TaskCoin", {300, 90}, {360, 80}, {0.2f, 0.16f, 0.1f, 0.85f}, 40);
  // The number is the bounty, and says so.
  ui_factory::makeLabel(
      w, coin, "Text",
      std::string(guide_texts::Say(guide_texts::kBounty)) + " " + std::to_string(boss._value),
      {180, 40}, {340, 80}, 52, {1.0f, 0.85f, 0.3f, 1});
  TaskBossInfo& info = card.add<TaskBossInfo>();
  info.contract = contract;
  // The stamp: two red bars crossing the portrait, filled one after the other.
  for (float angle : {35.0f, -35.0f}) {
    eng::Object& bar =
        ui_shapes::Panel(w, card, "Stamp", {330, 480}, {520, 36}, {0.8f, 0.08f, 0.06f, 0.9f}, 8);
    bar.transform().setLocalEulerAngles({0, 0, angle});
    eng::Image& img = *bar.get<eng::Image>();
    img.fillMethod = eng::FillMethod::Horizontal;
    img.fillAmount = 0.0f;
    // finish fills the bars in the order they are added here and needs both of them.
    info.images.push_back(&img);
  }
  return card;
}

eng::Sequence TaskControl::StartBoss(int n) {
  std::vector<Boss>& list = BossInfo();
  // makeCard is given i as the contract's index, so the list has to start empty for the two to
  // agree.
  list.clear();
  landed_ = 0;
  makeBand(true);
  eng::Random& random = world().random();
  const int names = static_cast<int>(BossName.size());
  for (int i = 0; i < n; ++i) {
    // One draw a statement, in the order that recorded runs were made with: the bounty,
    // the portrait, then the name.
    const int bounty = random.range(100, 501);
    const int portrait = random.range(0, boss_portrait::Count());
    // The upper bound is exclusive, as the result is used as an index. With no names nothing is
    // drawn here, the name is empty and the face index falls back to 0.
    const int named = names > 0 ? random.range(0, names) : -1;
    const std::string name =
        named >= 0 ? GameText::Get(BossName[static_cast<std::size_t>(named)]) : "";
    // Each boss has one face: the portrait follows the name. The portrait draw stays, so
    // every later draw of a run comes out as before.
    (void)portrait;
    Boss boss(std::to_string(i), name, named >= 0 ? named : 0, bounty);
    BossInfo().push_back(boss);
    Audio_Manager::Play("level_done_popup_appear");
    eng::Object& card = makeCard(boss, i);
    eng::Ref<TaskControl> self(this);
    // A drop takes 2 s while cards start 0.7 s apart, so up to three are in the air at once and
    // the landing callbacks run between later steps of this loop.
    eng::tweenAnchorPos(*card.get<eng::RectTransform>(), kCardRest, kDropSeconds)
        .ease(eng::Ease::OutExpo)
        .onComplete([self] {
          TaskControl* t = self.get();
          if (!t) return;
          // Each landing from the second on hides the card beneath the one that landed.
          if (t->landed_ == 0) {
            t->landed_ = 1;
          } else if (eng::Object* stack = t->Task.get()) {
            // landed_ counts the cards down so far: the second landing finds 1 and hides child 0,
            // the fifth finds 4 and hides child 3, leaving only the last card visible.
            if (eng::Transform* under =
                    stack->transform().child(static_cast<std::size_t>(t->landed_ - 1))) {
              under->object().setActive(false);
            }
            ++t->landed_;
          }
        });
    makeBand(false);
    co_await eng::wait(kSpawnInterval);
    // The first card lands at 2.0 s and the second at 2.7 s, so of the wake-ups every 0.7 s the
    // one at 2.1 s finds landed_ at 1. A change to the interval or the drop time must keep one
    // wake-up inside that gap, or the stack's image stays clear.
    if (landed_ == 1) setStackAlpha(Task.get(), 1.0f);
  }
  makeBand(true);
  // Reached about 3.5 s after the start, while the last card, started at 2.8 s, is still falling
  // until 4.8 s.
  showStart();
}

// A part that comes back null leaves its reference empty; drawBoard then skips the board, and
// showStart does nothing without a button.
TaskControl& BuildTaskScreen(eng::World& /*world*/, eng::Object& screen) {
  namespace on = object_names;
  TaskControl& control = screen.add<TaskControl>();
  control.TaskSign = ui_factory::Part(screen, on::kTaskSign);
  control.Task = ui_factory::Part(screen, on::kTaskStack);
  control.Btn_Start = ui_factory::Part(screen, on::kBtnStart);
  return control;
}
