// Video player: a model of playing a local MP4 file into a texture (no frames are decoded).
//
// Prepare() checks the file named by `url` (a path, or "file://" + path): it is prepared only
// when the file exists and starts with an MP4 'ftyp' box; the length comes from the file's
// movie header when it has one (else the video plays until stopped). Other URLs (http, ...) are
// not played: a warning line and errorReceived. Playback time advances in unscaled time at the
// start of each frame; at the end loopPointReached is raised, and a video that does not loop
// stops there.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_event.h"

namespace engine {

class VideoPlayer : public Behaviour {
 public:
  UIEvent<> prepareCompleted;
  UIEvent<> loopPointReached;
  UIEvent<std::string> errorReceived;

  ~VideoPlayer() override;

  const std::string& url() const { return url_; }
  // A new url unprepares the player and stops it.
  void SetUrl(const std::string& url);
  bool isLooping() const { return isLooping_; }
  void SetIsLooping(bool on) { isLooping_ = on; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  void Prepare();
  bool isPrepared() const { return prepared_; }
  // Prepares first when needed; plays only a prepared video.
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }
  // Seconds; 0 when the file does not say.
  double length() const { return length_; }

  // Where the frames go: the target texture when set, else the player's own texture.
  Texture2D* targetTexture() const { return target_.get(); }
  void SetTargetTexture(Texture2D* t) { target_.Reset(t); }
  Texture2D* texture();

  // Advances playback (the video system; tests may call it).
  void Advance(double dt);

  void OnEnable() override;
  void OnDisable() override;
  // Scene data: "url", "isLooping", "playOnAwake", "targetTexture", "prepareCompleted",
  // "loopPointReached", "errorReceived".
  void Reflect(Reflector& r) override;

 private:
  void Fail(const std::string& why);
  std::string url_;
  bool isLooping_ = false;
  bool playOnAwake_ = true;
  bool prepared_ = false;
  bool playing_ = false;
  double time_ = 0;
  double length_ = 0;
  Ref<Texture2D> target_;
  std::unique_ptr<Texture2D> own_;
};

namespace Mp4 {
// Reads a file's top-level boxes: true when it starts with 'ftyp'; `seconds` gets the movie
// header's duration (0 when there is none). Bounded reads only; never throws.
bool Probe(const std::string& path, double* seconds);
}  // namespace Mp4

}  // namespace engine
