#pragma once
// RunState: everything one run of the game holds outside its objects. GameApp owns one
// per game and attaches it to that game's World; the game's class-wide accessors
// (UImanager::GStat(), GameSaveData::..., SDK::Instance(), GameInstant<T>::Instant(),
// Events::Current(), ...) read the run state of the current world, so two
// games can live in one process, each driven with its own world current.
//
// What a run holds:
//   - links to what the application opened: the preference store, the data assets and
//     the stage files (null or empty until then);
//   - parts, one per class that keeps class-wide state, each declared next to its class
//     and made on the first ask: the screen state and its notifications (UImanager),
//     the scene singletons' registry (GameInstant<T>, SDK, AdManager, Audio_Manager),
//     the ad facade's channel flags (SDK, AndroidHonor), the event channel (Events:
//     what one part of the game tells the others), the projectile pools, the log
//     switch (Tool).
// The run state stays below every other game folder: it names none of their types, they
// name their parts.
//
// A fresh RunState is a fresh start of the application: a test gets a clean game by
// making a new one (or a new bare World, which makes its own on the first lookup).
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace eng {
class DataAssets;
class PrefStore;
class StageLoader;
class World;
}  // namespace eng

class RunState {
 public:
  RunState();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // The run state of the current world. A world with none attached makes one of its own
  // on the first ask (a bare World in a test is a fresh run). Aborts with a message when
  // no world is current: the game runs inside a world.
  static RunState& Current();
  // The run state of `world`, made as above when it has none.
  static RunState& Of(eng::World& world);
  // Makes this the run state of `world`; it must outlive the world's teardown.
  void attach(eng::World& world);

  // ---- links to what the application opened (not owned)
  eng::PrefStore* store = nullptr;
  eng::DataAssets* assets = nullptr;
  // Shared so that a scene builder handed to a World keeps its loader even if the
  // content is opened again before the World builds the scene.
  std::shared_ptr<eng::StageLoader> stages;

  // The part of type T, default-made on the first ask. T is a plain struct declared
  // next to the class whose state it is.
  template <class T>
  T& part() {
    // Asked for about a hundred times a frame (the screen state, the pause flag): a
    // part sits at a slot numbered once per type, so a lookup is an index.
    const std::size_t slot = partSlot<T>();
    if (slot < bySlot_.size() && bySlot_[slot])
      return static_cast<Holder<T>&>(*bySlot_[slot]).value;
    return makePart<T>(slot);
  }

 private:
  // The first ask, kept out of line so the lookup above stays a few instructions
  // without the making's register saves.
  template <class T>
  [[gnu::noinline]] T& makePart(std::size_t slot) {
    auto holder = std::make_unique<Holder<T>>();
    holder->slot = slot;
    T& value = holder->value;
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = holder.get();
    parts_.push_back(std::move(holder));
    return value;
  }

  struct PartBase {
    virtual ~PartBase() = default;
    std::size_t slot = 0;
  };
  template <class T>
  struct Holder : PartBase {
    T value{};
  };
  // A world's own run state, made on its first ask.
  [[gnu::noinline]] static RunState& makeFor(eng::World& world);
  [[noreturn, gnu::noinline]] static void noWorld();
  // A number per part type, the same for every run state of the process.
  static std::size_t nextPartSlot();
  template <class T>
  static std::size_t partSlot() {
    static const std::size_t slot = nextPartSlot();
    return slot;
  }

  // Creation order; parts go in reverse order with the run state.
  std::vector<std::unique_ptr<PartBase>> parts_;
  std::vector<PartBase*> bySlot_;  // by partSlot<T>(), null where none was made
};
