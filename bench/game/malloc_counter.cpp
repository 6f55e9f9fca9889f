#include "bench/game/malloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own entry points, so the replacements below do not recurse.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> g_mallocs{0};
thread_local std::uint64_t t_mallocs = 0;
void Count() {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  ++t_mallocs;
}
}  // namespace

namespace bench_support {
std::uint64_t MallocCount() {
  return g_mallocs.load(std::memory_order_relaxed);
}
std::uint64_t ThreadMallocCount() {
  return t_mallocs;
}
}  // namespace bench_support

extern "C" {
void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  Count();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
