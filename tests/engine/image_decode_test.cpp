#include "engine/render/image_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/image_files.h"

using engine::DecodeImage;
using engine::ImageLimits;
using engine::Texture2D;

namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(ImageDecode, PngAndJpegDecodeToRgbaTopRowFirst) {
  const std::vector<uint8_t> px = {255, 0, 0,   255, 0,  255, 0,  128,  // red, half green
                                   0,   0, 255, 0,   10, 20,  30, 40};  // clear blue, dark
  Texture2D png;
  std::string error;
  ASSERT_TRUE(DecodeImage(Bytes(imagetest::EncodePng(2, 2, px)), png, &error)) << error;
  EXPECT_EQ(png.width(), 2);
  EXPECT_EQ(png.height(), 2);
  EXPECT_EQ(png.pixels(), px);

  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    Texture2D jpg;
    ASSERT_TRUE(DecodeImage(Bytes(imagetest::EncodeJpeg(33, 17, progressive)), jpg, &error))
        << error;
    ASSERT_EQ(jpg.width(), 33);
    ASSERT_EQ(jpg.height(), 17);
    ASSERT_EQ(jpg.pixels().size(), 33u * 17u * 4u);
    // Red rises to the right, green downwards; JPEG is lossy, alpha is opaque.
    auto at = [&](int x, int y, int c) { return jpg.pixels()[(y * 33 + x) * 4 + c]; };
    EXPECT_LT(at(0, 8, 0), 40);
    EXPECT_GT(at(32, 8, 0), 215);
    EXPECT_LT(at(16, 0, 1), 40);
    EXPECT_GT(at(16, 16, 1), 215);
    EXPECT_EQ(at(5, 5, 3), 255);
  }
}

// Every refusal is an error with a reason and leaves the texture as it was.
TEST(ImageDecode, BadOrOversizedImagesAreRefused) {
  const std::string png = imagetest::EncodePng(4, 4, std::vector<uint8_t>(64, 200));
  const std::string jpg = imagetest::EncodeJpeg(64, 64, true);
  std::string pngBadCrc = png;
  pngBadCrc[20] ^= 0x01;  // inside the header chunk
  std::string jpgNoEnd = jpg.substr(0, jpg.size() / 2);
  struct Case {
    const char* what;
    std::string bytes;
    ImageLimits limits;
    const char* message;
  } cases[] = {
      {"empty", "", {}, "empty"},
      {"text", "hello, not an image", {}, "not a PNG or JPEG"},
      {"png over the byte limit", png, {16, 1 << 20}, "bytes is over the limit"},
      {"png over the pixel limit", png, {1 << 20, 15}, "4 x 4 pixels is over the limit"},
      {"jpeg over the pixel limit", jpg, {1 << 20, 64 * 64 - 1}, "64 x 64 pixels"},
      {"png with a broken checksum", pngBadCrc, {}, "PNG"},
      {"png cut short", png.substr(0, png.size() - 20), {}, "PNG"},
      {"jpeg cut short", jpgNoEnd, {}, "JPEG"},
      {"jpeg header only", jpg.substr(0, 4), {}, "JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Texture2D t(1, 1);
    std::string error;
    EXPECT_FALSE(DecodeImage(Bytes(c.bytes), t, &error, c.limits));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(t.width(), 1);
  }
}

// Files on which the earlier decoder read outside its Huffman tables (found by the fuzz target):
// refused with a reason, like any damaged image.
TEST(ImageDecode, FilesThatBrokeTheEarlierDecoderAreRefused) {
  for (const char* name : {"old-decoder-huffman-overrun.jpg", "old-decoder-huffman-assert.jpg"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(BALLGAME_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "fixture missing";
    Texture2D t(1, 1);
    std::string error;
    EXPECT_FALSE(DecodeImage(Bytes(bytes), t, &error));
    EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
  }
}

// Damage anywhere in a file is refused or decoded, never a crash or an out-of-bounds access
// (the sanitizer build checks); the fuzz target goes further.
TEST(ImageDecode, DamagedBytesNeverCrash) {
  for (const std::string& good :
       {imagetest::EncodeJpeg(24, 16, false, 75), imagetest::EncodeJpeg(24, 16, true, 75),
        imagetest::EncodePng(5, 3, std::vector<uint8_t>(60, 77))}) {
    for (size_t i = 0; i < good.size(); ++i) {
      for (uint8_t mask : {0xFF, 0x01, 0x80}) {
        std::string b = good;
        b[i] = static_cast<char>(b[i] ^ mask);
        Texture2D t;
        std::string error;
        if (!DecodeImage(Bytes(b), t, &error)) {
          EXPECT_FALSE(error.empty());
        } else {
          EXPECT_EQ(t.pixels().size(), static_cast<size_t>(t.width()) * t.height() * 4);
        }
      }
    }
  }
}

}  // namespace
