#pragma once
// The lottery's prize table, data asset "Propsconfiguration" (content/data/): one record
// per prop with its icon, quality and price, the prize numbers a draw picks from
// (`code_`) and the card background of each quality. See content/README.md.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"

struct Propsconfiguration {
  enum class Name : int {
    RegretMedicine = 0,
    Amulet = 1,
    GoldSoreMedicine = 2,
    Camouflage = 3,
    Darts = 4,
    FlyingKnives = 5,
    Daggers = 6,
    Beads = 7,
    PinNeedles = 8,
    Crossbows = 9,
    palmThunder = 10,
  };
  enum class Quality : int { Green = 0, Blue = 1, Purple = 2, Gold = 3 };
  static constexpr int kNameCount = 11;
  static constexpr int kQualityCount = 4;

  // The player's name of `name` in the run's language (text key "Prize." + NameOf).
  static std::string DisplayName(Name name);

  Name PropName = Name::RegretMedicine;
  std::string PropLogo;  // a generated icon (prop_icons.h)
  Quality PropQua = Quality::Green;
  int PropPrice = 0;  // coins [Limits: 0 <= price <= 1,000,000]

  // "Darts" for Name::Darts; "" out of range.
  static const char* NameOf(Name name);
  static std::optional<Name> NameFrom(const std::string& text);
  static const char* QualityOf(Quality quality);
  // True for the props that buying does something with (the weapons and the camouflage).
  static bool HasAction(Name name);
};

struct PropsconfigurationAsset {
  static constexpr const char* kResourceName = "Propsconfiguration";
  static constexpr int kMaxPrice = 1000000;

  // Entry n is the prop whose PropName is n, or empty when the table has no such row.
  std::array<std::optional<Propsconfiguration>, Propsconfiguration::kNameCount> propsconfiguration;
  std::vector<int> code_;  // prize numbers a draw picks from
  std::array<glm::vec4, Propsconfiguration::kQualityCount> spriteBG{};  // card colour per quality

  // Reads and checks the asset of the run's content for a lottery of `reels` reels: every
  // row names a known prop once, with a known icon and a price of 0 to kMaxPrice; `code_`
  // holds at least `reels` different numbers, each with a row and an action; four colours.
  static eng::AssetResult<PropsconfigurationAsset> Load(int reels = 3);
  static eng::AssetErrors Check();
};
