// Counts live allocations made through operator new, so that a test can
// see that releasing a model releases every record it allocated.
#include <cstdlib>
#include <new>

namespace {
long g_live = 0;
}

namespace strandix::testing {
long LiveAllocations() { return g_live; }
}  // namespace strandix::testing

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  ++g_live;
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  --g_live;
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The library's temporary buffers (std::stable_sort) come from the nothrow
// form and go back through the plain delete above: both forms count, and
// both take from malloc, or a free would meet another allocator's block.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (p) ++g_live;
  return p;
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
