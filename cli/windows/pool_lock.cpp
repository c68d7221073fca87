/*
 * Maps the pool's mutex and condition onto Windows' slim reader/writer lock, taken in exclusive
 * mode, and its condition variable.
 */
#include "pool_lock.h"

#include <windows.h>

namespace qzt38::cli {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

void PoolMutex::lock() {
    ::AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

void PoolMutex::unlock() {
    ::ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

// The caller holds the mutex, which is released during the sleep and held again on return;
// wake-ups may be spurious, so callers recheck.
void PoolCondition::Sleep(PoolMutex& mutex) {
    ::SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&condition_),
                                reinterpret_cast<PSRWLOCK>(&mutex.lock_), INFINITE, 0);
}

void PoolCondition::notify_one() {
    ::WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&condition_));
}

void PoolCondition::notify_all() {
    ::WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&condition_));
}

}  // namespace qzt38::cli
