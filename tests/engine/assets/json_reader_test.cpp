#include "engine/assets/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace eng {
namespace {

using nlohmann::json;

struct Sound {
  std::string name;
  float volume;
  bool loop;
  std::string bus;
};

// The shape a real loader has: a list of items, required and optional fields.
std::vector<Sound> readSounds(JsonReader& r) {
  std::vector<Sound> out;
  // The callback runs once per item and does not check for errors itself. A faulty item is still
  // pushed, which does no harm because readDocument withholds the whole list when any error was
  // recorded.
  r.array("sounds", [&](JsonReader& item) {
    Sound s;
    s.name = item.requireString("name");
    s.volume = item.optionalFloat("volume", 1.f, 0.f, 1.f);
    s.loop = item.optionalBool("loop", false);
    // The order of the allowed names matters to the tests: the error text lists them as "music,
    // effects".
    s.bus = item.optionalEnum("bus", "effects", {"music", "effects"});
    // Must come after the reads above, because a field counts as known once it has been asked for.
    // Placed first, it would reject valid fields such as "name".
    item.rejectUnknownFields();
    out.push_back(s);
  });
  return out;
}

TEST(JsonReader, ValidDocumentReadsEveryValueAndFallbacks) {
  json doc = json::parse(R"({"sounds": [
      {"name": "coin", "volume": 0.5, "loop": true, "bus": "effects"},
      {"name": "theme", "bus": "music", "volume": 1},
      {"name": "step"}]})");
  auto sounds = readDocument(doc, "AudioManager.json", readSounds);
  ASSERT_TRUE(sounds.ok()) << sounds.errorText();
  ASSERT_EQ(sounds->size(), 3u);
  EXPECT_EQ((*sounds)[0].name, "coin");
  EXPECT_FLOAT_EQ((*sounds)[0].volume, 0.5f);
  EXPECT_TRUE((*sounds)[0].loop);
  EXPECT_FLOAT_EQ((*sounds)[1].volume, 1.f);  // an integer is a fine float
  EXPECT_EQ((*sounds)[1].bus, "music");
  EXPECT_FLOAT_EQ((*sounds)[2].volume, 1.f);
  EXPECT_FALSE((*sounds)[2].loop);
  EXPECT_EQ((*sounds)[2].bus, "effects");
}

TEST(JsonReader, OneBadItemRefusesTheWholeDocumentAndEveryFaultIsListed) {
  json doc = json::parse(R"({"sounds": [
      {"name": "ok"}, {"volume": 2}, {"name": "x", "bus": "radio"}, {"name": "y"}]})");
  auto sounds = readDocument(doc, "AudioManager.json", readSounds);
  ASSERT_FALSE(sounds.ok());
  // Errors come in reading order: by item, then by the order in which readSounds asks for fields.
  // Item 1 lacks its name and still has its volume checked, so both faults appear. Items 0 and 3
  // are sound, yet the document is refused.
  const AssetErrors expected = {
      {"AudioManager.json", "/sounds/1/name", "required field is missing"},
      {"AudioManager.json", "/sounds/1/volume", "value 2 is outside [0, 1]"},
      {"AudioManager.json", "/sounds/2/bus", R"("radio" is not one of: music, effects)"},
  };
  EXPECT_EQ(sounds.errors(), expected);
  EXPECT_EQ(sounds.errorText(),
            "AudioManager.json: /sounds/1/name: required field is missing\n"
            "AudioManager.json: /sounds/1/volume: value 2 is outside [0, 1]\n"
            "AudioManager.json: /sounds/2/bus: \"radio\" is not one of: music, effects");
}

// One fault per case: read is run on the root of doc and must leave a single error with this path
// and reason. An empty path stands for the root itself.
struct ReaderCase {
  const char* name;
  const char* doc;
  std::function<void(JsonReader&)> read;
  const char* path;
  const char* reason;
};

