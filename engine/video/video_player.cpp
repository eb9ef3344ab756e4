/*
 * Keeps a playback clock for local MP4 files and moves it on once per frame. Play prepares the
 * player when needed, which reads the file's box headers for a length, and then enters it in one
 * shared list. A system registered at start-up walks that list before each frame, drops entries
 * whose player is gone and advances those that are playing. A failure leaves the player unprepared
 * and is reported by a warning and an event.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// The vector is never freed, so it stays usable while other static objects are destroyed at exit.
std::vector<Ref<VideoPlayer>>& Active() {
  static auto* v = new std::vector<Ref<VideoPlayer>>();
  return *v;
}

class VideoSystem final : public EngineSystem {
 public:
  void BeforeFrame() override {
    double dt = Runtime::Get().time().unscaledDeltaTime;
    auto& v = Active();
    std::erase_if(v, [](const Ref<VideoPlayer>& r) { return !r; });
    // The walk uses a copy, so a change to the list during Advance cannot invalidate the loop.
    auto snapshot = v;
    for (auto& r : snapshot)
      if (VideoPlayer* p = r.get(); p && p->isPlaying()) p->Advance(dt);
  }
  void OnReset() override { Active().clear(); }
};
VideoSystem g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;

// `n` is at most 8, or the first bytes are shifted out; 00 00 01 02 gives 258.
uint64_t BigEndian(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// One box header at `pos`: size and type; false when it does not fit in [pos, end).
bool ReadBox(std::ifstream& f, uint64_t pos, uint64_t end, uint64_t* size, uint64_t* header,
             char type[5]) {
  if (end < pos || end - pos < 8) return false;
  unsigned char h[16];
  // A short read leaves the stream in a failed state in which further reads do nothing, so it is
  // cleared first.
  f.clear();
  f.seekg(static_cast<std::streamoff>(pos));
  if (!f.read(reinterpret_cast<char*>(h), 8)) return false;
  uint64_t s = BigEndian(h, 4);
  std::copy(h + 4, h + 8, type);
  type[4] = 0;
  *header = 8;
  // Size 1 means that the real size is in the next 8 bytes, which makes the header 16 bytes long.
  if (s == 1) {
    if (end - pos < 16 || !f.read(reinterpret_cast<char*>(h + 8), 8)) return false;
    s = BigEndian(h + 8, 8);
    *header = 16;
  } else if (s == 0) {
    s = end - pos;  // runs to the end
  }
  // A size no smaller than the header makes each walk move forward, and comparing with end - pos
  // avoids an overflow in pos + s.
  if (s < *header || s > end - pos) return false;
  *size = s;
  return true;
}

}  // namespace

namespace Mp4 {

bool Probe(const std::string& path, double* seconds) {
  *seconds = 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (ec) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  uint64_t size, header;
  char type[5];
  if (!ReadBox(f, 0, fileSize, &size, &header, type) || std::string(type) != "ftyp") return false;
  // Find moov/mvhd among the top-level boxes (bounded walk).
  uint64_t pos = 0;
  for (int guard = 0; guard < 4096 && ReadBox(f, pos, fileSize, &size, &header, type); ++guard) {
    if (std::string(type) == "moov") {
      uint64_t inner = pos + header, end = pos + size;
      uint64_t isz, ih;
      char it[5];
      for (int g2 = 0; g2 < 4096 && ReadBox(f, inner, end, &isz, &ih, it); ++g2) {
        if (std::string(it) == "mvhd") {
          unsigned char b[32];
          uint64_t body = inner + ih;
          f.clear();
          f.seekg(static_cast<std::streamoff>(body));
          if (isz - ih >= 20 && f.read(reinterpret_cast<char*>(b), 1)) {
            int version = b[0];
            // Version 1 has 8-byte times and duration: 4 + 8 + 8 puts the scale at 20 and the
            // duration at 24, 32 bytes in all. Otherwise 4 + 4 + 4 puts them at 12 and 16, 20
            // bytes in all. Scale 600 and duration 1500 give 2.5 seconds.
            size_t need = version == 1 ? 32 : 20;
            f.seekg(static_cast<std::streamoff>(body));
            if (isz - ih >= need && f.read(reinterpret_cast<char*>(b), static_cast<long>(need))) {
              uint64_t scale = version == 1 ? BigEndian(b + 20, 4) : BigEndian(b + 12, 4);
              uint64_t dur = version == 1 ? BigEndian(b + 24, 8) : BigEndian(b + 16, 4);
              if (scale > 0) *seconds = static_cast<double>(dur) / static_cast<double>(scale);
            }
          }
          return true;
        }
        inner += isz;
      }
      return true;
    }
    pos += size;
  }
  return true;
}

}  // namespace Mp4

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(const std::string& url) {
  if (url == url_) return;
  url_ = url;
  prepared_ = false;
  playing_ = false;
  time_ = 0;
  length_ = 0;
}

void VideoPlayer::Fail(const std::string& why) {
  prepared_ = false;
  playing_ = false;
  Log::Warning(Describe(this) + ": cannot play '" + url_ + "': " + why);
  errorReceived.CallLater(this, why);
}

void VideoPlayer::Prepare() {
  if (prepared_) return;
  std::string path = url_;
  if (path.rfind("file://", 0) == 0) path = path.substr(7);
  if (path.empty()) return Fail("no url");
  if (path.find("://") != std::string::npos) return Fail("only local files are played");
  double seconds = 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Fail("no such file");
  if (!Mp4::Probe(path, &seconds)) return Fail("not an MP4 file");
  prepared_ = true;
  length_ = seconds;
  time_ = 0;
  prepareCompleted.CallLater(this);
}

void VideoPlayer::Play() {
  if (!prepared_) Prepare();
  // Prepare returns nothing, so the flag tells whether it failed; a later Play tries again.
  if (!prepared_) return;
  if (length_ > 0 && time_ >= length_) time_ = 0;  // played to the end: from the start again
  playing_ = true;
  // A second entry would advance the player twice per frame; paused and stopped players keep
  // theirs.
  for (auto& r : Active())
    if (r.get() == this) return;
  Active().emplace_back(this);
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  time_ = 0;
}

Texture2D* VideoPlayer::texture() {
  if (Texture2D* t = target_.get()) return t;
  if (!own_) own_ = std::make_unique<Texture2D>();
  return own_.get();
}

void VideoPlayer::Advance(double dt) {
  if (!playing_ || dt <= 0) return;
  time_ += dt;
  if (length_ > 0 && time_ >= length_) {
    if (isLooping_) {
      // With length 10, a time of 25.5 becomes 5.5; however many loops one step spans, the event
      // is raised once.
      time_ = std::fmod(time_, length_);
    } else {
      // Resting exactly at the length lets Play see that the end was reached and start again from
      // 0.
      time_ = length_;
      playing_ = false;
    }
    loopPointReached.CallLater(this);
  }
}

void VideoPlayer::OnEnable() {
  if (playOnAwake_ && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Reflect(Reflector& r) {
  r.f("url", url_);
  r.f("isLooping", isLooping_);
  r.f("playOnAwake", playOnAwake_);
  r.f("targetTexture", target_);
  r.f("prepareCompleted", prepareCompleted);
  r.f("loopPointReached", loopPointReached);
  r.f("errorReceived", errorReceived);
}

REGISTER_COMPONENT(VideoPlayer);

}  // namespace engine
