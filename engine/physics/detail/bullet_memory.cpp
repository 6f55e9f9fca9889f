#include "engine/physics/detail/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine::physics_detail {
namespace {

// Every block starts with a header that says where it goes back to. The magic tells our blocks
// from those Bullet took from malloc before the free lists were installed.
struct alignas(16) Header {
  std::uint64_t magic;
  std::uint64_t sizeClass;  // kLarge: from malloc, back to free
};
constexpr std::uint64_t kMagic = 0x706c616e6b72756eULL;
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes are recycled
constexpr std::uint64_t kLarge = ~0ULL;

struct FreeBlock {
  FreeBlock* next;
};

// Per thread, so no lock is needed; a block freed on another thread joins that thread's list.
thread_local std::array<FreeBlock*, kClasses> freeLists{};

void* Allocate(std::size_t size) {
  const std::size_t sizeClass = (size + kGranule - 1) / kGranule;
  Header* h = nullptr;
  if (sizeClass < kClasses && freeLists[sizeClass]) {
    FreeBlock* block = freeLists[sizeClass];
    freeLists[sizeClass] = block->next;
    h = reinterpret_cast<Header*>(block);
  } else {
    const std::size_t bytes = sizeof(Header) + (sizeClass < kClasses ? sizeClass * kGranule : size);
    h = static_cast<Header*>(std::malloc(bytes));
    if (!h) return nullptr;
  }
  h->magic = kMagic;
  h->sizeClass = sizeClass < kClasses ? sizeClass : kLarge;
  return h + 1;
}

void Free(void* ptr) {
  if (!ptr) return;
  Header* h = static_cast<Header*>(ptr) - 1;
  if (h->magic != kMagic) {
    std::free(ptr);  // taken from malloc before the free lists existed
    return;
  }
  if (h->sizeClass == kLarge) {
    h->magic = 0;
    std::free(h);
    return;
  }
  auto* block = reinterpret_cast<FreeBlock*>(h);
  block->next = freeLists[h->sizeClass];
  freeLists[h->sizeClass] = block;
}

// Blocks put on each free list at start, so the first bodies, joints and arrays of a level take
// recycled blocks instead of the heap in the middle of a run (about 140 KB).
constexpr int kPrefilledBlocks = 16;

void Prefill() {
  for (std::size_t sizeClass = 1; sizeClass < kClasses; ++sizeClass) {
    std::array<void*, kPrefilledBlocks> blocks{};
    for (void*& b : blocks) b = Allocate(sizeClass * kGranule);
    for (void* b : blocks) Free(b);
  }
}

}  // namespace

void InstallBulletMemory() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(Allocate, Free);
    Prefill();
    return true;
  }();
  (void)installed;
}

}  // namespace engine::physics_detail
