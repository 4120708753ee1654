/*
 * Turns a stage file into live objects, doing the work that can refuse a stage before the world is
 * touched. read() finds and validates the file, prepare() adds the navigation mesh and runs the
 * whole-stage rules, and instantiate() builds the object tree from that result. Obstacles are tied
 * together by position: entry i of obstacleObjects has id i + 1 in the mesh, and the steps here
 * rely on that numbering. builderFor() wraps the sequence for a scene, while bakeNav() writes a
 * mesh file that makeNav() can adopt later.
 */
#include "engine/assets/stage_loader.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/assets/content_refusals.h"
#include "engine/assets/json_file.h"
#include "engine/assets/stage_entity.h"
#include "engine/assets/stage_reader.h"
#include "engine/assets/stage_root.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/nav/nav_bake.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Scale and offset that make a unit primitive fill `size` standing on its origin.
void fitPrimitive(PrimitiveKind kind, const glm::vec3& size, glm::vec3& scale, glm::vec3& offset) {
  // The usual case: a size of (1, 2, 1) gives the scale (1, 2, 1) and lifts the shape by 1, so its
  // base sits on the origin.
  scale = size;
  offset = {0.0f, size.y * 0.5f, 0.0f};
  switch (kind) {
    case PrimitiveKind::Capsule:
      // Only the scale is halved: a height of 1.8 gives a scale of 0.9, and the offset stays at
      // the middle, also 0.9.
      scale.y = size.y * 0.5f;
      break;
    case PrimitiveKind::Plane:
      scale.y = 1.0f;
      offset.y = 0.01f;  // just above the floor it lies on
      break;
    case PrimitiveKind::Quad:
      scale.z = 1.0f;
      break;
    case PrimitiveKind::Cone:
      offset = {0.0f, size.y * 0.5f, -size.z * 0.5f};
      break;
    default:
      break;
  }
}

void addCollider(Object& o, const StageCollider& c) {
  Collider& collider = o.add<Collider>();
  const glm::vec3 center{0.0f, c.size.y * 0.5f, 0.0f};
  switch (c.shape) {
    case StageColliderShape::Box:
      collider.setBox(c.size, center);
      break;
    case StageColliderShape::Sphere:
      collider.setSphere(c.size.x * 0.5f, center);
      break;
    case StageColliderShape::Capsule:
      // The height is kept at no less than the diameter: x = 0.8 with y = 0.5 gives radius 0.4 and
      // height 0.8.
      collider.setCapsule(c.size.x * 0.5f, std::max(c.size.y, c.size.x), center);
      break;
  }
  collider.setTrigger(c.trigger);
}

}  // namespace

// Ids count obstacles, not objects: if objects 2 and 5 are doors, they get ids 1 and 2 and the
// list becomes {2, 5}. The list is cleared first, so a reused vector keeps nothing stale. Objects
// of an unregistered kind, or of one that is no obstacle, leave no gap in the ids.
NavBuildInput stageNavInput(const StageDescription& stage, const StageKinds& kinds,
                            std::vector<int>* obstacleObjects) {
  NavBuildInput in;
  for (const StageGeometry& g : stage.geometry) {
    in.addOrientedBox(
        g.center, g.size * 0.5f, glm::radians(g.yaw),
        g.type == StageGeometryType::Floor ? NavSurface::Walkable : NavSurface::Blocking);
  }
  if (obstacleObjects) obstacleObjects->clear();
  for (const StageObject& o : stage.objects) {
    const StageKind* k = kinds.find(o.kind);
    if (!k || !k->navObstacle) continue;
    NavObstacle ob;
    ob.id = static_cast<int>(in.obstacles.size()) + 1;
    ob.center = o.position + glm::vec3(0.0f, o.size.y * 0.5f, 0.0f);
    ob.halfExtents = o.size * 0.5f;
    ob.yaw = glm::radians(o.yaw);
    ob.open = false;
    in.obstacles.push_back(ob);
    if (obstacleObjects) obstacleObjects->push_back(o.index);
  }
  return in;
}

