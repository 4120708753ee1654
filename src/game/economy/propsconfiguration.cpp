/*
 * Reads the lottery's prop table from the game content and checks it while reading. Each row goes
 * into the slot of its own prop name; the prize list is then checked against those slots, so the
 * rows have to be read first. The quality colours follow, and problems are reported through the
 * JSON reader at the place they concern. The small lookups above the loader turn names and
 * qualities into text, and names back from it.
 */
#include "game/economy/propsconfiguration.h"

#include <set>

#include "engine/assets/data_assets.h"
#include "engine/assets/json_reader.h"
#include "game/economy/prop_icons.h"
#include "game/services/game_content.h"
#include "game/services/game_text.h"

namespace {

// The position is the enum's numeric value, used in both directions, so the order here must follow
// the enum.
constexpr std::array<const char*, Propsconfiguration::kNameCount> kNames = {
    "RegretMedicine", "Amulet", "GoldSoreMedicine", "Camouflage", "Darts",      "FlyingKnives",
    "Daggers",        "Beads",  "PinNeedles",       "Crossbows",  "palmThunder"};
// Ordered like the Quality enum; the colours in "spriteBG" are stored by the same index.
constexpr std::array<std::string_view, Propsconfiguration::kQualityCount> kQualities = {
    "Green", "Blue", "Purple", "Gold"};

// Three numbers leave alpha at 1: [1, 0, 0] gives an opaque red. Entries past the fourth are
// counted but not stored, so the length check can still refuse them.
glm::vec4 readColor(eng::JsonReader& r) {
  glm::vec4 c(1.0f);
  int k = 0;
  const std::size_t n = r.items([&](eng::JsonReader& v) {
    const float f = v.asFloat(0.0f, 1.0f);
    if (k < 4) c[k] = f;
    ++k;
  });
  if (r.value().is_array() && n != 3 && n != 4) r.fail("a colour is [r, g, b] or [r, g, b, a]");
  return c;
}

}  // namespace

// A value outside the enum's range gives an empty string, not null; DisplayName relies on that.
const char* Propsconfiguration::NameOf(Name name) {
  const int n = static_cast<int>(name);
  return n >= 0 && n < kNameCount ? kNames[static_cast<std::size_t>(n)] : "";
}

std::string Propsconfiguration::DisplayName(Name name) {
  const char* id = NameOf(name);
  // The text key is built from the id, for example "Prize.Darts".
  return *id ? GameText::Get(std::string("Prize.") + id) : std::string();
}

// Case matters: "palmThunder" matches, "PalmThunder" gives no value.
std::optional<Propsconfiguration::Name> Propsconfiguration::NameFrom(const std::string& text) {
  for (int n = 0; n < kNameCount; ++n) {
    if (text == kNames[static_cast<std::size_t>(n)]) return static_cast<Name>(n);
  }
  return std::nullopt;
}

const char* Propsconfiguration::QualityOf(Quality quality) {
  const int q = static_cast<int>(quality);
  // data() ends in a zero here only because the views cover whole string literals.
  return q >= 0 && q < kQualityCount ? kQualities[static_cast<std::size_t>(q)].data() : "";
}

// Load() refuses a prize for which this is false, so a prop that gains an action must be added
// here before it can be sold.
bool Propsconfiguration::HasAction(Name name) {
  switch (name) {
    case Name::Darts:
    case Name::FlyingKnives:
    case Name::Daggers:
    case Name::PinNeedles:
    case Name::Crossbows:
    case Name::Camouflage:
      return true;
    default:
      return false;
  }
}

