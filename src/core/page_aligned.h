// An allocator for pictures whose large blocks start on a page (4096 bytes) and small ones on a
// cache line (64): a 1280-pixel row is 5120 bytes, so every row of such a picture starts on a
// cache line of its own. malloc puts a large block 16 bytes past a page, so each row's first and
// last pixels shared a cache line with the rows beside it: two cores drawing neighbouring rows
// took that line from each other, and a vector store at a row's start split over two lines.
// Small blocks keep the smaller alignment so that many little sprites waste no pages.
#pragma once

#include <cstddef>
#include <new>

namespace vellicor {

inline constexpr std::size_t PAGE_BYTES = 4096;
inline constexpr std::size_t LINE_BYTES = 64;
// Blocks from this size on are page-aligned.
inline constexpr std::size_t PAGE_ALIGNED_FROM = 64 * 1024;

template <class T>
struct PageAligned {
  using value_type = T;

  PageAligned() = default;
  template <class U>
  PageAligned(const PageAligned<U>&) noexcept {}

  // The alignment follows from the size alone, so deallocate() finds the one allocate() used.
  static std::align_val_t alignment(std::size_t n) {
    return std::align_val_t{n * sizeof(T) >= PAGE_ALIGNED_FROM ? PAGE_BYTES : LINE_BYTES};
  }
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new(n * sizeof(T), alignment(n)));
  }
  void deallocate(T* p, std::size_t n) noexcept { ::operator delete(p, alignment(n)); }

  template <class U>
  bool operator==(const PageAligned<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const PageAligned<U>&) const noexcept {
    return false;
  }
};

}  // namespace vellicor
