#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "tests/support/expect_vector.h"

using namespace engine;

namespace {

using testsupport::ExpectNear;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Screen::SetResolution(1080, 1920);
  }
  void TearDown() override { Runtime::Reset(); }
};

}  // namespace

TEST_F(RenderTest, MaterialInstanceIsMadeOnFirstAccessOnly) {
  Material shared("Ball");
  shared.SetColor({1, 0, 0, 1});
  auto* r1 = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* r2 = GameObject::Create("B")->AddComponent<MeshRenderer>();
  r1->SetSharedMaterial(&shared);
  r2->SetSharedMaterial(&shared);

  Material* own = r1->material();
  ASSERT_NE(own, &shared);
  EXPECT_EQ(own->name(), "Ball (Instance)");
  EXPECT_EQ(own->color(), shared.color());
  EXPECT_EQ(r1->material(), own);        // made once
  EXPECT_EQ(r1->sharedMaterial(), own);  // and used from then on
  own->SetColor({0, 1, 0, 1});
  EXPECT_EQ(shared.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(r2->sharedMaterial(), &shared);

  // Shared changes reach every renderer still on the shared material.
  shared.SetTextureScale("_MainTex", {2, 3});
  EXPECT_EQ(r2->sharedMaterial()->mainTextureScale(), (Vector2{2, 3}));
  EXPECT_EQ(own->mainTextureScale(), (Vector2{1, 1}));
  own->SetTextureOffset("_DetailTex", {0.5f, 0.25f});
  EXPECT_EQ(own->GetTextureOffset("_DetailTex"), (Vector2{0.5f, 0.25f}));
  EXPECT_EQ(own->GetTextureScale("_DetailTex"), (Vector2{1, 1}));

  MeshRenderer* empty = GameObject::Create("C")->AddComponent<MeshRenderer>();
  EXPECT_EQ(empty->material(), nullptr);
}

TEST_F(RenderTest, ScreenToWorldAtDepthTenMatchesHandComputedValue) {
  GameObject* g = GameObject::Create("Cam");
  g->SetTag("MainCamera");
  auto* cam = g->AddComponent<Camera>();
  g->transform().SetPosition({0, 1, -10});
  // fov 60, aspect 1080 / 1920: at depth 10 the half height is 10 tan 30 = 5.7735 and the half
  // width 5.7735 × 0.5625 = 3.2476; the point three quarters across and up the screen lies half
  // way out on each.
  Vector3 w = cam->ScreenToWorldPoint({810, 1440, 10});
  ExpectNear(w, {1.62380f, 1 + 2.88675f, 0});
  ExpectNear(cam->WorldToScreenPoint(w), {810, 1440, 10});
  ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {0, 1, 0});

  // Turned to look along +x: depth runs along +x.
  g->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {10, 1, -10});
  Ray ray = cam->ScreenPointToRay({540, 960, 0});
  ExpectNear(ray.direction, {1, 0, 0});

  EXPECT_EQ(Camera::main(), cam);
  auto* other = GameObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);  // untagged
  cam->set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), other);
}

TEST_F(RenderTest, ParticleLiveCountDropsToZeroAfterStop) {
  auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 0.5f;
  ps->main.startColor = {1, 0.5f, 0, 1};
  ps->main.maxParticles = 8;
  ps->emission.rateOverTime = 20;
  ps->Play();                     // (already playing on awake: Play keeps it going)
  Runtime::Get().Run(15, 0.02f);  // 0.3 s: 6 particles
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 6);
  Particle buf[8];
  ASSERT_EQ(ps->GetParticles(buf, 8), 6);
  EXPECT_EQ(buf[0].startColor, (Color32{255, 128, 0, 255}));
  Runtime::Get().Run(30, 0.02f);
  EXPECT_EQ(ps->particleCount(), 8);  // capped

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isStopped());  // still fading out
  EXPECT_GT(ps->particleCount(), 0);
  Runtime::Get().Run(26, 0.02f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  // A system that does not loop stops by itself after its duration and last particle.
  ps->main.loop = false;
  ps->main.duration = 0.2f;
  ps->Play();
  Runtime::Get().Run(20, 0.02f);
  EXPECT_TRUE(ps->isPlaying());
  Runtime::Get().Run(20, 0.02f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderTest, LightAndSkybox) {
  auto* l = GameObject::Create("Lamp")->AddComponent<Light>();
  l->SetRange(-3);
  EXPECT_FLOAT_EQ(l->range(), 0);
  l->SetIntensity(2.5f);
  l->SetColor({1, 0.9f, 0.8f, 1});
  EXPECT_EQ(l->color(), (Color{1, 0.9f, 0.8f, 1}));
  Material sky("Sky2");
  RenderSettings::SetSkybox(&sky);
  EXPECT_EQ(RenderSettings::skybox(), &sky);
  Runtime::Reset();
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
}
