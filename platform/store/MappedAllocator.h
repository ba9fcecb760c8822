// An allocator that takes its memory from the system in whole pages and
// gives it back at once when freed. For the large, short-lived buffers of
// threads that read a subtree: memory of the heap freed by them would stay
// with the process (and glibc lets its threshold for such blocks grow with
// each one freed), raising the peak of what the loading costs.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace strandix::store {

template <class T>
struct TMappedAllocator {
  using value_type = T;
  TMappedAllocator() = default;
  template <class U>
  TMappedAllocator(const TMappedAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n == 0) n = 1;
    void* p =
        ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { ::munmap(p, (n == 0 ? 1 : n) * sizeof(T)); }

  template <class U>
  bool operator==(const TMappedAllocator<U>&) const {
    return true;
  }
};

}  // namespace strandix::store
