// The lock and the conditions of the worker pool. On Windows, where the C++
// library builds std::mutex and std::condition_variable on kernel objects
// (every contended lock, wait and wake a call into the system, and under
// Wine a round trip to its server), they are Windows' slim reader/writer
// lock and condition variable, which wait in the process until they must
// sleep; elsewhere the standard ones.
#pragma once

#include <mutex>

#if defined(_WIN32)

namespace qzt38::cli {

class PoolMutex {
  public:
    PoolMutex() = default;
    PoolMutex(const PoolMutex&) = delete;
    PoolMutex& operator=(const PoolMutex&) = delete;
    void lock();
    void unlock();

  private:
    friend class PoolCondition;
    void* lock_ = nullptr;  // an SRWLOCK, which is one pointer: SRWLOCK_INIT
};

class PoolCondition {
  public:
    PoolCondition() = default;
    PoolCondition(const PoolCondition&) = delete;
    PoolCondition& operator=(const PoolCondition&) = delete;
    void wait(std::unique_lock<PoolMutex>& lock) { Sleep(*lock.mutex()); }
    template <class Predicate>
    void wait(std::unique_lock<PoolMutex>& lock, Predicate ready) {
        while (!ready()) Sleep(*lock.mutex());
    }
    void notify_one();
    void notify_all();

  private:
    void Sleep(PoolMutex& mutex);
    void* condition_ = nullptr;  // a CONDITION_VARIABLE, also one pointer
};

}  // namespace qzt38::cli

#else

#include <condition_variable>

namespace qzt38::cli {

using PoolMutex = std::mutex;
using PoolCondition = std::condition_variable;

}  // namespace qzt38::cli

#endif
