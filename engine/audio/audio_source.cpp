/*
 * Models playback by counting time. Starting a clip or one-shot puts its source on a shared active
 * list; before each frame the system advances the listed sources by unscaled time, then drops
 * those that are gone or have nothing playing. The main clip has one clock, while each one-shot
 * has its own countdown. While the listener is paused, no source advances.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

struct AudioState {
  std::vector<Ref<AudioSource>> active;  // sources with something playing
  float masterVolume = 1.0f;
  bool paused = false;
};

AudioState& S() {
  // Never deleted, so it stays valid for code that runs during static destruction.
  static auto* s = new AudioState();
  return *s;
}

class AudioSystem final : public EngineSystem {
 public:
  void BeforeFrame() override {
    if (S().paused) return;
    float dt = Runtime::Get().time().unscaledDeltaTime;
    auto& v = S().active;
    // Loops over a copy, because anything an Advance sets off may track another source and
    // reallocate the list.
    auto snapshot = v;
    for (auto& r : snapshot)
      if (AudioSource* a = r.get()) a->Advance(dt);
    std::erase_if(v, [](const Ref<AudioSource>& r) {
      AudioSource* a = r.get();
      return !a || (!a->isPlaying() && a->oneShotsPlaying() == 0);
    });
  }
  void OnReset() override {
    S().active.clear();
    S().masterVolume = 1.0f;
    S().paused = false;
  }
};
AudioSystem g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;

}  // namespace

void AudioSource::Report(const char* op, const AudioClip* clip) const {
  if (!Trace::Active()) return;
  Trace::Emit(
      "audio",
      {{"op", op}, {"object", gameObject().name()}, {"clip", clip ? clip->name() : std::string()}});
}

void AudioSource::Track() {
  auto& v = S().active;
  for (auto& r : v)
    if (r.get() == this) return;
  v.emplace_back(this);
}

void AudioSource::Play() {
  AudioClip* c = clip_.get();
  if (!c) return;
  // After a pause this resumes at the kept time; otherwise the clip starts from 0, even if it was
  // already playing.
  if (paused_) {
    paused_ = false;
  } else {
    time_ = 0;
  }
  playing_ = true;
  Track();
  Report("play", c);
}

void AudioSource::Stop() {
  // Taken before the fields are cleared, so stopping a silent source reports nothing.
  bool was = playing_ || oneShots_ > 0;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_ = 0;
  oneShotLeft_.clear();
  if (was) Report("stop", clip_.get());
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Tracked again in case the source left the list while paused; Track ignores one already there.
  Track();
}

void AudioSource::PlayOneShot(AudioClip* clip) {
  if (!clip) {
    Log::Warning(Describe(this) + ": PlayOneShot was given no clip");
    return;
  }
  // One-shots overlap freely, and neither Play nor a new one-shot cuts off those already running.
  oneShotLeft_.push_back(clip->length);
  oneShots_ = static_cast<int>(oneShotLeft_.size());
  Track();
  Report("one_shot", clip);
}

AudioSource* AudioSource::PlayClipAt(AudioClip* clip, Vector3 position, float volume) {
  if (!clip) {
    Log::Error("AudioSource.PlayClipAt: no clip to play");
    return nullptr;
  }
  GameObject* g = GameObject::Create("One shot audio");
  g->transform().SetPosition(position);
  auto* a = g->AddComponent<AudioSource>();
  a->SetClip(clip);
  a->SetVolume(volume);
  // Advance destroys the whole object once the clip ends, so callers should not keep the returned
  // pointer beyond that.
  a->destroyWhenDone_ = true;
  a->Play();
  return a;
}

void AudioSource::Advance(float dt) {
  if (dt <= 0 || paused_) return;
  if (!oneShotLeft_.empty()) {
    for (float& left : oneShotLeft_) left -= dt;
    // With 1.0 and 0.3 seconds left, a step of 0.5 leaves a single one-shot with 0.5.
    std::erase_if(oneShotLeft_, [](float left) { return left <= 0; });
    oneShots_ = static_cast<int>(oneShotLeft_.size());
  }
  if (playing_ && !paused_) {
    AudioClip* c = clip_.get();
    float len = c ? c->length : 0;
    time_ += dt * pitch_;
    if (time_ >= len) {
      if (loop_ && len > 0) {
        // Carries the overshoot into the next round: at 1.9 of a 2 second clip, a step of 0.3 at
        // pitch 1 lands on 0.2. The length check above keeps fmod from dividing by zero.
        time_ = std::fmod(time_, len);
      } else {
        playing_ = false;
        time_ = 0;
        Report("end", c);
      }
    }
  }
  if (destroyWhenDone_ && !playing_ && oneShots_ == 0) Destroy(&gameObject());
}

void AudioSource::OnEnable() {
  // Runs at every enable, not just the first, and starts from the beginning because OnDisable has
  // stopped the source.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  if (playing_ || oneShots_ > 0) Stop();
}

void AudioSource::Reflect(Reflector& r) {
  r.f("clip", clip_);
  r.f("volume", volume_);
  r.f("pitch", pitch_);
  r.f("loop", loop_);
  r.f("playOnAwake", playOnAwake_);
  r.f("mute", mute_);
}

float AudioListener::volume() { return S().masterVolume; }
void AudioListener::SetVolume(float v) { S().masterVolume = math::Clamp01(v); }
bool AudioListener::pause() { return S().paused; }
void AudioListener::SetPause(bool on) { S().paused = on; }

REGISTER_COMPONENT(AudioSource);
REGISTER_COMPONENT(AudioListener);

}  // namespace engine
