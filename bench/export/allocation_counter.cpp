/*
 * Replaces the global operator new and delete so that every block carries a header, which lets the
 * program measure the peak bytes held by one thread's allocations between start and stop. allocate
 * stores the size and a counted flag ahead of the pointer it returns, adding counted sizes to a
 * live total and raising the peak. release reads that header back and subtracts only blocks that
 * were counted. start zeroes both totals and turns tracking on for its thread; stop turns it off
 * and returns the peak.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size and whether it was counted in front of it. Two
// words keep the pointer handed out on operator new's default alignment.
struct Header {
  std::size_t size;
  std::size_t counted;
};
// With 8-byte size_t the header is 16 bytes; with a default new alignment of 16 the offset is 16,
// so malloc's aligned block plus 16 keeps the returned pointer aligned.
constexpr std::size_t kHeaderSize = sizeof(Header) > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                                        ? sizeof(Header)
                                        : __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<bool> tracking{false};
thread_local bool trackingThread = false;
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};

void* allocate(std::size_t size) noexcept {
  void* block = std::malloc(size + kHeaderSize);
  if (block == nullptr) return nullptr;
  auto* header = static_cast<Header*>(block);
  header->size = size;
  // The flag is stored in the block so release subtracts exactly what was added, even after stop
  // or on another thread.
  header->counted = trackingThread && tracking.load(std::memory_order_relaxed);
  if (header->counted) {
    std::int64_t now =
        live.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    std::int64_t seen = peak.load(std::memory_order_relaxed);
    // Raises peak to now unless a larger value is already there; a failed compare_exchange_weak
    // reloads seen, and the loop tries again.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  }
  return static_cast<char*>(block) + kHeaderSize;
}

void* allocateOrThrow(std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  // Steps back by the same offset allocate added, so every pointer passed here must have come from
  // allocate.
  char* block = static_cast<char*>(p) - kHeaderSize;
  const auto* header = reinterpret_cast<const Header*>(block);
  if (header->counted) live.fetch_sub(static_cast<std::int64_t>(header->size));
  std::free(block);
}

}  // namespace

namespace allocation_counter {

void start() {
  // The totals are zeroed before tracking turns on, so no block counted under the new run can land
  // in the old totals.
  live = 0;
  peak = 0;
  trackingThread = true;
  tracking = true;
}

std::int64_t stop() {
  tracking = false;
  trackingThread = false;
  return peak.load();
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
