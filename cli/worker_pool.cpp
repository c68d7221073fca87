#include "worker_pool.h"

#include <sched.h>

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

WorkerPool::WorkerPool(std::size_t processors) {
    if (processors < 2) return;
    const std::size_t wanted = processors - 1;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, kStack);
    threads_.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        pthread_t thread;
        // A thread that cannot be started is no fault: the tasks are shared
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
    static_cast<WorkerPool*>(pool)->Work();
    return nullptr;
}

void WorkerPool::Start(PoolJob& job, std::size_t tasks) {
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        tasks_ = tasks;
        nextTask_ = 0;
        finished_ = 0;
    }
    if (!threads_.empty()) wake_.notify_all();
}

void WorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    RunTasks(lock);
    done_.wait(lock, [this] { return finished_ == tasks_; });
    job_ = nullptr;
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

void WorkerPool::RunTasks(std::unique_lock<std::mutex>& lock) {
    while (job_ != nullptr && nextTask_ < tasks_) {
        PoolJob* job = job_;
        const std::size_t task = nextTask_++;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            job->Run(task);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        if (thrown && !thrown_) thrown_ = thrown;
        if (++finished_ == tasks_) done_.notify_all();
    }
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (job_ != nullptr && nextTask_ < tasks_); });
        if (stopping_) return;
        RunTasks(lock);
    }
}
