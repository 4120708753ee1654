// The stage loader: names refused before any file opens, every fault named by file and
// JSON path, stages built into scenes with their navigation mesh and obstacles.
#include "engine/assets/stage_loader.h"

#include <gtest/gtest.h>

#include "engine/assets/stage_entity.h"
#include "engine/assets/stage_root.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "stage_test_content.h"
#include "support/log_lines.h"
#include "support/quiet_log.h"

namespace {

using stagetest::ContentDir;

// Fixture with a fresh content folder for each test. SetUp writes just the shared templates, so a
// test writes the stage files it needs and then calls loader(). A stage file written after that
// call needs a catalog refresh before its name is used, as the Pickups stage shows further down.
class StageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so lines from an earlier test could satisfy the
    // error count or the LogMentions check below.
    eng::Log::clear();
    stagetest::writeTemplates(content);
  }
  // A loader over the folder as it is now.
  std::unique_ptr<eng::StageLoader> loader() {
    auto l = std::make_unique<eng::StageLoader>(content.root());
    // The templates name the kinds Start, Marker and Gate, so these must be registered before the
    // returned loader reads or prepares a stage.
    stagetest::registerTestKinds(l->kinds());
    return l;
  }
  QuietLog quiet_;
  ContentDir content;
};

TEST_F(StageLoaderTest, NamesOutsideTheStageFolderAreRefusedBeforeAnyFileOpens) {
  content.write("scenes/TwoRooms.json", stagetest::kTwoRooms);
  // A sound stage that lives outside scenes/: reaching it would mean a name escaped.
  content.write("data/Escape.json", stagetest::kTwoRooms);
  // The extra suffix makes this no stage file, though it sits in the right folder: neither
  // "Escape" nor "Escape.json" may find it.
  content.write("scenes/Escape.json.bak", stagetest::kTwoRooms);
  auto stages = loader();
  // The path of the stage written under data/, without its extension, so that appending ".json" to
  // the name would reach a real file.
  const std::string absolute = content.path("data/Escape");
  // The braced list needs a single element type. The literals are const char*, hence
  // absolute.c_str(), and each element is turned into a std::string as the loop reaches it.
  for (const std::string name :
       {"../data/Escape", "..", "data/Escape", absolute.c_str(), "", "TwoRooms.json", "Two Rooms",
        "Escape", "Escape.json", "scenes\\TwoRooms", "NoSuchStage"}) {
    // The three ways to ask for a stage must agree: knows() says no, builderFor() gives an empty
    // builder and read() returns an error.
    EXPECT_FALSE(stages->knows(name)) << name;
    EXPECT_FALSE(stages->builderFor(name)) << name;
    auto r = stages->read(name);
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.errors()[0].file, name) << "the refusal names the asked name, not a path it built";
  }
  EXPECT_TRUE(stages->knows("TwoRooms"));
  // The catalog lists names without extension, and neither the .bak file nor the stage under data/
  // appears in it.
  EXPECT_EQ(stages->catalog().names(), std::vector<std::string>{"TwoRooms"});

  // Through a World: an unknown name logs an error and loads nothing.
  eng::World world;
  // The provider holds stages by reference. The loader is declared before the world, so it is
  // destroyed after it and outlives every call the world can make.
  world.setSceneProvider([&](const std::string& n) { return stages->builderFor(n); });
  auto op = world.loadScene("../data/Escape", eng::LoadMode::Additive);
  world.step(1.0f / 60);
  // A refused load still finishes: done is set together with failed, so code waiting on done does
  // not wait forever.
  EXPECT_TRUE(op->done && op->failed);
  EXPECT_EQ(world.findScene("../data/Escape"), nullptr);
  EXPECT_EQ(world.findComponent<eng::StageRoot>(), nullptr);
  EXPECT_GE(eng::Log::countAt(eng::LogLevel::Error), 1u);
}

// One row of the fault table. A row passes when at least one reported error has exactly this file
// and JSON path and a reason containing reasonPart; further errors beside it are allowed.
struct FaultCase {
  const char* what;
  std::string stage;  // the stage file's text
  // "stage" stands for scenes/Case.json, whose full path is known only at run time. A fault inside
  // a template must be reported against the template's own file.
  std::string file;   // "stage" or a template file relative to the content folder
  std::string jsonPath;
  std::string reasonPart;  // a part of the reason
};