// `reels` is the smallest number of prizes the list may hold, so that each reel can show a
// different one.
eng::AssetResult<PropsconfigurationAsset> PropsconfigurationAsset::Load(int reels) {
  return GameContent::Assets().read(kResourceName, [reels](eng::JsonReader& r) {
    PropsconfigurationAsset asset;
    const std::vector<std::string_view> names(kNames.begin(), kNames.end());
    r.array("propsconfiguration", [&](eng::JsonReader& row) {
      Propsconfiguration prop;
      const std::string name = row.requireEnum("PropName", names);
      prop.PropLogo = row.requireString("PropLogo");
      // The icon is looked up only when the field is present and a string, so a missing or
      // mistyped logo is not also reported as an unknown icon.
      if (row.has("PropLogo") && row.value().at("PropLogo").is_string() &&
          !IsPropIcon(prop.PropLogo)) {
        row.failField("PropLogo", "\"" + prop.PropLogo + "\" is not an icon the game draws");
      }
      const std::string quality = row.requireEnum("PropQua", kQualities);
      prop.PropPrice = row.requireInt("PropPrice", 0, kMaxPrice);
      row.rejectUnknownFields();
      const auto which = Propsconfiguration::NameFrom(name);
      // Without a known name there is no slot to store the row in.
      if (!which) return;
      for (int q = 0; q < Propsconfiguration::kQualityCount; ++q) {
        if (quality == kQualities[static_cast<std::size_t>(q)])
          prop.PropQua = static_cast<Propsconfiguration::Quality>(q);
      }
      prop.PropName = *which;
      // Rows may come in any order. With two rows for one name the first is kept and the second
      // reported.
      auto& slot = asset.propsconfiguration[static_cast<std::size_t>(*which)];
      if (slot) {
        row.failField("PropName", "\"" + name + "\" already has a row");
        return;
      }
      slot = prop;
    });
    std::set<int> seen;
    const std::size_t codes = r.array("code_", [&](eng::JsonReader& c) {
      const int n = c.asInt();
      if (!c.value().is_number_integer()) return;
      // A number out of range becomes an empty optional and gets the same message as a prop
      // without a row. The conditional yields a copy, which the reference keeps alive.
      const auto& row = n >= 0 && n < Propsconfiguration::kNameCount
                            ? asset.propsconfiguration[static_cast<std::size_t>(n)]
                            : std::optional<Propsconfiguration>();
      if (!row) {
        c.fail("prize " + std::to_string(n) + " has no row in propsconfiguration");
      } else if (!Propsconfiguration::HasAction(row->PropName)) {
        c.fail(std::string("prize ") + std::to_string(n) + " (" +
               Propsconfiguration::NameOf(row->PropName) +
               ") has no action: buying it would do nothing");
      } else if (!seen.insert(n).second) {
        c.fail("prize " + std::to_string(n) + " is listed twice: two reels could show it");
      }
      asset.code_.push_back(n);
    });
    // Checked only when the list is there and is an array: two entries for three reels are
    // reported, a missing list is not counted as short.
    if (r.has("code_") && r.value().at("code_").is_array() &&
        codes < static_cast<std::size_t>(reels)) {
      r.failField("code_", "holds " + std::to_string(codes) + " prizes; the " +
                               std::to_string(reels) + " reels need at least " +
                               std::to_string(reels) + " different ones");
    }
    int q = 0;
    const std::size_t colours = r.array("spriteBG", [&](eng::JsonReader& c) {
      const glm::vec4 colour = readColor(c);
      if (q < Propsconfiguration::kQualityCount)
        asset.spriteBG[static_cast<std::size_t>(q)] = colour;
      // Counts past the last quality as well; the bound above protects the array.
      ++q;
    });
    if (r.has("spriteBG") && r.value().at("spriteBG").is_array() &&
        colours != static_cast<std::size_t>(Propsconfiguration::kQualityCount)) {
      r.failField("spriteBG", "one colour per quality: Green, Blue, Purple, Gold");
    }
    r.rejectUnknownFields();
    return asset;
  });
}

// Runs a complete load, drops the data and keeps only the errors; an empty result means the table
// was accepted.
eng::AssetErrors PropsconfigurationAsset::Check() {
  auto a = Load();
  return a ? eng::AssetErrors{} : a.errors();
}
