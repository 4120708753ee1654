/*
 * Builds a SkeletonData from a JSON document, recording faults in the JsonReader and mostly
 * reading on, so that one pass can report several. The order in readSkeleton matters: bones come
 * first, then slots, then animations and skins, because each later part turns names into indexes
 * through findBone and findSlot. After a fault the readers either store a placeholder or drop the
 * entry, so the result is only meaningful when no fault was recorded. The check that skins cover
 * the attachments shown runs last, and only on a document without faults.
 */
#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <set>

#include "engine/assets/json_file.h"
#include "engine/assets/json_reader.h"

namespace eng {
namespace {

// Generous bounds that still catch a typo of a few orders of magnitude.
constexpr float kMaxCoordinate = 100000.0f;
// Also bounds the y values of Bezier control points in readCurve, not only scales.
constexpr float kMaxScale = 1000.0f;
// A hundred full turns either way. Angles are mixed as plain numbers, so keys of 0 and 720 spin a
// bone twice.
constexpr float kMaxAngle = 36000.0f;
constexpr float kMaxTime = 3600.0f;

// How many of each a skeleton may hold. A file over a cap is refused before its entries
// are read, so a huge file costs no more than its parse.
constexpr std::size_t kMaxBones = 256;
constexpr std::size_t kMaxSlots = 256;
constexpr std::size_t kMaxSkins = 64;
constexpr std::size_t kMaxAttachments = 64;  // keys of one slot in one skin
constexpr std::size_t kMaxAnimations = 64;
constexpr std::size_t kMaxKeys = 1024;  // keys of one timeline, events of one animation

// False, with the reason recorded, when field `key` holds more than `cap` entries.
bool withinCap(JsonReader& r, std::string_view key, std::size_t cap, const char* what) {
  // An absent field passes, as does one of the wrong type below: this function judges only the
  // count and leaves the rest to the read that follows.
  if (!r.has(key)) return true;
  const nlohmann::json& v = r.value();
  const auto it = v.find(key);
  if (it == v.end() || !(it->is_array() || it->is_object()) || it->size() <= cap) return true;
  r.failField(key, "holds " + std::to_string(it->size()) + " " + what + "; at most " +
                       std::to_string(cap) + " are read");
  return false;
}

// Field `key` as [r, g, b] or [r, g, b, a], each 0..1; alpha defaults to 1.
glm::vec4 optionalColor(JsonReader& r, std::string_view key, glm::vec4 fallback) {
  if (!r.has(key)) return fallback;
  std::vector<float> v;
  // Comparing counts singles out faults from this colour; r.ok() would also be false for an
  // earlier, unrelated one. A list with a bad number then skips the length check and so gets no
  // second message.
  const std::size_t errorsBefore = r.errors().size();
  r.array(key, [&](JsonReader& n) { v.push_back(n.asFloat(0.0f, 1.0f)); });
  if (r.errors().size() != errorsBefore) return fallback;
  if (v.size() != 3 && v.size() != 4) {
    r.failField(key, "a colour is [r, g, b] or [r, g, b, a], found " + std::to_string(v.size()) +
                         " numbers");
    return fallback;
  }
  return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

// Accepts either an array of four numbers or a word. Without a "curve" field, or after a fault in
// the count, the key keeps the linear default.
Curve readCurve(JsonReader& key) {
  Curve c;
  if (!key.has("curve")) return c;
  const nlohmann::json& v = key.value()["curve"];
  if (v.is_array()) {
    std::vector<float> p;
    key.array("curve", [&](JsonReader& n) {
      // p.size() is the position being read: even positions are x and held to 0..1, odd ones are y
      // and may go far outside. The x range is what keeps x(s) rising, which the bisection in
      // Curve::apply depends on.
      p.push_back(
          n.asFloat(p.size() % 2 == 0 ? 0.0f : -kMaxScale, p.size() % 2 == 0 ? 1.0f : kMaxScale));
    });
    if (p.size() != 4) {
      key.failField("curve", "a Bezier curve is [x1, y1, x2, y2], found " +
                                 std::to_string(p.size()) + " numbers");
      return c;
    }
    c.kind = Curve::Kind::Bezier;
    c.c1 = {p[0], p[1]};
    c.c2 = {p[2], p[3]};
    return c;
  }
  const std::string kind = key.requireEnum("curve", {"linear", "stepped"});
  c.kind = kind == "stepped" ? Curve::Kind::Stepped : Curve::Kind::Linear;
  return c;
}

// A timeline of keys: each read by `value`, times strictly increasing.
template <class V, class Fn>
std::vector<Key<V>> readKeys(JsonReader& timeline, std::string_view field, Fn&& value,
                             float& lastTime) {
  std::vector<Key<V>> keys;
  // Over the cap the timeline comes back empty, with the fault already recorded.
  if (!withinCap(timeline, field, kMaxKeys, "keys")) return keys;
  timeline.optionalArray(field, [&](JsonReader& k) {
    Key<V> key;
    key.time = k.requireFloat("time", 0.0f, kMaxTime);
    key.value = value(k);
    key.curve = readCurve(k);
    // Equal times are refused too: times 0, 0.5, 0.5 fail at the third key. Sampling searches by
    // time and divides by the gap between keys, so it relies on this order. The offending key is
    // still stored, and the next one is compared with it.
    if (!keys.empty() && key.time <= keys.back().time) {
      k.failField("time", "key times must increase along a timeline");
    }
    k.rejectUnknownFields();
    // The caller passes the same variable for all timelines of an animation, so it ends up as the
    // latest key time among them.
    lastTime = std::max(lastTime, key.time);
    keys.push_back(key);
  });
  return keys;
}

// One fallback serves both axes: callers pass 0 for offsets and 1 for scale factors, so a scale
// key with only "x": 2 becomes (2, 1).
glm::vec2 readXY(JsonReader& r, float fallback, float limit) {
  return {r.optionalFloat("x", fallback, -limit, limit),
          r.optionalFloat("y", fallback, -limit, limit)};
}

// Bones are added one by one, so findBone sees only those already read. A parent therefore has a
// lower index than its child, which rules out cycles and lets world transforms be computed in list
// order.
void readBones(JsonReader& r, SkeletonData& out) {
  r.array("bones", [&](JsonReader& b) {
    BoneData bone;
    bone.name = b.requireString("name");
    const bool root = out.bones.empty();
    if (root) {
      if (b.has("parent")) b.failField("parent", "the first bone is the root and has no parent");
    } else {
      const std::string parent = b.requireString("parent");
      bone.parent = out.findBone(parent);
      if (bone.parent < 0 && !parent.empty()) {
        b.failField("parent", "no bone \"" + parent + "\" before this one");
      }
    }
    bone.position = readXY(b, 0.0f, kMaxCoordinate);
    bone.rotation = b.optionalFloat("rotation", 0.0f, -kMaxAngle, kMaxAngle);
    bone.scale = {b.optionalFloat("scaleX", 1.0f, -kMaxScale, kMaxScale),
                  b.optionalFloat("scaleY", 1.0f, -kMaxScale, kMaxScale)};
    b.rejectUnknownFields();
    // Passes a copy, not a move, because the message still needs bone.name when the name is taken.
    if (!out.addBone(bone)) b.failField("name", "a second bone \"" + bone.name + "\"");
  });
  if (r.has("bones") && out.bones.empty())
    r.failField("bones", "a skeleton needs at least one bone");
}

void readSlots(JsonReader& r, SkeletonData& out) {
  r.array("slots", [&](JsonReader& s) {
    SlotData slot;
    slot.name = s.requireString("name");
    const std::string bone = s.requireString("bone");
    slot.bone = out.findBone(bone);
    if (slot.bone < 0) {
      s.failField("bone", "no bone \"" + bone + "\"");
      // Bone 0 stands in so the index stays usable, and the slot is still added. Skins and
      // timelines that name this slot then resolve and don't raise further faults.
      slot.bone = 0;
    }
    slot.attachment = s.optionalString("attachment", "");
    slot.color = optionalColor(s, "color", glm::vec4(1.0f));
    s.rejectUnknownFields();
    if (!out.addSlot(slot)) s.failField("name", "a second slot \"" + slot.name + "\"");
  });
}

AttachmentData readAttachment(JsonReader& a, const ImageKnown& imageKnown) {
  AttachmentData at;
  at.image = a.requireString("image");
  // An empty `imageKnown` turns the check off.
  if (imageKnown && !at.image.empty() && !imageKnown(at.image)) {
    a.failField("image", "no image \"" + at.image + "\" is made by the game");
  }
  // The lower bound keeps both sides above zero, as AttachmentData requires.
  at.size = {a.requireFloat("width", 0.001f, kMaxCoordinate),
             a.requireFloat("height", 0.001f, kMaxCoordinate)};
  at.position = readXY(a, 0.0f, kMaxCoordinate);
  at.rotation = a.optionalFloat("rotation", 0.0f, -kMaxAngle, kMaxAngle);
  at.scale = {a.optionalFloat("scaleX", 1.0f, -kMaxScale, kMaxScale),
              a.optionalFloat("scaleY", 1.0f, -kMaxScale, kMaxScale)};
  at.color = optionalColor(a, "color", glm::vec4(1.0f));
  a.rejectUnknownFields();
  return at;
}

void readSkins(JsonReader& r, SkeletonData& out, const ImageKnown& imageKnown) {
  if (!withinCap(r, "skins", kMaxSkins, "skins")) return;
  r.object("skins", [&](JsonReader& skins) {
    skins.members([&](std::string_view name, JsonReader& s) {
      SkinData skin;
      skin.name = std::string(name);
      // One map per slot, so a slot index picks its map directly; slots must be complete by now. A
      // slot this skin doesn't mention keeps an empty map, and find() returns null for it.
      skin.slots.resize(out.slots.size());
      s.members([&](std::string_view slotName, JsonReader& slot) {
        const int index = out.findSlot(slotName);
        if (index < 0) {
          slot.fail("no slot \"" + std::string(slotName) + "\"");
          return;
        }
        // The attachments are the members of this value itself, not of a named field, so withinCap
        // can't be used and the count is tested here.
        if (slot.value().is_object() && slot.value().size() > kMaxAttachments) {
          slot.fail("holds " + std::to_string(slot.value().size()) + " attachments; at most " +
                    std::to_string(kMaxAttachments) + " are read");
          return;
        }
        slot.members([&](std::string_view key, JsonReader& a) {
          skin.slots[static_cast<std::size_t>(index)].emplace(std::string(key),
                                                              readAttachment(a, imageKnown));
        });
      });
      out.skins.push_back(std::move(skin));
    });
  });
  // Only reported when nothing else failed, since an earlier fault in the skins may be why the
  // list is empty.
  if (out.skins.empty() && r.ok()) r.failField("skins", "a skeleton needs at least one skin");
}

// `last` gathers the latest time over bone timelines, slot timelines and events, and settles the
// duration at the end.
void readAnimation(JsonReader& a, AnimationData& anim, const SkeletonData& out) {
  float last = 0.0f;
  a.optionalObject("bones", [&](JsonReader& bones) {
    bones.members([&](std::string_view boneName, JsonReader& t) {
      BoneTimeline tl;
      tl.bone = out.findBone(boneName);
      // Unlike a slot with an unknown bone, this timeline is dropped: nothing later refers to it
      // by name. The return leaves only this member's callback.
      if (tl.bone < 0) {
        t.fail("no bone \"" + std::string(boneName) + "\"");
        return;
      }
      // Each of the three lists can end up empty, while sampleKeys needs at least one key, so code
      // playing a timeline must test each list first.
      tl.rotate = readKeys<float>(
          t, "rotate", [](JsonReader& k) { return k.requireFloat("angle", -kMaxAngle, kMaxAngle); },
          last);
      tl.translate = readKeys<glm::vec2>(
          t, "translate", [](JsonReader& k) { return readXY(k, 0.0f, kMaxCoordinate); }, last);
      tl.scale = readKeys<glm::vec2>(
          t, "scale", [](JsonReader& k) { return readXY(k, 1.0f, kMaxScale); }, last);
      t.rejectUnknownFields();
      anim.bones.push_back(std::move(tl));
    });
  });
  a.optionalObject("slots", [&](JsonReader& slots) {
    slots.members([&](std::string_view slotName, JsonReader& t) {
      SlotTimeline tl;
      tl.slot = out.findSlot(slotName);
      if (tl.slot < 0) {
        t.fail("no slot \"" + std::string(slotName) + "\"");
        return;
      }
      // Read by hand rather than with readKeys, because an attachment key has no curve and its
      // value may be null.
      if (withinCap(t, "attachment", kMaxKeys, "keys"))
        t.optionalArray("attachment", [&](JsonReader& k) {
          AttachmentKey key;
          key.time = k.requireFloat("time", 0.0f, kMaxTime);
          // An explicit null becomes the empty key, which hides the slot. An absent name goes to
          // requireString instead, so leaving it out isn't taken as hiding.
          const bool hidden = k.has("name") && k.value()["name"].is_null();
          key.key = hidden ? std::string() : k.requireString("name");
          if (!tl.attachment.empty() && key.time <= tl.attachment.back().time) {
            k.failField("time", "key times must increase along a timeline");
          }
          k.rejectUnknownFields();
          last = std::max(last, key.time);
          tl.attachment.push_back(std::move(key));
        });
      tl.color = readKeys<glm::vec4>(
          t, "color",
          [](JsonReader& k) {
            // optionalColor quietly returns its fallback for an absent field, so without this test
            // a key lacking a colour would turn the slot white.
            if (!k.has("color")) k.failField("color", "a colour key needs \"color\"");
            return optionalColor(k, "color", glm::vec4(1.0f));
          },
          last);
      t.rejectUnknownFields();
      anim.slots.push_back(std::move(tl));
    });
  });
  if (withinCap(a, "events", kMaxKeys, "events"))
    a.optionalArray("events", [&](JsonReader& e) {
      EventKey ev;
      ev.time = e.requireFloat("time", 0.0f, kMaxTime);
      ev.name = e.requireString("name");
      e.rejectUnknownFields();
      last = std::max(last, ev.time);
      anim.events.push_back(std::move(ev));
    });
  // Events may be listed in any order, but playback expects them by time. The stable sort keeps
  // file order at equal times: a at 0.3, b at 0.1, c at 0.3 become b, a, c.
  std::stable_sort(anim.events.begin(), anim.events.end(),
                   [](const EventKey& x, const EventKey& y) { return x.time < y.time; });
  anim.duration = last;
  // A stated duration may only lengthen the animation: with the last key at 0.3 s, 0.5 adds a hold
  // of 0.2 s, while 0.2 is a fault because that key would never be reached.
  if (a.has("duration")) {
    anim.duration = a.requireFloat("duration", 0.0f, kMaxTime);
    if (anim.duration < last) {
      a.failField("duration",
                  "shorter than the animation's last key at " + std::to_string(last) + " s");
    }
  }
  a.rejectUnknownFields();
}

void readAnimations(JsonReader& r, SkeletonData& out) {
  if (!withinCap(r, "animations", kMaxAnimations, "animations")) return;
  r.optionalObject("animations", [&](JsonReader& anims) {
    anims.members([&](std::string_view name, JsonReader& a) {
      AnimationData anim;
      anim.name = std::string(name);
      // Timelines store indexes into the bones and slots of `out`, so both lists must be final
      // before this call.
      readAnimation(a, anim, out);
      out.animations.push_back(std::move(anim));
    });
  });
}

// Every key a slot can show must resolve in every skin (or through "default"), or a
// skin swap would leave a hole in the picture.
void checkSkins(JsonReader& r, const SkeletonData& out) {
  // A set per slot, so a key used by the setup pose and several timelines is checked once per
  // skin.
  std::vector<std::set<std::string>> shown(out.slots.size());
  for (std::size_t i = 0; i < out.slots.size(); ++i) {
    if (!out.slots[i].attachment.empty()) shown[i].insert(out.slots[i].attachment);
  }
  for (const AnimationData& a : out.animations) {
    for (const SlotTimeline& t : a.slots) {
      for (const AttachmentKey& k : t.attachment) {
        // The index is in range because readAnimation drops timelines whose slot is unknown. Empty
        // keys hide the slot and need no attachment.
        if (!k.key.empty()) shown[static_cast<std::size_t>(t.slot)].insert(k.key);
      }
    }
  }
  const SkinData* fallback = out.findSkin("default");
  // Walks the JSON again, though the skins are already read, so that each fault is reported
  // through the reader of the skin concerned.
  r.object("skins", [&](JsonReader& skins) {
    skins.members([&](std::string_view name, JsonReader& s) {
      const SkinData* skin = out.findSkin(name);
      // "default" is the shared base of the other skins; it must stand alone only
      // when it is the only skin.
      if (!skin || (skin == fallback && out.skins.size() > 1)) return;
      for (std::size_t i = 0; i < shown.size(); ++i) {
        for (const std::string& key : shown[i]) {
          const int slot = static_cast<int>(i);
          // Same lookup order as a pose uses: if "red" lacks "lid" for a slot but "default" has
          // it, the key passes.
          if (skin->find(slot, key) || (fallback && fallback->find(slot, key))) continue;
          s.fail("slot \"" + out.slots[i].name + "\" has no attachment \"" + key + "\"" +
                 (fallback ? " here or in \"default\"" : ""));
        }
      }
    });
  });
}

}  // namespace

AssetResult<SkeletonData> readSkeleton(const nlohmann::json& doc, const std::string& file,
                                       const ImageKnown& imageKnown) {
  return readDocument(doc, file, [&](JsonReader& r) {
    SkeletonData out;
    // Over the bone or slot limit nothing else can be read against them: one fault, not
    // one per slot, skin and timeline that names an entry left unread.
    const bool bonesFit = withinCap(r, "bones", kMaxBones, "bones");
    // The bone result is kept in a variable so that this check runs either way, and a file over
    // both limits gets both faults.
    if (!withinCap(r, "slots", kMaxSlots, "slots") || !bonesFit) return out;
    readBones(r, out);
    readSlots(r, out);
    // Animations before skins: the skin check needs every key the animations show.
    readAnimations(r, out);
    readSkins(r, out, imageKnown);
    r.rejectUnknownFields();
    // Skipped after any fault, because dropped or placeholder entries would show up here as
    // missing attachments and hide the real cause.
    if (r.ok()) checkSkins(r, out);
    return out;
  });
}

AssetResult<SkeletonData> loadSkeletonFile(const std::filesystem::path& path,
                                           const ImageKnown& imageKnown) {
  auto doc = loadJsonFile(path);
  // A file that can't be loaded returns its own errors, and readSkeleton isn't called.
  if (!doc) return doc.errors();
  return readSkeleton(*doc, path.string(), imageKnown);
}

}  // namespace eng
