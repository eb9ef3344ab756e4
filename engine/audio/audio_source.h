// Audio clips, sources and the listener: a model of playback state (no sound is produced).
//
// A playing source's time advances in unscaled time at the start of each frame (sound keeps
// playing while the game is paused, as on the device); a clip that does not loop stops when its
// time reaches its length. Every play, one-shot, stop and end of a source is reported to the
// trace as an "audio" event: { "op": "play" | "one_shot" | "stop" | "end", "object", "clip" }.
#pragma once

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/math/math.h"

namespace engine {

class AudioClip : public Asset {
 public:
  using Asset::Asset;
  float length = 1.0f;  // seconds
  // Asset data: "length".
  void Reflect(Reflector& r) { r.f("length", length); }
};

class AudioSource : public Behaviour {
 public:
  float volume() const { return volume_; }
  void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  float pitch() const { return pitch_; }
  void SetPitch(float p) { pitch_ = p; }
  bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool mute() const { return mute_; }
  void SetMute(bool on) { mute_ = on; }
  AudioClip* clip() const { return clip_.get(); }
  void SetClip(AudioClip* c) { clip_.Reset(c); }

  // Starts the clip from the beginning (from where it was paused after Pause).
  // Without a clip nothing plays.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The clip (not one-shots) is playing.
  bool isPlaying() const { return playing_ && !paused_; }
  // Position in the clip, seconds.
  float time() const { return time_; }
  void SetTime(float t) { time_ = t < 0 ? 0 : t; }
  // Plays a clip once over whatever plays, at the source's volume.
  void PlayOneShot(AudioClip* clip);
  int oneShotsPlaying() const { return oneShots_; }

  // Plays a clip once at a world position on a temporary object "One shot audio" that is
  // destroyed when the clip ends. Returns that source (nullptr without a clip).
  static AudioSource* PlayClipAt(AudioClip* clip, Vector3 position, float volume = 1.0f);

  // Advances playback by `dt` unscaled seconds (the audio system; tests may call it).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;
  // Scene data: "clip", "volume", "pitch", "loop", "playOnAwake", "mute".
  void Reflect(Reflector& r) override;

 private:
  void Report(const char* op, const AudioClip* clip) const;
  void Track();
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  Ref<AudioClip> clip_;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int oneShots_ = 0;
  std::vector<float> oneShotLeft_;
  bool destroyWhenDone_ = false;
};

// The listener (on the camera) and the master volume of all sound.
class AudioListener : public Behaviour {
 public:
  // Master volume 0..1; 1 after Runtime::Reset.
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool on);
};

}  // namespace engine
