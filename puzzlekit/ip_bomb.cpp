/*
 * The `exploded` flag ties the bomb together: the first collision sets it, a save copies it, and a
 * restore copies it back and chooses the material from it. A bomb that burst after the last save
 * is therefore whole again after a restore, while one that had burst before it stays burnt. The
 * blast itself is worked out at the moment of contact from the kit balls in range.
 */
#include "puzzlekit/ip_bomb.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "puzzlekit/kit.h"

REGISTER_COMPONENT(IPBomb);

void IPBomb::Reflect(engine::Reflector& r) {
  r.f("explosion", explosion);
  r.f("cleanMaterial", cleanMaterial);
  r.f("burntMaterial", burntMaterial);
  r.f("force", force);
  r.f("upwardForce", upwardForce);
  r.f("radius", radius);
}

void IPBomb::Start() {
  IPGameObject::Start();
  SaveCheckpointState();
}

void IPBomb::ShowMaterial(engine::Material* m) {
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetMaterial(m);
}

void IPBomb::OnCollisionEnter(const engine::Collision& c) {
  // `exploded` allows one burst; only a restore to an unburst state arms the bomb again.
  if (kit::Locked("IPBomb") || !enabled() || exploded) return;
  if (engine::ParticleSystem* burst = explosion.get()) burst->Play();
  kit::Play(GetComponent<engine::AudioSource>());
  if (kit::IsKitBall(c.gameObject)) {
    // The blast spreads from the bomb's own position, not from the point of contact.
    engine::Vector3 center = transform().position();
    for (engine::Collider* near : engine::Physics::OverlapSphere(center, radius)) {
      if (!kit::IsKitBall(near)) continue;
      if (auto* body = near->gameObject().GetComponent<engine::Rigidbody>())
        body->AddExplosionForce(force, center, radius, upwardForce, engine::ForceMode::Impulse);
    }
  }
  ShowMaterial(burntMaterial.get());
  exploded = true;
}

void IPBomb::SaveCheckpointState() {
  IPGameObject::SaveCheckpointState();
  savedExploded = exploded;
}

void IPBomb::RestoreCheckpointState() {
  IPGameObject::RestoreCheckpointState();
  exploded = savedExploded;
  ShowMaterial(exploded ? burntMaterial.get() : cleanMaterial.get());
}
