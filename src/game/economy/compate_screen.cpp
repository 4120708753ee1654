/*
 * Assembles the chest screen under a given screen object and hands the pieces to the
 * CompateControl that runs it. Build registers the pictures, loads the skeleton through
 * LoadSkeleton, creates the resting row, the flight layer and the buttons, and finally returns the
 * controller. A skeleton that fails the checks costs only the chest's picture, since the rest is
 * built either way.
 */
#include "game/economy/compate_screen.h"

#include <memory>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/chest_art.h"
#include "game/economy/compate_control.h"
#include "game/economy/treasure.h"
#include "game/services/game_content.h"
#include "game/services/tool.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_widgets.h"

namespace compate_screen {
namespace {

constexpr glm::vec4 kOpenColor{0.95f, 0.55f, 0.12f, 1.0f};
constexpr glm::vec4 kVideoColor{0.2f, 0.66f, 0.3f, 1.0f};
constexpr glm::vec4 kBackColor{0.45f, 0.45f, 0.5f, 1.0f};

// Layout on the 1080x1920 reference canvas: the chest stands on y 760 (its glow reaches
// up to about 1680), the heaps rest in a row below it, the buttons under them keep
// clear of the banner's strip at the bottom.
constexpr glm::vec2 kChestBase{540, 760};
// The middle of the heap row: with the controller's spacing of 300, three heaps rest at x 240, 540
// and 840, and a single heap rests at 540.
constexpr glm::vec2 kAward{540, 640};
// Shared by Open and VideoOpen, which CompateControl shows at different times.
constexpr glm::vec2 kButton{540, 440};
constexpr glm::vec2 kNoThanks{540, 270};

// A click plays the shared click sound; CompateControl binds what it does.
std::function<void()> click() {
  return [] { UImanager::Instant().Btn_Select(); };
}

}  // namespace

std::filesystem::path SkeletonPath(const std::filesystem::path& contentDir) {
  return contentDir / "skeletons" / "chest.json";
}

eng::AssetResult<eng::SkeletonData> LoadSkeleton(const std::filesystem::path& contentDir) {
  const std::filesystem::path path = SkeletonPath(contentDir);
  auto data =
      eng::loadSkeletonFile(path, [](std::string_view image) { return chest_art::IsImage(image); });
  // A file that did not load has no skins or animations to look up, so its own errors are returned
  // first.
  if (!data) return data;
  // The screen asks for these by name; a file without them would show nothing.
  eng::AssetErrors missing;
  // Each name becomes a std::string so that it can be joined into the message. Missing names are
  // collected rather than returned at the first one, so a single load reports them all.
  for (const std::string skin : CompateControl::kSkinNames) {
    if (!data->findSkin(skin))
      missing.push_back({path.string(), "/skins", "the chest needs the skin \"" + skin + "\""});
  }
  for (const std::string anim : CompateControl::kAnimaNames) {
    if (!data->findAnimation(anim)) {
      missing.push_back(
          {path.string(), "/animations", "the chest needs the animation \"" + anim + "\""});
    }
  }
  if (!missing.empty()) return missing;
  return data;
}

CompateControl& Build(eng::World& world, eng::Object& screen, eng::RectTransform* coin,
                      eng::RectTransform* gem, CoinFlightTemplate flight) {
  // The skeleton refers to its pictures by name only, so the library has to know them before the
  // chest is drawn.
  chest_art::Register(world);

  // A soft light on the floor under the chest.
  eng::Object& diguang = ui_factory::makePanel(world, screen, "diguang", kChestBase, {560, 90},
                                               {1.0f, 0.9f, 0.5f, 0.35f}, 45);
  // Decoration only, so it must not take clicks.
  diguang.get<eng::Image>()->raycastTarget = false;

  eng::Object& boxObject = eng::createUiObject(world, "Box", &screen);
  boxObject.get<eng::RectTransform>()->setPivotPosition(kChestBase);
  eng::SkeletonGraphic& box = boxObject.add<eng::SkeletonGraphic>();
  if (auto data = LoadSkeleton(GameContent::Assets().contentDir())) {
    box.skeletonData = std::make_shared<const eng::SkeletonData>(std::move(data).value());
  } else {
    Tool::Log("CompateScreen", "宝箱动画无法读取，宝箱不显示：\n" + data.errorText(),
              Tool::LogType::Error);
  }

  eng::Object& award = eng::createUiObject(world, "Award", &screen);
  award.get<eng::RectTransform>()->setPivotPosition(kAward);
  eng::Object& flights = eng::createUiObject(world, "Flights", &screen);
  // Stretched over the whole screen, because flights may start at a heap or at this object itself.
  flights.get<eng::RectTransform>()->stretch();

  // The references are filled in after the component is added; CompateControl binds its buttons in
  // onStart, so all three must be set by then.
  CompateControl& c = screen.add<CompateControl>();
  c.Box = &box;
  c.diguang = &diguang;
  c.Award = award.get<eng::RectTransform>();
  c.Flights = &flights;
  c.coin = coin;
  c.gema = gem;
  c.Controlled = std::move(flight);
  eng::World* w = &world;
  // Captures a plain World pointer, which holds because the controller that stores this function
  // lives in that same world.
  c.item = [w](eng::Object& parent) -> Treasure& { return Treasure::Spawn(*w, parent); };
  c.Open = &ui_factory::makeButton(world, screen, "Open", "打开宝箱", kButton, {640, 170},
                                   kOpenColor, click());
  c.VideoOpen = &ui_factory::makeButton(world, screen, "VideoOpen", "看视频开启", kButton,
                                        {640, 170}, kVideoColor, click());
  c.NoThanke = &ui_factory::makeButton(world, screen, "NoThanke", "不了，谢谢", kNoThanks,
                                       {480, 130}, kBackColor, click());
  // The offer stays hidden until the free chest has paid; initData puts the buttons back into this
  // state on each visit.
  c.VideoOpen->object().setActive(false);
  c.NoThanke->object().setActive(false);
  return c;
}

}  // namespace compate_screen
