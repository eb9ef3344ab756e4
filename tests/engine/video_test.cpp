/*
 * Builds tiny MP4 files byte by byte in a temporary folder and gives them to a VideoPlayer to
 * check preparing, playing, looping and stopping. Box and Be32 assemble the bytes, MakeMp4 joins
 * them into a file of a chosen length, and Write puts it on disk for SetUrl. Playback moves on
 * through Runtime's Run, so elapsed time is counted in frames.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/video/video_player.h"
#include "tests/support/capture.h"

using namespace engine;

namespace {

// The size field counts its own 4 bytes and the 4-character type as well as the body, high byte
// first: an empty "free" box stores 8.
std::string Box(const std::string& type, const std::string& body) {
  uint32_t n = static_cast<uint32_t>(8 + body.size());
  std::string s;
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return s + type + body;
}

std::string Be32(uint32_t v) {
  std::string s;
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return s;
}

// A minimal MP4: ftyp, then moov with a version 0 movie header (timescale, duration).
std::string MakeMp4(uint32_t timescale, uint32_t duration) {
  // The length in seconds is duration / timescale: 2500 over 1000 gives 2.5. The field order
  // matters, since each value is found by its offset.
  std::string mvhd = std::string(4, '\0') + Be32(0) + Be32(0) + Be32(timescale) + Be32(duration) +
                     std::string(80, '\0');
  return Box("ftyp", "isom" + Be32(512) + "isomiso2mp41") + Box("free", "") +
         Box("moov", Box("mvhd", mvhd));
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    dir = std::filesystem::temp_directory_path() / ("video_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Runtime::Reset();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    auto p = dir / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  VideoPlayer* Player() {
    auto* v = GameObject::Create("Board")->AddComponent<VideoPlayer>();
    v->SetPlayOnAwake(false);
    return v;
  }
  std::filesystem::path dir;
  testsupport::LoggedLines warnings{engine::LogLevel::Warning};
};

}  // namespace

TEST_F(VideoTest, PreparedOnlyForAnExistingMp4) {
  // The cut file keeps 40 bytes: ftyp takes 28, free 8, and only 4 of moov remain, so it prepares
  // with length 0.
  struct Case {
    const char* what;
    std::string url;
    bool prepared;
    double length;
  } cases[] = {
      {"mp4", Write("ad.mp4", MakeMp4(1000, 2500)), true, 2.5},
      {"file url", "file://" + Write("ad2.mp4", MakeMp4(600, 600)), true, 1.0},
      {"no movie header", Write("bare.mp4", Box("ftyp", "isom")), true, 0},
      {"missing", (dir / "none.mp4").string(), false, 0},
      {"a jpeg", Write("ad.jpg", "\xff\xd8\xff\xe0 not a video"), false, 0},
      {"box larger than file", Write("cut.mp4", MakeMp4(1000, 2500).substr(0, 40)), true, 0},
      {"empty", Write("empty.mp4", ""), false, 0},
      {"web", "http://example.invalid/ad.mp4", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VideoPlayer* v = Player();
    int ready = 0;
    v->prepareCompleted.AddListener([&] { ++ready; });
    v->SetUrl(c.url);
    v->Prepare();
    EXPECT_EQ(v->isPrepared(), c.prepared);
    EXPECT_EQ(ready, c.prepared ? 1 : 0);
    EXPECT_NEAR(v->length(), c.length, 1e-9);
  }
  EXPECT_EQ(warnings.size(), 4u);  // one line per file that cannot be played
}

TEST_F(VideoTest, PlaysToTheEndAndRaisesFinished) {
  VideoPlayer* v = Player();
  v->SetUrl(Write("ad.mp4", MakeMp4(1000, 1000)));
  int finished = 0;
  v->loopPointReached.AddListener([&] { ++finished; });
  Texture2D target(4, 4);
  EXPECT_NE(v->texture(), nullptr);
  v->SetTargetTexture(&target);
  EXPECT_EQ(v->texture(), &target);
  v->Play();  // prepares first
  EXPECT_TRUE(v->isPlaying());
  Runtime::Get().Run(30, 1.0f / 60);
  EXPECT_TRUE(v->isPlaying());
  // 30 + 31 frames at 1/60 s make about 1.017 s, just past the 1 s clip.
  Runtime::Get().Run(31, 1.0f / 60);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(finished, 1);

  v->SetIsLooping(true);
  v->Play();
  // 150 frames are 2.5 s, so the clip ends twice more and the count goes from 1 to 3.
  Runtime::Get().Run(150, 1.0f / 60);
  EXPECT_TRUE(v->isPlaying());
  EXPECT_EQ(finished, 3);
  v->Stop();
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(v->time(), 0);

  // A new url must be prepared again.
  v->SetUrl(Write("other.txt", "hello"));
  EXPECT_FALSE(v->isPrepared());
  v->Play();
  EXPECT_FALSE(v->isPlaying());
}
