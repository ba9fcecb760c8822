// Counts live allocations made through operator new, so that a test can
// see that releasing a model releases every record it allocated.
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic: loading a large structure allocates on threads of its own.
std::atomic<long> g_live{0};
}  // namespace

namespace strandix::testing {
long LiveAllocations() { return g_live.load(); }
}  // namespace strandix::testing

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  g_live.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The library's temporary buffers (std::stable_sort) come from the nothrow
// form and go back through the plain delete above: both forms count, and
// both take from malloc, or a free would meet another allocator's block.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (p) g_live.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
