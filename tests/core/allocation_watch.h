// Watches the allocations that operator new makes on the calling thread, so
// that a test can tell how many a call makes, and can make one of them fail.
#pragma once

#include <cstddef>

namespace qzt38 {

class AllocationWatch {
  public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Allocations made on this thread since the watch began.
    std::size_t Count() const;
    // Lets `n` more allocations through; the one after them throws std::bad_alloc.
    void FailAfter(std::size_t n);
};

}  // namespace qzt38
