#include "worker_pool.h"

#include <sched.h>

#include <new>
#include <utility>

namespace {

// The conversions need little stack; a small one leaves address space for
// the lines under a limit such as ulimit -v.
constexpr std::size_t kStack = 512 << 10;

}  // namespace

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<std::size_t>(count) : 1;
}

WorkerPool::WorkerPool(std::size_t wanted) {
    if (wanted < 2) return;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, kStack);
    threads_.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        pthread_t thread;
        // A thread that cannot be started is no fault: the work is shared
        // among those that run.
        if (::pthread_create(&thread, &attributes, &WorkerPool::Main, this) != 0) break;
        threads_.push_back(thread);
    }
    ::pthread_attr_destroy(&attributes);
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (pthread_t thread : threads_) ::pthread_join(thread, nullptr);
}

void* WorkerPool::Main(void* pool) {
    auto* self = static_cast<WorkerPool*>(pool);
    std::size_t index;
    {
        std::lock_guard lock(self->mutex_);
        index = self->nextIndex_++;
    }
    self->Work(index);
    return nullptr;
}

void WorkerPool::Start(PoolJob& job) {
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        running_ = threads_.size();
        ++generation_;
    }
    wake_.notify_all();
}

void WorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

void WorkerPool::Work(std::size_t index) {
    std::size_t seen = 0;
    for (;;) {
        PoolJob* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            job = job_;
        }
        std::exception_ptr thrown;
        try {
            job->Run(index);
        } catch (...) {
            thrown = std::current_exception();
        }
        bool last = false;
        {
            std::lock_guard lock(mutex_);
            if (thrown && !thrown_) thrown_ = thrown;
            last = --running_ == 0;
        }
        if (last) done_.notify_one();
    }
}
