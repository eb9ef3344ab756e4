// Bullet's heap blocks are kept for reuse: the physics world hands Bullet an allocator that
// keeps freed blocks by size (up to a few kilobytes) and takes new memory in slabs, so that a
// steady step, which frees and makes pair algorithms and grows no array past its size so far,
// asks the system heap for nothing. Only the physics sources include this header.
#pragma once

namespace engine::physics {

// Routes Bullet's allocations through the pool; once per process, before Bullet allocates.
void UseBulletPool();

}  // namespace engine::physics
