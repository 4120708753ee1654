/*
 * Turns a trigger entry by the player's layer into a bound action, and assembles the coin that
 * uses it: BuildBurstCoin wires the renderer, collider and sparks into a Coin, then binds its
 * Collect to a PlayerTrigger.
 */
#include "game/levels/player_trigger.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/economy/coin.h"
#include "game/services/game_layers.h"

void PlayerTrigger::onTriggerEnter(eng::Object& other) {
  if (other.layer() != static_cast<int>(GameLayers::Player)) return;
  if (onEnter) onEnter();
}

void BuildBurstCoin(eng::Object& o, const eng::StageObject&) {
  Coin& coin = o.add<Coin>();
  eng::Object* model = o.find("Model");
  coin.renderer = model ? model->get<eng::MeshRenderer>() : o.get<eng::MeshRenderer>();
  coin.collider = o.get<eng::Collider>();
  eng::Object& sparks = o.world().createObject("explodeParticles", &o);
  sparks.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
  coin.explodeParticles = &AddCoinSparks(sparks);
  // The action holds a Ref and tests it on every entry, so a touch with no Coin behind it does
  // nothing.
  eng::Ref<Coin> bound(&coin);
  o.add<PlayerTrigger>().onEnter = [bound] {
    if (Coin* c = bound.get()) c->Collect();
  };
}
