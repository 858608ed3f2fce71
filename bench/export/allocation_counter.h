#ifndef TOLVANE_BENCH_EXPORT_ALLOCATION_COUNTER_H_
#define TOLVANE_BENCH_EXPORT_ALLOCATION_COUNTER_H_

#include <cstdint>

// Heap use of one thread, seen through this program's own operator new and
// delete. Only blocks allocated by the tracking thread while tracking are
// counted; a counted block freed on another thread still leaves the count.
namespace allocation_counter {

// Starts counting this thread's allocations from zero.
void start();

// Stops counting; the most bytes the counted blocks held at any one time.
std::int64_t stop();

}  // namespace allocation_counter

#endif  // TOLVANE_BENCH_EXPORT_ALLOCATION_COUNTER_H_
