// Decoding with libpng and libjpeg-turbo, both made for untrusted bytes. The header is read
// first, so that the pixel limit holds before any pixel memory is taken.
#include "engine/render/image_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t declared
// clang-format on

namespace engine {

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string PixelsOverLimit(int64_t w, int64_t h) {
  return "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is over the limit";
}

bool IsPng(std::span<const uint8_t> b) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool IsJpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool DecodePng(std::span<const uint8_t> bytes, Texture2D& out, std::string* error,
               const ImageLimits& limits) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
    return Fail(error, std::string("cannot decode PNG image (") + img.message + ")");
  struct Free {
    png_image* i;
    ~Free() { png_image_free(i); }
  } free{&img};
  if (img.width == 0 || img.height == 0) return Fail(error, "image has no pixels");
  if (static_cast<int64_t>(img.width) * img.height > limits.maxPixels)
    return Fail(error, PixelsOverLimit(img.width, img.height));
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr))
    return Fail(error, std::string("cannot decode PNG image (") + img.message + ")");
  out.Assign(static_cast<int>(img.width), static_cast<int>(img.height), std::move(rgba));
  return true;
}

// libjpeg reports errors through a callback that must not return: it jumps back here.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void JpegExit(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegErrors*>(c->err);
  c->err->format_message(c, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings are about damaged data: a damaged image is refused rather than shown half grey.
void JpegMessage(j_common_ptr c, int level) {
  if (level < 0) JpegExit(c);
}

// Progressive files may hold any number of scans, each a full pass over the image: a file of
// thousands of tiny scans would take minutes.
constexpr int kMaxJpegScans = 256;
void JpegProgress(j_common_ptr c) {
  if (c->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxJpegScans) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(e->jump, 1);
  }
}

// Runs between setjmp and the jumps back: every C++ object it uses lives in the caller, so a
// jump skips no destructor.
bool ReadJpeg(std::span<const uint8_t> bytes, jpeg_decompress_struct& cinfo, JpegErrors& err,
              jpeg_progress_mgr& progress, std::vector<uint8_t>& rgba, std::string* error,
              const ImageLimits& limits) {
  if (setjmp(err.jump)) {
    return Fail(error, std::string("cannot decode JPEG image (") + err.message + ")");
  }
  jpeg_create_decompress(&cinfo);  // clears everything but the error manager
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0) return Fail(error, "image has no pixels");
  const int64_t pixels = static_cast<int64_t>(cinfo.image_width) * cinfo.image_height;
  if (pixels > limits.maxPixels) {
    return Fail(error, PixelsOverLimit(cinfo.image_width, cinfo.image_height));
  }
  // Working memory within a bound of the image size (a progressive file keeps every
  // coefficient of the image).
  cinfo.mem->max_memory_to_use = static_cast<long>(pixels * 16 + (int64_t{16} << 20));
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
  rgba.assign(stride * cinfo.output_height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgba.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, Texture2D& out, std::string* error,
                const ImageLimits& limits) {
  jpeg_decompress_struct cinfo{};
  JpegErrors err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  err.mgr.emit_message = JpegMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegProgress;
  std::vector<uint8_t> rgba;
  bool ok = ReadJpeg(bytes, cinfo, err, progress, rgba, error, limits);
  int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return false;
  out.Assign(w, h, std::move(rgba));
  return true;
}

}  // namespace

bool DecodeImage(std::span<const uint8_t> bytes, Texture2D& out, std::string* error,
                 const ImageLimits& limits) {
  if (bytes.empty()) return Fail(error, "empty image data");
  if (bytes.size() > limits.maxBytes) {
    return Fail(error,
                "image data of " + std::to_string(bytes.size()) + " bytes is over the limit");
  }
  if (IsPng(bytes)) return DecodePng(bytes, out, error, limits);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, out, error, limits);
  return Fail(error, "not a PNG or JPEG image");
}

}  // namespace engine
