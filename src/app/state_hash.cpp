#include "app/state_hash.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/game_app.h"
#include "engine/core/object.h"
#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/wide_backdrop.h"

namespace {

// FNV-1a, 64 bits: small, and the same on every machine.
class Digest {
 public:
  void add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      h_ ^= c;
      h_ *= 0x100000001b3ULL;
    }
    add8(0xff);  // ends the field, so "ab"+"c" differs from "a"+"bc"
  }
  void add(std::int64_t v) {
    for (int i = 0; i < 8; ++i)
      add8(static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * i)));
  }
  // Floats are quantised: the digest must not see differences below a thousandth.
  void addQuantised(float v) { add(static_cast<std::int64_t>(std::llround(double(v) * 1000.0))); }
  std::string hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
  }

 private:
  void add8(unsigned char c) {
    h_ ^= c;
    h_ *= 0x100000001b3ULL;
  }
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// The dump keys of the simulation; not the log, the sounds or the ad host's counters.
constexpr std::string_view kDumpParts[] = {
    "time",   "GStat",  "screens", "stage",  "levels",  "chapter",     "stageIndex", "popup",
    "toasts", "strip",  "player",  "guards", "boss",    "projectiles", "wipe",       "hud",
    "board",  "roster", "flights", "chest",  "lottery", "camera"};

std::string objectsDigest(eng::World& world) {
  world.settleDeferred();  // the poses that wait until somebody reads them
  Digest d;
  for (const auto& o : world.objects()) {
    // The sides a wide window adds to full-view backdrops follow its size, like layout.
    if (eng::WideBackdrop::isSide(*o)) continue;
    // Hints, arrows and dims are shown, never simulated.
    if (eng::PresentationOnly::covers(*o)) continue;
    d.add(o->name());
    d.add(std::int64_t{o->activeSelf()});
    // Canvas layout follows the window's size; only world objects are simulated.
    if (o->get<eng::RectTransform>()) continue;
    const eng::Transform& t = o->transform();
    const glm::vec3 p = t.localPosition();
    glm::quat q = t.localRotation();
    if (q.w < 0.0f) q = -q;  // q and -q turn alike
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) d.addQuantised(v);
  }
  return d.hex();
}

std::string savedDigest(GameApp& app) {
  Digest d;
  const eng::PrefStore& store = app.prefs();
  for (const std::string& key : store.keys()) {
    d.add(key);
    // A NUL-led fallback tells an int apart from any stored string.
    constexpr std::string_view kNotString{"\0int", 4};
    const std::string s = store.getString(key, kNotString);
    if (s == kNotString)
      d.add(std::int64_t{store.getInt(key, 0)});
    else
      d.add(s);
  }
  return d.hex();
}

// The generator's state through the draws it would make next, from a copy.
std::string randomDigest(eng::World& world) {
  eng::Random copy = world.random();
  Digest d;
  for (int i = 0; i < 4; ++i) d.add(std::int64_t{copy.range(0, 0x7fffffff)});
  return d.hex();
}

}  // namespace

nlohmann::json stateDigests(GameApp& app, const nlohmann::json& dump) {
  nlohmann::json parts = nlohmann::json::object();
  for (std::string_view key : kDumpParts) {
    Digest d;
    const auto it = dump.find(key);
    d.add(it == dump.end() ? std::string("absent")
                           : it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    parts[std::string(key)] = d.hex();
  }
  parts["objects"] = objectsDigest(app.world());
  parts["saved"] = savedDigest(app);
  parts["random"] = randomDigest(app.world());
  return parts;
}

std::string combinedDigest(const nlohmann::json& digests) {
  Digest d;
  for (const auto& [key, value] : digests.items()) {  // keys in byte order
    d.add(key);
    d.add(value.get<std::string>());
  }
  return d.hex();
}
