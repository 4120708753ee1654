#pragma once
// The chest screen's objects, built in code: the chest (a skeleton from
// content/skeletons/chest.json with the pictures of chest_art), the row where the heaps
// rest, the three buttons and their CompateControl.
#include <filesystem>

#include "engine/assets/asset_error.h"
#include "engine/skeleton/skeleton_data.h"
#include "game/services/coin_flight.h"

namespace eng {
class Object;
class RectTransform;
class World;
}  // namespace eng

class CompateControl;

namespace compate_screen {

// Where the chest's skeleton lives under a content folder.
std::filesystem::path SkeletonPath(const std::filesystem::path& contentDir);
// Loads the chest's skeleton as the screen does: every image must be one of
// chest_art's, and the skins and animations the screen names must be there.
eng::AssetResult<eng::SkeletonData> LoadSkeleton(const std::filesystem::path& contentDir);

// Fills `screen` (a screen of the screen table) with the chest screen. `coin` and `gem`
// are the balance labels the flights go to; `flight` makes one coin flight. A chest
// skeleton that does not load is logged and the chest is left undrawn; the screen
// still pays and leads on.
CompateControl& Build(eng::World& world, eng::Object& screen, eng::RectTransform* coin,
                      eng::RectTransform* gem, CoinFlightTemplate flight);

}  // namespace compate_screen