// Builds stage text by pasting both arguments in as raw JSON, so each must bring its own brackets.
// The default object list holds one start because the Start kind must occur exactly once; without
// it a geometry case would gain a second fault. No "name" is written, so the text fits under
// whatever file name it is saved.
std::string withGeometry(
    const std::string& geometry,
    const std::string& objects = R"([{"template": "start", "position": [1, 0, 1]}])") {
  return R"({"geometry": )" + geometry + R"(, "objects": )" + objects + "}";
}

// A single element without brackets, so that callers can join more pieces to it. Its top lies at y
// = -0.1 + 0.1 = 0 and it covers 0 to 10 in x and z, which holds every object position used with
// it.
const std::string kFloor = R"({"type": "floor", "position": [5, -0.1, 5], "size": [10, 0.2, 10]})";

std::string withObjects(const std::string& objects) {
  return withGeometry("[" + kFloor + "]", objects);
}

TEST_F(StageLoaderTest, EveryFaultIsReportedWithFileJsonPathAndReason) {
  // The count of 99 breaks the Marker range of 1 to 10 in the template itself, so the error
  // belongs to this file even though an object brings the template in.
  content.write("templates/bad_count.json", R"({"kind": "Marker", "fields": {"count": 99}})");
  content.write("templates/bad_kind.json", R"({"kind": "Dragon"})");
  // Gate is registered as an obstacle, and this template has no visual to take a footprint from,
  // so an object using it must give a size.
  content.write("templates/sizeless_gate.json", R"({"kind": "Gate"})");
  content.write("templates/bare_collider.json",
                R"({"kind": "Marker", "collider": {"trigger": true}})");
  const std::string start = R"({"template": "start", "position": [1, 0, 1]})";
  // Paths count from 0, so "/objects/1" is the second object. Too many of a kind is blamed on the
  // first surplus object, too few on the whole list, since there is no object to point at. In the
  // gate case, the yaw of 90 turns the gate's 0.2 m depth along x, so it spans 4.9 to 5.1, wholly
  // inside the wall's 4.85 to 5.15, and no walkable ground is left under it.
  const FaultCase cases[] = {
      {"malformed JSON", "{\"geometry\": [\n  {\"type\": }]}", "stage", "",
       "malformed JSON at line 2"},
      {"no geometry", R"({"objects": []})", "stage", "/geometry", "required field is missing"},
      {"no floor", withGeometry(R"([{"type": "wall", "position": [0, 1, 0], "size": [1, 2, 1]}])"),
       "stage", "/geometry", "at least one floor"},
      {"unknown geometry type",
       withGeometry("[" + kFloor +
                    R"(, {"type": "roof", "position": [0, 1, 0], "size": [1, 1, 1]}])"),
       "stage", "/geometry/1/type", "roof"},
      {"zero size",
       withGeometry(R"([{"type": "floor", "position": [0, 0, 0], "size": [0, 0.2, 4]}])"), "stage",
       "/geometry/0/size/0", "is outside"},
      {"short position",
       withGeometry(R"([{"type": "floor", "position": [0, 0], "size": [4, 0.2, 4]}])"), "stage",
       "/geometry/0/position", "expected 3 numbers, found 2"},
      {"far away",
       withGeometry(R"([{"type": "floor", "position": [0, 0, 9000], "size": [4, 0.2, 4]}])"),
       "stage", "/geometry/0/position/2", "is outside"},
      {"misspelt field",
       withGeometry(
           R"([{"type": "floor", "position": [0, 0, 0], "size": [4, 0.2, 4], "colour": [1, 1, 1]}])"),
       "stage", "/geometry/0/colour", "unknown field"},
      {"unknown texture",
       withGeometry(
           R"([{"type": "floor", "position": [0, 0, 0], "size": [4, 0.2, 4], "texture": "moss"}])"),
       "stage", "/geometry/0/texture", "unknown texture"},
      {"stage name differs",
       R"({"name": "Other", "geometry": [)" + kFloor + R"(], "objects": [)" + start + "]}", "stage",
       "/name", "\"Other\""},
      {"missing template",
       withObjects("[" + start + R"(, {"template": "ghost", "position": [2, 0, 2]}])"), "stage",
       "/objects/1/template", "does not exist"},
      {"template name with a path",
       withObjects("[" + start + R"(, {"template": "../start", "position": [2, 0, 2]}])"), "stage",
       "/objects/1/template", "invalid template name"},
      {"kind differs from template",
       withObjects(R"([{"template": "start", "kind": "Marker", "position": [1, 0, 1]}])"), "stage",
       "/objects/0/kind", "makes a \"Start\""},
      {"unknown kind in template",
       withObjects("[" + start + R"(, {"template": "bad_kind", "position": [2, 0, 2]}])"),
       "templates/bad_kind.json", "/kind", "unknown object kind \"Dragon\""},
      {"missing field",
       withObjects("[" + start + R"(, {"template": "marker", "position": [2, 0, 2]}])"), "stage",
       "/objects/1/fields/label", "required field is missing"},
      {"field out of range",
       withObjects(
           "[" + start +
           R"(, {"template": "marker", "position": [2, 0, 2], "fields": {"label": "a", "count": 11}}])"),
       "stage", "/objects/1/fields/count", "is outside"},
      {"unknown field of a kind",
       withObjects(
           "[" + start +
           R"(, {"template": "marker", "position": [2, 0, 2], "fields": {"label": "a", "speed": 2}}])"),
       "stage", "/objects/1/fields/speed", "unknown field"},
      {"template field out of range",
       withObjects(
           "[" + start +
           R"(, {"template": "bad_count", "position": [2, 0, 2], "fields": {"label": "a"}}])"),
       "templates/bad_count.json", "/fields/count", "is outside"},
      {"too few of a kind", withObjects("[]"), "stage", "/objects", "at least 1 \"Start\""},
      {"too many of a kind", withObjects("[" + start + "," + start + "]"), "stage", "/objects/1",
       "at most 1"},
      {"obstacle without a size",
       withObjects(
           "[" + start +
           R"(, {"template": "sizeless_gate", "position": [2, 0, 2], "fields": {"id": "a"}}])"),
       "stage", "/objects/1/size", "needs a size"},
      {"gate inside a wall",
       withGeometry(
           "[" + kFloor + R"(, {"type": "wall", "position": [5, 1.5, 5], "size": [0.3, 3, 10]}])",
           "[" + start +
               R"(, {"template": "gate", "position": [5, 0, 5], "yaw": 90, "fields": {"id": "a"}}])"),
       "stage", "/objects/1/position", "covers no walkable ground"},
      {"collider without a size",
       withObjects(
           "[" + start +
           R"(, {"template": "bare_collider", "position": [2, 0, 2], "fields": {"label": "a"}}])"),
       "stage", "/objects/1/size", "gives a collider but no size"},
      {"two objects, one name",
       withObjects(R"([{"template": "start", "name": "A", "position": [1, 0, 1]},
                      {"template": "marker", "name": "A", "position": [2, 0, 2], "fields": {"label": "x"}}])"),
       "stage", "/objects/1/name", "already named \"A\""},
  };
  // Each case overwrites the same file and gets a new loader, so nothing read for one case can
  // leak into the next.
  for (const FaultCase& c : cases) {
    content.write("scenes/Case.json", c.stage);
    auto stages = loader();
    // prepare() is used rather than read() because the gate inside a wall can only be found
    // against the navigation mesh, which prepare() produces as well.
    auto r = stages->prepare("Case");
    // A stage that is wrongly accepted ends the test here, as there are no errors to search. A
    // wrong error, checked with EXPECT below, lets the remaining cases run.
    ASSERT_FALSE(r.ok()) << c.what;
    const std::string file =
        c.file == "stage" ? content.path("scenes/Case.json") : content.path(c.file);
    bool found = false;
    for (const eng::AssetError& e : r.errors()) {
      // All errors are searched, since one mistake may raise several and their order is not part
      // of the check.
      found = found || (e.file == file && e.jsonPath == c.jsonPath &&
                        e.reason.find(c.reasonPart) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.what << ": expected " << file << ": " << c.jsonPath << ": ..."
                       << c.reasonPart << "..., got\n"
                       << r.errorText();
  }
}

TEST_F(StageLoaderTest, TemplateDefaultsMergeUnderTheObjectsOwnFields) {
  content.write("scenes/TwoRooms.json", stagetest::kTwoRooms);
  auto stages = loader();
  auto r = stages->read("TwoRooms");
  ASSERT_TRUE(r.ok()) << r.errorText();
  const eng::StageObject& marker = r->objects[1];
  EXPECT_EQ(marker.kind, "Marker");
  // The index is the place in the whole object list, not a count per kind: this is the first
  // Marker, but it stands at index 1 after the start.
  EXPECT_EQ(marker.name, "Marker_1") << "an unnamed object is named by kind and index";
  // The count of 3 comes from the template and wins over the kind's default of 1, while the label
  // comes from the object.
  EXPECT_EQ(marker.fields, (nlohmann::json{{"count", 3}, {"label", "east"}}));
  EXPECT_EQ(marker.layer, "Enemy");
  EXPECT_EQ(marker.size, glm::vec3(0.6f, 1.8f, 0.6f))
      << "the template's visual gives the footprint";
  EXPECT_FALSE(marker.collider.present);
  // The gate template's empty "collider": {} is enough to ask for a collider; its size then comes
  // from the visual, 2 x 2.5 x 0.2.
  EXPECT_TRUE(r->objects[2].collider.present);
  EXPECT_EQ(r->objects[2].collider.size, glm::vec3(2.0f, 2.5f, 0.2f));
  EXPECT_EQ(r->geometry[1].name, "WestPart");

  // A collider's own size holds unless the object gives its size.
  content.write("scenes/Pickups.json", withObjects(R"([{"template": "start", "position": [1, 0, 1]},
                   {"template": "pickup", "position": [2, 0, 2], "fields": {"label": "a"}},
                   {"template": "pickup", "position": [3, 0, 3], "size": [1, 2, 1], "fields": {"label": "b"}}])"));
  // The loader was made before Pickups.json was written, so its catalog is brought up to date
  // before the name is read.
  stages->catalog().refresh();
  auto p = stages->read("Pickups");
  ASSERT_TRUE(p.ok()) << p.errorText();
  EXPECT_EQ(p->objects[1].collider.shape, eng::StageColliderShape::Sphere);
  EXPECT_TRUE(p->objects[1].collider.trigger);
  EXPECT_EQ(p->objects[1].collider.size, glm::vec3(0.5f));
  // The object's size of 1 x 2 x 1 replaces the 0.5 cube given by the template's collider.
  EXPECT_EQ(p->objects[2].collider.size, glm::vec3(1.0f, 2.0f, 1.0f));
  // Geometry follows the same naming rule: type and index in the whole list. r is still valid
  // after the refresh and the second read.
  EXPECT_EQ(r->geometry[2].name, "Wall_2");
}

TEST_F(StageLoaderTest, LoadedStageHasGeometryOnItsLayersEntitiesAndAMeshWithAClosedGate) {
  content.write("scenes/TwoRooms.json", stagetest::kTwoRooms);
  auto stages = loader();
  std::vector<std::string> built;
  // A copy, so that the registered kind stays as it is until add() puts the version with the build
  // hook in its place under the same name.
  eng::StageKind marker = *stages->kinds().find("Marker");
  marker.build = [&](eng::Object& o, const eng::StageObject& d) {
    built.push_back(o.name() + ":" + d.kind);
  };
  stages->kinds().add(marker);

  eng::World world;
  world.setSceneProvider([&](const std::string& n) { return stages->builderFor(n); });
  auto op = world.loadScene("TwoRooms", eng::LoadMode::Additive);
  world.step(1.0f / 60);
  ASSERT_TRUE(op->done);
  ASSERT_FALSE(op->failed) << eng::Log::recent(4).back();

  eng::StageRoot* root = eng::StageRoot::find(world, "TwoRooms");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->object().name(), "TwoRooms");
  // The hook ran once, and the object already had its final name when it was called.
  EXPECT_EQ(built, std::vector<std::string>{"Marker_1:Marker"});

  eng::Object* wall = world.findByPath("TwoRooms/Geometry/WestPart");
  eng::Object* floor = world.findByPath("TwoRooms/Geometry/Floor_0");
  ASSERT_TRUE(wall && floor);
  EXPECT_EQ(wall->layer(), static_cast<int>(eng::PhysicsLayers::kObstacle));
  EXPECT_EQ(floor->layer(), static_cast<int>(eng::PhysicsLayers::kDefault));
  // The size of the piece, 0.3 x 3 x 4, is carried by the object's scale.
  EXPECT_EQ(wall->transform().localScale(), glm::vec3(0.3f, 3.0f, 4.0f));
  ASSERT_NE(wall->get<eng::MeshRenderer>(), nullptr);

  eng::Object* m = world.findObject("Marker_1");
  ASSERT_NE(m, nullptr);
  const eng::StageEntity* entity = m->get<eng::StageEntity>();
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->kind, "Marker");
  EXPECT_EQ(entity->fields["label"], "east");
  EXPECT_EQ(m->tag(), "Enemy");
  EXPECT_NEAR(m->transform().eulerAngles().y, 90.0f, 1e-3f);
  eng::Object* model = m->find("Model");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->get<eng::MeshRenderer>()->kind, eng::PrimitiveKind::Capsule);
  // The capsule is 1.8 m tall and centred on its own transform, so it is lifted by half of that,
  // 0.9, to stand on the floor at y = 0.
  EXPECT_NEAR(model->transform().position().y, 0.9f, 1e-4f)
      << "the capsule stands on the object's origin";

  // Walls and props are solid on their layer; the gate's collider stands on its origin.
  ASSERT_NE(wall->get<eng::Collider>(), nullptr);
  eng::Collider* gateCollider = world.findObject("Gate_1")->get<eng::Collider>();
  ASSERT_NE(gateCollider, nullptr);
  EXPECT_EQ(gateCollider->size(), glm::vec3(2.0f, 2.5f, 0.2f))
      << "a collider without a size takes the footprint";
  // Half the height of 2.5 m, which puts the bottom of the box at the object's origin.
  EXPECT_EQ(gateCollider->center(), glm::vec3(0.0f, 1.25f, 0.0f));
  EXPECT_FALSE(gateCollider->isTrigger());
  EXPECT_EQ(m->get<eng::Collider>(), nullptr) << "no collider unless the template gives one";
  world.step(1.0f / 60);
  world.step(1.0f / 60);  // bodies are built at the next physics step
  // The ray runs along z = 2, where WestPart covers z from 0 to 4, so it misses the doorway at 4
  // to 6 and tests the wall rather than the gate. The wall is 0.3 m thick around x = 10, so the
  // near face is hit at 10 - 0.15 = 9.85.
  const eng::RayHit hit = world.system<eng::PhysicsSystem>().physics().rayCast(
      {3, 1, 2}, {17, 1, 2}, eng::layerBit(eng::PhysicsLayers::kObstacle));
  ASSERT_TRUE(hit.hit) << "a ray along the rooms meets the wall between them";
  EXPECT_NEAR(hit.point.x, 9.85f, 0.01f);

  // The mesh is the agents' mesh, and the gate is closed until opened.
  EXPECT_EQ(world.system<eng::NavAgentGroup>().mesh(), &root->navMesh());
  eng::Object* gate = world.findObject("Gate_1");
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(root->isObstacleOpen(*gate));
  // Both points lie at z = 5, the middle of the doorway, so the gate alone decides whether the
  // straight way is free.
  const glm::vec3 west{3, 0, 5}, east{17, 0, 5};
  eng::NavPath closed = root->navMesh().findPath(west, east);
  // A path to an unreachable goal still counts as ok; it is the partial flag that tells it stops
  // short.
  ASSERT_TRUE(closed.ok());
  EXPECT_TRUE(closed.partial) << "walls and the closed gate split the rooms";
  ASSERT_TRUE(root->setObstacleOpen(*gate, true));
  eng::NavPath open = root->navMesh().findPath(west, east);
  ASSERT_TRUE(open.ok());
  EXPECT_FALSE(open.partial);
  EXPECT_NEAR(open.corners.back().x, east.x, 0.1f);
  EXPECT_FALSE(root->setObstacleOpen(*wall, true)) << "a wall is no obstacle";

  // Asynchronous unload: gone a frame later, and the agents lose its mesh.
  world.unloadSceneAsync("TwoRooms");
  // From here root, wall, gate and m point at objects of a scene being unloaded, so the checks go
  // through lookups in the world instead.
  world.step(1.0f / 60);
  world.step(1.0f / 60);
  EXPECT_EQ(world.findScene("TwoRooms"), nullptr);
  EXPECT_EQ(world.findObject("Marker_1"), nullptr);
  // The mesh belonged to the stage root, so a pointer left in the agent group would dangle once
  // the scene is gone.
  EXPECT_EQ(world.system<eng::NavAgentGroup>().mesh(), nullptr);
}