// Members are initialised in the order the class declares them, so content_ must be declared
// before catalog_ and templates_, which read it here.
StageLoader::StageLoader(fs::path contentDir)
    : content_(std::move(contentDir)), catalog_(content_), templates_(content_, kinds_) {}

AssetResult<StageDescription> StageLoader::read(std::string_view name) {
  if (!StageCatalog::isValidName(name)) {
    return AssetError{std::string(name), "",
                      "invalid stage name: use 1 to 64 letters, digits, '_' or '-'"};
  }
  // The catalog answers from its last listing, so a file added since then is refused until the
  // catalog is refreshed.
  if (!catalog_.contains(name)) {
    return AssetError{std::string(name), "",
                      "no stage file of this name in " + catalog_.folder().string()};
  }
  const fs::path path = catalog_.pathOf(name);
  auto doc = loadJsonFile(path);
  if (!doc) return doc.errors();
  return readStage(*doc, path.string(), std::string(name), templates_, kinds_);
}

AssetResult<PreparedStage> StageLoader::prepare(std::string_view name) {
  auto description = read(name);
  if (!description) return description.errors();
  PreparedStage p;
  p.description = std::move(description).value();
  const NavBuildInput input = stageNavInput(p.description, kinds_, &p.obstacleObjects);
  // Without a mesh neither the obstacle check nor the rules can run, so this failure returns at
  // once instead of joining the list below.
  if (const Status built = makeNav(p.description, input, p.nav); !built.ok()) {
    return AssetError{p.description.file, "/geometry",
                      "the navigation mesh cannot be built: " + built.error()};
  }
  AssetErrors errors;
  // A door or barrier that covers no walkable ground blocks nothing: it stands in a
  // wall or off the floor, which is an authoring slip, not a design.
  for (std::size_t i = 0; i < p.obstacleObjects.size(); ++i) {
    if (p.nav.obstaclePolygonCount(static_cast<int>(i) + 1) == 0) {
      const StageObject& o = p.description.objects[static_cast<std::size_t>(p.obstacleObjects[i])];
      errors.push_back(
          {p.description.file, StageDescription::objectPath(o.index) + "/position",
           "this " + o.kind + " covers no walkable ground, so it would block nothing"});
    }
  }
  // The context refers to the local error list, so what the rules report joins the obstacle errors
  // and the author sees both in one go.
  const StageRuleContext context{p.description, p.nav, errors};
  for (const auto& rule : kinds_.rules()) rule(context);
  // The mesh the rules queried is the one the stage will run with, so an obstacle left open by a
  // rule would otherwise start open.
  for (std::size_t i = 0; i < p.obstacleObjects.size(); ++i)
    p.nav.setObstacleOpen(static_cast<int>(i) + 1, false);
  if (!errors.empty()) return errors;
  return p;
}

fs::path StageLoader::bakedNavPath(const fs::path& folder, std::string_view name) {
  return folder / (std::string(name) + ".nav");
}

Status StageLoader::makeNav(const StageDescription& stage, const NavBuildInput& input,
                            NavMesh& nav) {
  // A baked mesh is a shortcut, not a requirement: with no folder set, no file for this stage, or
  // a file that is refused, control falls through to a full build. An error from exists() also
  // counts as no file.
  if (!bakedNav_.empty()) {
    const fs::path baked = bakedNavPath(bakedNav_, stage.name);
    std::error_code ec;
    if (fs::exists(baked, ec)) {
      const Status loaded = loadBakedNav(baked, input, navSettings, nav);
      if (loaded) {
        ++bakedNavAdopted_;
        return loaded;
      }
      Log::warning("navigation: the baked mesh " + baked.string() + " was refused (" +
                   loaded.error() + "); building it from the stage instead");
    }
  }
  return nav.build(input, navSettings);
}

// Uses the same input function, settings and file naming as makeNav(), which must stay in step for
// the result to be found and accepted there. The whole-stage rules are not run.
Status StageLoader::bakeNav(std::string_view name, const fs::path& folder) {
  auto description = read(name);
  if (!description) return Status::Fail(description.errorText());
  const NavBuildInput input = stageNavInput(description.value(), kinds_);
  return writeBakedNav(bakedNavPath(folder, name), input, navSettings);
}