// Paths follow JSON Pointer, so "/" in a key becomes "~1" and "~" becomes "~0": key "x~y" inside
// "a/b" is /a~1b/x~0y. Range messages quote the value as it stood in the document;
// 18446744073709551615 is refused against [0, 2147483647] and not wrapped into an int.
const ReaderCase kCases[] = {
    {"MissingRequiredString", R"({"sounds": [{"name": "a"}, {"volume": 0.5}]})",
     [](JsonReader& r) { r.array("sounds", [](JsonReader& i) { i.requireString("name"); }); },
     "/sounds/1/name", "required field is missing"},
    {"StringOfWrongType", R"({"name": 3})", [](JsonReader& r) { r.requireString("name"); }, "/name",
     "expected a string, found a number (3)"},
    {"FloatAboveRange", R"({"sounds": [{}, {}, {}, {"volume": 1.5}]})",
     [](JsonReader& r) {
       // Indices count from zero, so the fourth item is /sounds/3. The three empty objects before
       // it add no errors, since an absent optional field takes its fallback.
       r.array("sounds", [](JsonReader& i) { i.optionalFloat("volume", 1.f, 0.f, 1.f); });
     },
     "/sounds/3/volume", "value 1.5 is outside [0, 1]"},
    {"FloatBelowRange", R"({"speed": -0.25})",
     [](JsonReader& r) { r.requireFloat("speed", 0.f, 10.f); }, "/speed",
     "value -0.25 is outside [0, 10]"},
    {"FloatOverflowsFloat", R"({"x": 1e300})", [](JsonReader& r) { r.requireFloat("x"); }, "/x",
     "value 1e+300 is outside [-3.40282e+38, 3.40282e+38]"},
    {"FloatAsString", R"({"volume": "0.5"})", [](JsonReader& r) { r.optionalFloat("volume", 1.f); },
     "/volume", R"(expected a number, found a string ("0.5"))"},
    {"IntWrittenAsFraction", R"({"count": 2.5})", [](JsonReader& r) { r.requireInt("count"); },
     "/count", "expected an integer, found a number (2.5)"},
    {"IntBelowRange", R"({"level": 0})", [](JsonReader& r) { r.requireInt("level", 1, 30); },
     "/level", "value 0 is outside [1, 30]"},
    {"IntBeyondInt", R"({"coins": 18446744073709551615})",
     [](JsonReader& r) { r.optionalInt("coins", 0, 0); }, "/coins",
     "value 18446744073709551615 is outside [0, 2147483647]"},
    {"BoolGivenAsNumber", R"({"loop": 1})", [](JsonReader& r) { r.optionalBool("loop", false); },
     "/loop", "expected a boolean, found a number (1)"},
    {"NullIsNotAbsent", R"({"volume": null})",
     [](JsonReader& r) { r.optionalFloat("volume", 1.f); }, "/volume",
     "expected a number, found null"},
    {"BadEnum", R"({"weapon": "laser"})",
     [](JsonReader& r) {
       r.requireEnum("weapon", {"pistol", "rifle"});
     },
     "/weapon", R"("laser" is not one of: pistol, rifle)"},
    {"EnumOfWrongType", R"({"weapon": 2})",
     [](JsonReader& r) {
       r.requireEnum("weapon", {"pistol", "rifle"});
     },
     "/weapon", "expected one of: pistol, rifle, found a number (2)"},
    {"MissingArray", R"({})", [](JsonReader& r) { r.array("sounds", [](JsonReader&) {}); },
     "/sounds", "required field is missing"},
    {"ArrayOfWrongType", R"({"sounds": {"a": 1}})",
     [](JsonReader& r) { r.optionalArray("sounds", [](JsonReader&) {}); }, "/sounds",
     "expected an array, found an object"},
    {"ItemNotAnObjectReportedOnce", R"({"sounds": [5]})",
     [](JsonReader& r) {
       // Both reads below fail for the same cause, the item being a number. The reader must report
       // that once at /sounds/0, not once per field.
       r.array("sounds", [](JsonReader& i) {
         i.requireString("name");
         i.optionalFloat("volume", 1.f);
       });
     },
     "/sounds/0", "expected an object, found a number (5)"},
    {"ScalarItemOfWrongType", R"({"stage": {"spawn": {"pos": [1, "2", 3]}}})",
     [](JsonReader& r) {
       // Three nested callbacks build the path /stage/spawn/pos/1. The array items are plain
       // numbers, so the item is read with asFloat and not by a field name.
       r.object("stage", [](JsonReader& s) {
         s.object("spawn",
                  [](JsonReader& p) { p.array("pos", [](JsonReader& c) { c.asFloat(); }); });
       });
     },
     "/stage/spawn/pos/1", R"(expected a number, found a string ("2"))"},
    {"ObjectOfWrongType", R"({"stage": []})",
     [](JsonReader& r) { r.object("stage", [](JsonReader& s) { s.requireString("name"); }); },
     "/stage", "expected an object, found an array"},
    {"KeysAreEscapedInPaths", R"({"a/b": {"x~y": "s"}})",
     [](JsonReader& r) { r.object("a/b", [](JsonReader& o) { o.requireInt("x~y"); }); },
     "/a~1b/x~0y", R"(expected an integer, found a string ("s"))"},
    {"UnknownField", R"({"name": "a", "volme": 1})",
     [](JsonReader& r) {
       r.requireString("name");
       // Asking for the optional "volume" finds nothing and gives the fallback without an error.
       // The misspelt "volme" was not asked for, so the next call is what catches it.
       r.optionalFloat("volume", 1.f);
       r.rejectUnknownFields();
     },
     "/volme", "unknown field"},
    {"RootNotAnObject", R"([1, 2])", [](JsonReader& r) { r.requireString("name"); }, "",
     "expected an object, found an array"},
    {"LongStringIsShortenedInMessage", R"({"n": "0123456789012345678901234567890123456789xyz"})",
     [](JsonReader& r) { r.requireInt("n"); }, "/n",
     R"(expected an integer, found a string ("012345678901234567890123456789012345678...))"},
    {"LoaderCheck", R"({"exits": []})",
     [](JsonReader& r) {
       // array returns the number of items, which lets a loader add checks of its own. An empty
       // array is valid to the reader, so the single error here comes from failField, which puts
       // the key into the path.
       if (r.array("exits", [](JsonReader&) {}) == 0)
         r.failField("exits", "needs at least one exit");
     },
     "/exits", "needs at least one exit"},
};

class JsonReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(JsonReaderCases, ReportsExactlyOneErrorAtThePath) {
  const ReaderCase& c = GetParam();
  json doc = json::parse(c.doc);
  // Built directly and not through readDocument, so the errors can be inspected on the reader
  // itself.
  JsonReader reader(doc, "case.json");
  c.read(reader);
  ASSERT_EQ(reader.errors().size(), 1u) << describe(reader.errors());
  EXPECT_FALSE(reader.ok());
  const AssetError& e = reader.errors()[0];
  EXPECT_EQ(e.file, "case.json");
  EXPECT_EQ(e.jsonPath, c.path);
  EXPECT_EQ(e.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonReaderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, WrongValuesGiveFallbacksAndRightOnesTheirValue) {
  json doc = json::parse(R"({"a": "x", "b": 7, "c": 2.5, "d": true, "e": "rifle", "bad": {}})");
  JsonReader r(doc, "v.json");
  EXPECT_EQ(r.optionalString("a", "fb"), "x");
  EXPECT_EQ(r.optionalInt("b", -1, 0, 10), 7);
  EXPECT_FLOAT_EQ(r.optionalFloat("c", 0.f), 2.5f);
  EXPECT_TRUE(r.optionalBool("d", false));
  // The allowed names can also come from an array, not just from a braced list.
  static constexpr std::array<std::string_view, 2> kWeapons{"pistol", "rifle"};
  EXPECT_EQ(r.requireEnum("e", kWeapons), "rifle");
  EXPECT_TRUE(r.ok());
  // "bad" holds an object, which is the wrong type for the four reads that follow; each gives its
  // fallback and records an error. The out-of-range read of "b" adds the fifth.
  EXPECT_EQ(r.optionalString("bad", "fb"), "fb");
  EXPECT_EQ(r.optionalInt("bad", -1), -1);
  EXPECT_FLOAT_EQ(r.optionalFloat("bad", 0.75f), 0.75f);
  EXPECT_EQ(r.optionalEnum("bad", "pistol", kWeapons), "pistol");
  EXPECT_EQ(r.optionalInt("b", -1, 8, 10), -1);  // present but out of range: not 7
  EXPECT_EQ(r.errors().size(), 5u);
  // An absent optional field is not a fault: the fallback comes back and the count stays at 5.
  EXPECT_EQ(r.optionalInt("absent", 42), 42);
  EXPECT_EQ(r.errors().size(), 5u);
}

TEST(JsonReader, RootArraysAndMembersWalkInStableOrderWithPaths) {
  json doc = json::parse(R"([{"b": 2, "a": 1}, "Level1"])");
  JsonReader r(doc, "list.json");
  std::vector<std::string> seen;
  // The root may be an array: items walks it and returns the item count, here 2, whatever type the
  // items have. The callback looks at value() to choose between walking members and reading a
  // string.
  std::size_t n = r.items([&](JsonReader& item) {
    if (item.value().is_object()) {
      // nlohmann::json keeps object keys sorted, so "a" is visited before "b" although the text
      // has them the other way round.
      item.members([&](std::string_view key, JsonReader& m) {
        seen.push_back(m.path() + "=" + std::string(key) + std::to_string(m.asInt()));
      });
    } else {
      seen.push_back(item.path() + "=" + item.asString());
    }
  });
  EXPECT_EQ(n, 2u);
  EXPECT_TRUE(r.ok()) << describe(r.errors());
  EXPECT_EQ(seen, (std::vector<std::string>{"/0/a=a1", "/0/b=b2", "/1=Level1"}));
}

TEST(JsonReader, RejectUnknownFieldsAcceptsEverythingAskedAbout) {
  json doc = json::parse(R"({"name": "a", "flag": true, "list": [], "sub": {}})");
  JsonReader r(doc, "u.json");
  r.requireString("name");
  // Merely testing for a field with has makes it known, as do reads of arrays and objects. Without
  // this line "flag" would be rejected below.
  EXPECT_TRUE(r.has("flag"));
  r.optionalArray("list", [](JsonReader&) {});
  EXPECT_TRUE(r.optionalObject("sub", [](JsonReader&) {}));
  EXPECT_FALSE(r.optionalObject("absent", [](JsonReader&) {}));
  r.rejectUnknownFields();
  EXPECT_TRUE(r.ok()) << describe(r.errors());
}

TEST(JsonReader, ErrorListIsCappedWithANote) {
  json doc = json::array();
  // 500 numbers are read as strings, giving 500 faults. The list stops at 200 (indices 0 to 199)
  // and gets one closing note, hence 201 entries.
  for (int i = 0; i < 500; ++i) doc.push_back(i);
  JsonReader r(doc, "big.json");
  r.items([](JsonReader& item) { item.asString(); });
  ASSERT_EQ(r.errors().size(), 201u);
  EXPECT_EQ(r.errors()[199].jsonPath, "/199");
  EXPECT_EQ(r.errors().back().reason, "too many errors; the rest are not listed");
}

}  // namespace
}  // namespace eng
