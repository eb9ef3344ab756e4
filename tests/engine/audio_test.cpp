/*
 * Plays short clips through sources on a manually stepped runtime and checks playing state,
 * position and the reported audio events. The fixture resets the runtime around each test and
 * installs a trace sink that turns "audio" events into "op object clip" strings. Tests get a
 * silent source from the fixture or build their own, start it, advance frames and then read its
 * state. Listener volume and mixer parameters are checked directly, without frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/scene/assets.h"

using namespace engine;

namespace {

// Five of these frames make up the fixture clip's 0.5 s, so four frames stop short of its end and
// six run past it.
constexpr float kFrame = 0.1f;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    clip.length = 0.5f;
    Trace::SetSink([this](const std::string& ev, const nlohmann::json& f) {
      if (ev == "audio")
        events.push_back(f["op"].get<std::string>() + " " + f["object"].get<std::string>() + " " +
                         f["clip"].get<std::string>());
    });
  }
  void TearDown() override {
    // The sink captures the fixture by pointer, so it has to be removed before the fixture is
    // destroyed.
    Trace::SetSink({});
    Runtime::Reset();
  }
  AudioSource* Source(const char* name, bool loop = false) {
    auto* a = GameObject::Create(name)->AddComponent<AudioSource>();
    a->SetPlayOnAwake(false);
    a->SetClip(&clip);
    a->SetLoop(loop);
    return a;
  }
  AudioClip clip{"BUTTON"};
  std::vector<std::string> events;
};

}  // namespace

TEST_F(AudioTest, ClipStopsAfterItsLengthUnlessItLoops) {
  AudioSource* once = Source("Once");
  AudioSource* loop = Source("Loop", true);
  once->Play();
  loop->Play();
  EXPECT_TRUE(once->isPlaying());
  Runtime::Get().Run(4, kFrame);  // 0.4 s
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.4f, 1e-4f);
  Runtime::Get().Run(2, kFrame);  // past 0.5 s
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  // Six frames make 0.6 s; the 0.5 s clip wrapped once, leaving 0.1 s.
  EXPECT_NEAR(loop->time(), 0.1f, 1e-4f);
  // Sound plays on while the game is paused.
  Time::SetTimeScale(0);
  Runtime::Get().Run(2, kFrame);
  EXPECT_NEAR(loop->time(), 0.3f, 1e-4f);
  loop->Stop();
  once->Stop();  // not playing: nothing reported
  EXPECT_EQ(events, (std::vector<std::string>{"play Once BUTTON", "play Loop BUTTON",
                                              "end Once BUTTON", "stop Loop BUTTON"}));
}

TEST_F(AudioTest, PauseOneShotAndPlayAtPoint) {
  AudioSource* a = Source("Music", true);
  a->Play();
  Runtime::Get().Run(2, kFrame);
  a->Pause();
  Runtime::Get().Run(3, kFrame);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_NEAR(a->time(), 0.2f, 1e-4f);
  a->UnPause();
  Runtime::Get().Tick(kFrame);
  EXPECT_NEAR(a->time(), 0.3f, 1e-4f);

  AudioSource* fx = Source("Fx");
  fx->PlayOneShot(&clip);
  // One-shots are counted apart from the source's own clip, so isPlaying() stays false.
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->oneShotsPlaying(), 1);
  Runtime::Get().Run(6, kFrame);
  EXPECT_EQ(fx->oneShotsPlaying(), 0);

  // A clip played at a point lives on its own object until the clip ends.
  auto own = std::make_unique<AudioClip>("Tick");
  own->length = 0.5f;
  Assets::Add(std::move(own));
  AudioSource* p = AudioSource::PlayClipAt(Assets::Load<AudioClip>("Tick"), {1, 2, 3});
  ASSERT_NE(p, nullptr);
  GameObject* g = &p->gameObject();
  EXPECT_EQ(g->name(), "One shot audio");
  EXPECT_EQ(g->transform().position(), (Vector3{1, 2, 3}));
  // The raw pointer cannot tell whether the object was destroyed; the weak reference reads empty
  // once it is.
  Ref<GameObject> ref(g);
  Runtime::Get().Run(7, kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(AudioSource::PlayClipAt(nullptr, {}), nullptr);
}

TEST_F(AudioTest, PlayOnAwakeAndDisable) {
  auto* g = GameObject::Create("Bg");
  // Deactivated before the component is added, so that waking waits until the clip and loop flag
  // are set.
  g->SetActive(false);
  auto* a = g->AddComponent<AudioSource>();
  a->SetClip(&clip);
  a->SetLoop(true);
  g->SetActive(true);
  EXPECT_TRUE(a->isPlaying());
  g->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeAndMixerParameters) {
  AudioListener::SetVolume(0);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
  // Volume is clamped to 1, and a runtime reset restores 1.
  AudioListener::SetVolume(3);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  AudioListener::SetVolume(0.25f);
  Runtime::Reset();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);

  AudioMixer mixer("SFX");
  mixer.ExposeParameter("SFXvol", 0);
  EXPECT_TRUE(mixer.SetFloat("SFXvol", -80));
  float v = 1;
  EXPECT_TRUE(mixer.GetFloat("SFXvol", v));
  EXPECT_FLOAT_EQ(v, -80);
  // An unexposed name gives false, and the failed read leaves v at -80.
  EXPECT_FALSE(mixer.SetFloat("BGMvol", 0));
  EXPECT_FALSE(mixer.GetFloat("BGMvol", v));
  EXPECT_FLOAT_EQ(v, -80);
}
