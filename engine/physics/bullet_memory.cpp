#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace engine::physics {

namespace {

// Blocks of 32 bytes to 4 KB in powers of two, each behind a header that names its class.
constexpr size_t kHeader = 16;  // keeps the 16-byte alignment operator new gives
constexpr int kClasses = 8;     // 32, 64, ..., 4096
constexpr size_t kSmallest = 32;
constexpr size_t kSlab = 64 * 1024;
constexpr uint32_t kLarge = 0xffffffffu;  // a block of its own, straight from the heap

struct Pool {
  std::mutex lock;
  void* free[kClasses] = {};  // each free block starts with the next one

  static int ClassOf(size_t bytes) {
    size_t size = kSmallest;
    for (int c = 0; c < kClasses; ++c, size *= 2)
      if (bytes <= size) return c;
    return -1;
  }
  static size_t BlockSize(int c) { return (kSmallest << c) + kHeader; }

  void Refill(int c) {
    size_t block = BlockSize(c);
    size_t count = kSlab / block;
    if (count < 4) count = 4;
    auto* slab = static_cast<unsigned char*>(::operator new(block * count));
    for (size_t i = 0; i < count; ++i) {
      void* b = slab + i * block;
      *static_cast<void**>(b) = free[c];
      free[c] = b;
    }
  }

  void* Take(size_t bytes) {
    int c = ClassOf(bytes);
    unsigned char* b;
    if (c < 0) {
      b = static_cast<unsigned char*>(::operator new(bytes + kHeader));
      *reinterpret_cast<uint32_t*>(b) = kLarge;
    } else {
      std::lock_guard<std::mutex> hold(lock);
      if (!free[c]) Refill(c);
      b = static_cast<unsigned char*>(free[c]);
      free[c] = *static_cast<void**>(free[c]);
      *reinterpret_cast<uint32_t*>(b) = static_cast<uint32_t>(c);
    }
    return b + kHeader;
  }

  void Give(void* p) {
    if (!p) return;
    unsigned char* b = static_cast<unsigned char*>(p) - kHeader;
    uint32_t c = *reinterpret_cast<uint32_t*>(b);
    if (c == kLarge) {
      ::operator delete(b);
      return;
    }
    std::lock_guard<std::mutex> hold(lock);
    *reinterpret_cast<void**>(b) = free[c];
    free[c] = b;
  }
};

Pool& ThePool() {
  static Pool* pool = new Pool();  // never freed: Bullet may free blocks at exit
  return *pool;
}

void* Allocate(size_t bytes) { return ThePool().Take(bytes); }
void Release(void* p) { ThePool().Give(p); }

}  // namespace

void UseBulletPool() {
  static bool once = [] {
    btAlignedAllocSetCustom(&Allocate, &Release);
    return true;
  }();
  (void)once;
}

}  // namespace engine::physics