TEST_F(StageLoaderTest, ABrokenStageIsLeftUnloadedWithItsFaultsLoggedAndTheWorldRunsOn) {
  // Only the second object is at fault: its count of 0 is below the minimum of 1. The start before
  // it is valid, yet must not be built either.
  content.write("scenes/Broken.json", withObjects(R"([{"template": "start", "position": [1, 0, 1]},
      {"template": "marker", "position": [2, 0, 2], "fields": {"label": "a", "count": 0}}])"));
  auto stages = loader();
  eng::World world;
  world.setSceneProvider([&](const std::string& n) { return stages->builderFor(n); });
  auto op = world.loadScene("Broken", eng::LoadMode::Additive);
  world.step(1.0f / 60);
  EXPECT_TRUE(op->done && op->failed);
  EXPECT_EQ(world.findScene("Broken"), nullptr);
  EXPECT_EQ(world.findObject("Marker_1"), nullptr) << "nothing of a refused stage is built";
  EXPECT_TRUE(LogMentions(content.path("scenes/Broken.json") + ": /objects/1/fields/count", 8))
      << "the log names file and path";
  // Nothing is checked after this step; it is here to show that the world can still be stepped
  // after a refused load.
  world.step(1.0f / 60);
}

TEST_F(StageLoaderTest, StageRulesSeeTheMeshAndTheirFaultsRefuseTheStage) {
  content.write("scenes/TwoRooms.json", stagetest::kTwoRooms);
  auto stages = loader();
  // Starts at -1 so that a rule that never ran can be told from one that found the gate closed (0)
  // or open (1).
  int gatesOpenDuringRule = -1;
  // Rules run inside prepare(), after the mesh is built, and may change obstacles on it while they
  // test. The mesh takes an obstacle number, not an object index: the only gate is object 2 but
  // obstacle 1.
  stages->kinds().addRule([&](const eng::StageRuleContext& c) {
    // With the gate open the east marker is reachable; the rule then closes nothing
    // itself, and the loader must close the gate again.
    c.nav.setObstacleOpen(1, true);
    gatesOpenDuringRule = c.nav.isObstacleOpen(1) ? 1 : 0;
    // From the start at x = 2 to the marker at x = 16, both at z = 5, so the path has to cross the
    // doorway at x = 10.
    const eng::NavPath p = c.nav.findPath(c.stage.objects[0].position, c.stage.objects[1].position);
    if (!p.ok() || p.partial) c.fail("/objects/1/position", "unreachable");
  });
  auto ok = stages->prepare("TwoRooms");
  ASSERT_TRUE(ok.ok()) << ok.errorText();
  EXPECT_EQ(gatesOpenDuringRule, 1);
  // The rule left the gate open, so this holds only if the loader closes obstacles again once the
  // rules have run.
  EXPECT_FALSE(ok->nav.isObstacleOpen(1)) << "stages are built with every obstacle closed";

  // Rules add up: the first one is still registered and raises no fault, so the first error below
  // comes from this one.
  stages->kinds().addRule(
      [](const eng::StageRuleContext& c) { c.fail("/objects", "always refused"); });
  auto refused = stages->prepare("TwoRooms");
  ASSERT_FALSE(refused.ok());
  // A rule gives only a JSON path and a reason; the loader adds the stage file's path.
  EXPECT_EQ(refused.errors()[0].file, content.path("scenes/TwoRooms.json"));
  EXPECT_EQ(refused.errors()[0].jsonPath, "/objects");
}

