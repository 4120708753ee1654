#include "game/economy/compate_control.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/wait_tween.h"
#include "engine/ui/popup.h"
#include "game/services/areward.h"
#include "game/services/audio_manager.h"
#include "game/services/game_text.h"
#include "game/services/sdk.h"
#include "game/services/ui_manager.h"

namespace {

void setShown(eng::Button* b, bool shown) {
  if (b) b->object().setActive(shown);
}

void destroyChildren(eng::World& w, eng::Object* parent) {
  if (!parent) return;
  for (eng::Transform* child : parent->transform().children()) w.destroy(child->object());
}

}  // namespace

void CompateControl::onEnable() {
  UImanager::DelCompate().add(this, "initData", [this] { initData(); });
}

void CompateControl::onStart() {
  // Bound once, on the first frame when the builder has set the buttons: the screen may
  // be activated again, and a second binding would run every handler twice per click.
  if (bound_) return;
  bound_ = true;
  eng::Ref<CompateControl> self(this);
  auto bind = [self](eng::Button* b, void (CompateControl::*handler)()) {
    if (!b) return;
    b->addListener([self, handler] {
      if (CompateControl* c = self.get()) (c->*handler)();
    });
  };
  bind(Open.get(), &CompateControl::OnOpen);
  bind(VideoOpen.get(), &CompateControl::OnVideoOpen);
  bind(NoThanke.get(), &CompateControl::OnNoThanke);
}

void CompateControl::onDisable() { UImanager::DelCompate().remove(this, "initData"); }

void CompateControl::initData() {
  if (SDK::HasInstance()) {
    SDK::Instance().Inters();
    SDK::Instance().Banner("0");
  }
  // A new visit: whatever the last one still had running is over.
  stopAllSequences();
  ++visit_;
  movedOn_ = false;
  heapsMoving_ = 0;
  heaps_.clear();
  if (eng::SkeletonGraphic* box = Box.get()) box->startingLoop = false;
  if (eng::Object* d = diguang.get()) d->setActive(false);
  setShown(Open.get(), true);
  showOffer(false);
  if (eng::RectTransform* award = Award.get()) {
    award->object().setActive(true);
    destroyChildren(world(), &award->object());
  }
  // Flights of the last visit have long landed; any still in the air pays its rest now.
  destroyChildren(world(), Flights.get());
  ShowBox(SName::RedBox);
}

void CompateControl::ShowBox(SName name) {
  sname = name;
  boxAnima(SkinName[static_cast<std::size_t>(name)],
           SkinAnima[static_cast<std::size_t>(SAnima::tanchu)]);
}

void CompateControl::boxAnima(const std::string& skinName, const std::string& animaName) {
  eng::SkeletonGraphic* box = Box.get();
  if (!box) return;
  box->initialSkinName = skinName;
  box->startingAnimation = animaName;
  box->initialize();
}

void CompateControl::OpenBox() {
  boxAnima(SkinName[static_cast<std::size_t>(sname)],
           SkinAnima[static_cast<std::size_t>(SAnima::dakai)]);
  Audio_Manager::Play("money_fall_2");
  startSequence(settleToIdle(visit_));
}

eng::Sequence CompateControl::settleToIdle(int visit) {
  co_await eng::wait(kIdleAfter);
  if (visit != visit_) co_return;
  if (eng::SkeletonGraphic* box = Box.get()) box->startingLoop = true;
  boxAnima(SkinName[static_cast<std::size_t>(sname)],
           SkinAnima[static_cast<std::size_t>(SAnima::idle)]);
}

void CompateControl::OnOpen() {
  // Hidden on the first click: the free chest opens once.
  if (eng::Button* b = Open.get(); !b || !b->object().activeSelf()) return;
  setShown(Open.get(), false);
  OpenBox();
  startSequence(freeChest(visit_));
}

eng::Sequence CompateControl::freeChest(int visit) {
  co_await eng::wait(kFirstHeapDelay);
  const int v = world().random().range(kMinReward, kMaxReward + 1);
  startSequence(twoTreasureChest(Treasure::CurreType::Coin, v, 3));
  co_await eng::wait(kPayoutDelay - kFirstHeapDelay);
  // Every heap is paid: a heap still on its way is waited for.
  co_await eng::until([this] { return heapsMoving_ == 0; });
  if (visit != visit_) co_return;
  payOut();
  if (eng::SkeletonGraphic* box = Box.get()) box->startingLoop = false;
  ShowBox(SName::GreenBox);
  showOffer(true);
}

void CompateControl::payOut() {
  if (eng::Object* d = diguang.get()) d->setActive(false);
  eng::RectTransform* award = Award.get();
  eng::Object* flights = Flights.get();
  if (!award) return;
  for (eng::Transform* child : award->object().transform().children()) {
    eng::Object& heapObject = child->object();
    const Treasure* heap = heapObject.get<Treasure>();
    const int amount = heap ? heap->Amount() : 0;
    // Every heap in Award is paid as coins, whatever its icon (a gem heap of the video
    // chest is paid by its own flight and never rests here at a pay-out).
    if (amount > 0 && Controlled && flights) {
      // The flight bursts from the heap: made under a marker at the heap's place.
      eng::Object& from = eng::createUiObject(world(), "HeapFlight", flights);
      auto* rt = from.get<eng::RectTransform>();
      const auto* heapRect = heapObject.get<eng::RectTransform>();
      rt->sizeDelta = heapRect ? heapRect->displayedRect().size() : glm::vec2(100.0f);
      rt->setPivotPosition(heapRect ? heapRect->displayedRect().center() : chestPoint());
      Controlled(from).PlayControlledParticles(coin.get(), amount, 0, nullptr);
    }
    world().destroy(heapObject);
  }
  heaps_.clear();
}