Object& StageLoader::instantiate(World& world, Scene& scene, PreparedStage stage) const {
  const StageDescription& d = stage.description;
  Object& root = world.createObjectIn(scene, d.name);
  StageRoot& stageRoot = root.add<StageRoot>();
  stageRoot.stageName_ = d.name;

  Object& geometry = world.createObjectIn(scene, "Geometry", &root);
  for (const StageGeometry& g : d.geometry) {
    Object& o = world.createObjectIn(scene, g.name, &geometry);
    o.transform().setLocalPosition(g.center);
    o.transform().setLocalEulerAngles({0.0f, g.yaw, 0.0f});
    o.transform().setLocalScale(g.size);
    o.setLayer(static_cast<int>(g.type == StageGeometryType::Floor ? PhysicsLayers::kDefault
                                                                   : PhysicsLayers::kObstacle));
    o.add<Collider>().setBox(glm::vec3(1.0f));  // scaled to the box by the object's scale
    MeshRenderer& mesh = o.add<MeshRenderer>(PrimitiveKind::Box, g.color);
    mesh.material.texture = g.texture;
    mesh.material.worldUv = !g.texture.empty();
  }

  std::vector<Object*> made(d.objects.size(), nullptr);
  for (const StageObject& so : d.objects) {
    Object& o = world.createObjectIn(scene, so.name, &root);
    o.transform().setLocalPosition(so.position);
    o.transform().setLocalEulerAngles({0.0f, so.yaw, 0.0f});
    // Template layers were checked against these names when the stage was read.
    const int layer = kinds_.layers().find(so.layer);
    o.setLayer(layer < 0 ? static_cast<int>(PhysicsLayers::kDefault) : layer);
    o.setTag(so.tag);
    StageEntity& e = o.add<StageEntity>();
    e.kind = so.kind;
    e.templateName = so.templateName;
    e.index = so.index;
    e.fields = so.fields;
    if (so.visual.present) {
      // The drawn shape gets its own child so that its scale and offset leave the object's
      // transform, and the collider added to it in metres, unchanged.
      Object& model = world.createObjectIn(scene, "Model", &o);
      glm::vec3 scale, offset;
      fitPrimitive(so.visual.primitive, so.visual.size, scale, offset);
      model.transform().setLocalPosition(offset);
      model.transform().setLocalScale(scale);
      model.setLayer(o.layer());
      model.add<MeshRenderer>(so.visual.primitive, so.visual.color);
    }
    if (so.collider.present) addCollider(o, so.collider);
    // Stored by file index, which must be below the object count, because obstacleObjects and the
    // build hooks look objects up by it.
    made[static_cast<std::size_t>(so.index)] = &o;
  }

  for (std::size_t i = 0; i < stage.obstacleObjects.size(); ++i) {
    Object* o = made[static_cast<std::size_t>(stage.obstacleObjects[i])];
    stageRoot.obstacles_.push_back({o, static_cast<int>(i) + 1});
  }
  stageRoot.nav_ = std::move(stage.nav);

  // Hooks run in a second pass, once every object exists and the root holds the obstacles and the
  // mesh, so a hook may rely on objects later in the file. An earlier hook may also have destroyed
  // an object, hence the check.
  for (const StageObject& so : d.objects) {
    const StageKind* k = kinds_.find(so.kind);
    Object* o = made[static_cast<std::size_t>(so.index)];
    if (k && k->build && o && !o->isDestroyed()) k->build(*o, so);
  }
  return root;
}

// An unknown name gives an empty builder, which the caller must test before calling. The builder
// captures this loader, so the loader must outlive it. The stage is prepared anew on each call,
// and a refusal returns false before any object is created.
World::SceneBuilder StageLoader::builderFor(const std::string& name) {
  if (!catalog_.contains(name)) return {};
  return [this, name](World& world, Scene& scene) {
    auto prepared = prepare(name);
    if (!prepared) {
      refuseContent(world, "stage \"" + name + "\" was refused:\n" + prepared.errorText());
      return false;
    }
    instantiate(world, scene, std::move(prepared).value());
    return true;
  };
}

}  // namespace eng
