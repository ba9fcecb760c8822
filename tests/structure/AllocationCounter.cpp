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