TEST_F(StageLoaderTest, TemplateCheckOnItsOwnLeavesRequiredFieldsToObjects) {
  // Lacks the label that Marker requires, which becomes a fault only when an object using the
  // template leaves it out too.
  content.write("templates/loose_marker.json", R"({"kind": "Marker"})");
  content.write("templates/bad_marker.json", R"({"kind": "Marker", "fields": {"count": "many"}})");
  content.write(
      "templates/bad_visual.json",
      R"({"kind": "Marker", "visual": {"primitive": "Teapot", "size": [1, 1, 1]}, "layer": "Water"})");
  auto stages = loader();
  EXPECT_TRUE(stages->templates().check("loose_marker").empty()) << "label is the objects' to give";
  const auto bad = stages->templates().check("bad_marker");
  // Exactly one fault: the wrong type of count is reported, but the absent label is not counted
  // beside it.
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].jsonPath, "/fields/count");
  const auto visual = stages->templates().check("bad_visual");
  // One check reports both faults instead of stopping at the first, with the layer before the
  // visual although the file has them the other way round.
  ASSERT_EQ(visual.size(), 2u) << eng::describe(visual);
  EXPECT_EQ(visual[0].jsonPath, "/layer");
  EXPECT_EQ(visual[1].jsonPath, "/visual/primitive");
  // The four templates from SetUp and the three written here, in alphabetical order. Listing does
  // not judge them: those with faults are named as well.
  EXPECT_EQ(stages->templates().names(),
            (std::vector<std::string>{"bad_marker", "bad_visual", "gate", "loose_marker", "marker",
                                      "pickup", "start"}));
}

}  // namespace