void CompateControl::OnVideoOpen() {
  if (eng::Button* b = VideoOpen.get(); !b || !b->object().activeSelf()) return;
  // Hidden while the video is asked for: one video, one heap of gems.
  showOffer(false);
  eng::Ref<CompateControl> self(this);
  const int visit = visit_;
  auto success = [self, visit] {
    CompateControl* c = self.get();
    if (!c || visit != c->visit_) return;
    c->OpenBox();
    c->startSequence(c->videoChest(visit));
  };
  auto failure = [self, visit] {
    CompateControl* c = self.get();
    if (!c) return;
    if (eng::Popup* popup = c->world().findComponent<eng::Popup>())
      popup->show(GameText::Get(kVideoFailedText));
    if (visit == c->visit_ && !c->movedOn_) c->showOffer(true);
  };
  const bool asked =
      SDK::Instance().Video(AReward::ADStructure(success, failure, AReward::ADtype::Vides));
  // Refused at once (no video ready: the facade said so and dropped the request).
  if (!asked && visit == visit_ && !movedOn_) showOffer(true);
}

eng::Sequence CompateControl::videoChest(int visit) {
  co_await eng::wait(kGemHeapDelay);
  if (visit != visit_) co_return;
  const int g = world().random().range(kMinReward, kMaxReward + 1);
  startSequence(twoTreasureChest(Treasure::CurreType::Longjin, g, 1));
  eng::Object* flights = Flights.get();
  if (!Controlled || !flights) {
    moveOn();
    co_return;
  }
  eng::Ref<CompateControl> self(this);
  Controlled(*flights).PlayControlledParticles(gema.get(), g, 1, [self, visit] {
    CompateControl* c = self.get();
    // A late flight never moves anyone: only this visit, still on the chest screen.
    if (!c || visit != c->visit_ || UImanager::GStat() != UImanager::GameStat::OnCompate) return;
    c->moveOn();
  });
}

void CompateControl::OnNoThanke() {
  if (eng::Button* b = NoThanke.get(); !b || !b->object().activeSelf()) return;
  moveOn();
}

void CompateControl::moveOn() {
  if (movedOn_) return;
  movedOn_ = true;
  showOffer(false);
  UImanager::Instant().onTask();
}

void CompateControl::showOffer(bool shown) {
  setShown(VideoOpen.get(), shown);
  setShown(NoThanke.get(), shown);
}

glm::vec2 CompateControl::chestPoint() const {
  const eng::SkeletonGraphic* box = Box.get();
  const auto* rt = box ? box->object().get<eng::RectTransform>() : nullptr;
  // The heaps come out of the middle of the chest's body, above its base point.
  return rt ? rt->pivotPosition() + glm::vec2(0.0f, 150.0f) : glm::vec2(540.0f, 960.0f);
}

eng::Sequence CompateControl::twoTreasureChest(Treasure::CurreType curreType, int val, int n) {
  eng::RectTransform* award = Award.get();
  if (!item || !award) co_return;
  heapsMoving_ += n;
  for (int i = 0; i < n; ++i) {
    Treasure& heap = item(object());
    heaps_.emplace_back(&heap);
    heap.itemCreat(curreType, std::to_string(val));
    eng::Object& o = heap.object();
    auto* rt = o.get<eng::RectTransform>();
    rt->setPivotPosition(chestPoint());
    o.transform().setLocalScale(glm::vec3(0.0f));
    // Each heap of a row rests at its own place, centred on Award.
    const glm::vec2 rest = award->pivotPosition() +
                           glm::vec2((static_cast<float>(i) - 0.5f * (n - 1)) * kHeapSpacing, 0.0f);
    const glm::vec2 to = rt->anchoredPosition + (rest - rt->pivotPosition());
    eng::Ref<eng::Object> heapRef(&o);
    eng::Ref<eng::RectTransform> awardRef(award);
    eng::tweenScale(o, kHeapScale, kHeapScaleSeconds);
    auto move = eng::tweenAnchorPos(*rt, to, kHeapSeconds).onComplete([heapRef, awardRef, rest] {
      eng::Object* h = heapRef.get();
      eng::RectTransform* a = awardRef.get();
      if (!h || !a) return;
      h->transform().setParent(&a->object().transform(), false);
      h->get<eng::RectTransform>()->setPivotPosition(rest);
    });
    co_await move;
    --heapsMoving_;
  }
}

std::vector<int> CompateControl::Heaps() const {
  std::vector<int> out;
  for (const eng::Ref<Treasure>& h : heaps_) {
    if (const Treasure* t = h.get(); t && !t->isDestroyed()) out.push_back(t->Amount());
  }
  return out;
}
