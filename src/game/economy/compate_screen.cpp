/*
 * Assembles the chest screen and hands its parts to one CompateControl, which runs the visit from
 * then on. LoadSkeleton reads the chest's data and checks it against the names the control will
 * ask for; Build takes the result, or reports its errors, and then wires the control either way.
 * Nothing here pays or changes the game state.
 */
#include "game/economy/compate_screen.h"

#include <memory>

#include "engine/assets/content_refusals.h"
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
#include "game/services/object_names.h"
#include "game/services/tool.h"
#include "game/services/ui_factory.h"

namespace compate_screen {
namespace {}  // namespace

std::filesystem::path SkeletonPath(const std::filesystem::path& contentDir) {
  return contentDir / "skeletons" / "chest.json";
}

eng::AssetResult<eng::SkeletonData> LoadSkeleton(const std::filesystem::path& contentDir) {
  const std::filesystem::path path = SkeletonPath(contentDir);
  // The callback is asked about image names in the file, so a picture that chest_art does not know
  // is refused at load instead of staying undrawn.
  auto data =
      eng::loadSkeletonFile(path, [](std::string_view image) { return chest_art::IsImage(image); });
  if (!data) return data;
  // The screen asks for these by name; a file without them would show nothing.
  eng::AssetErrors missing;
  // Missing names are collected over both loops before returning, so one load reports every absent
  // skin and animation together.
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
  chest_art::Register(world);

  namespace on = object_names;
  eng::Object* boxObject = ui_factory::Part(screen, on::kBox);
  eng::SkeletonGraphic* box = boxObject ? &boxObject->add<eng::SkeletonGraphic>() : nullptr;
  // Both outcomes fall through to the wiring below: with a refused skeleton the box keeps no data,
  // but the control still gets its buttons and targets.
  if (auto data = LoadSkeleton(GameContent::Assets().contentDir())) {
    if (box) box->skeletonData = std::make_shared<const eng::SkeletonData>(std::move(data).value());
  } else {
    Tool::Log("CompateScreen", "宝箱动画无法读取，宝箱不显示：\n" + data.errorText(),
              Tool::LogType::Error);
    world.system<eng::ContentRefusals>().add("the chest's skeleton was refused:\n" +
                                             data.errorText());
  }

  CompateControl& c = screen.add<CompateControl>();
  c.Box = box;
  c.diguang = ui_factory::Part(screen, on::kDiguang);
  c.Award = ui_factory::Part<eng::RectTransform>(screen, on::kAward);
  c.Flights = ui_factory::Part(screen, on::kFlights);
  c.coin = coin;
  c.gema = gem;
  c.Controlled = std::move(flight);
  // The factory runs long after Build has returned, so it captures a plain pointer by value; the
  // world has to outlive the control.
  eng::World* w = &world;
  c.item = [w](eng::Object& parent) -> Treasure& { return Treasure::Spawn(*w, parent); };
  c.Open = ui_factory::Part<eng::Button>(screen, on::kOpen);
  c.VideoOpen = ui_factory::Part<eng::Button>(screen, on::kVideoOpen);
  c.NoThanke = ui_factory::Part<eng::Button>(screen, on::kNoThanke);
  return c;
}

}  // namespace compate_screen
