/*
 * Runs the tasks of queued jobs on the caller and on worker threads. Start puts a job in the ring
 * jobs_ and wakes workers; Work and Wait both take task numbers from a slot's next and pass them
 * to RunTask, which counts them in finished until Wait can retire the oldest slot. After
 * construction, slots and counters change only under mutex_, which is released while a task runs.
 */
#include "worker_pool.h"

#include <algorithm>
#include <utility>

namespace qzt38::cli {
namespace {

// The conversions need little stack; a small one leaves address space for
// the lines under a limit such as ulimit -v.
constexpr std::size_t kStack = 512 << 10;

}  // namespace

WorkerPool::WorkerPool(std::size_t processors, std::size_t jobs)
    : wanted_(processors < 2 ? 0 : processors - 1), jobs_(std::max<std::size_t>(jobs, 1)) {}

void WorkerPool::StartThreads() {
    threadsStarted_ = true;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, kStack);
    // Reserved first, so that push_back cannot throw once a thread exists and leave it unjoined.
    threads_.reserve(wanted_);
    for (std::size_t i = 0; i < wanted_; ++i) {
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
        // Without the lock, a worker between testing stopping_ and falling asleep could miss the
        // wake-up.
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
    if (!threadsStarted_ && wanted_ > 0) StartThreads();
    int wakes = 0;
    {
        std::lock_guard lock(mutex_);
        // The first free slot: with 2 slots, oldest_ 1 and started_ 1, it is slot 0.
        Job& slot = jobs_[(oldest_ + started_) % jobs_.size()];
        slot.job = &job;
        slot.tasks = tasks;
        slot.next = 0;
        slot.finished = 0;
        slot.thrown = nullptr;
        ++started_;
        wakes = WakesForTasksLeft();
    }
    Wake(wakes);
}

std::size_t WorkerPool::TasksLeft() const {
    std::size_t left = 0;
    for (std::size_t k = 0; k < started_; ++k) {
        const Job& job = jobs_[(oldest_ + k) % jobs_.size()];
        left += job.tasks - job.next;
    }
    return left;
}

int WorkerPool::WakesForTasksLeft() {
    int wakes = 0;
    // With 5 tasks left, 3 sleepers and none waking, this gives 2; a second call at once gives 1,
    // as waking_ then reaches sleeping_.
    while (wakes < kWakesEach && sleeping_ > waking_ && TasksLeft() > waking_) {
        ++waking_;
        ++wakes;
    }
    return wakes;
}

void WorkerPool::Wake(int threads) {
    for (int k = 0; k < threads; ++k) wake_.notify_one();
}

WorkerPool::Job* WorkerPool::NextJob() {
    for (std::size_t k = 0; k < started_; ++k) {
        Job& job = jobs_[(oldest_ + k) % jobs_.size()];
        if (job.next < job.tasks) return &job;
    }
    return nullptr;
}

void WorkerPool::RunTask(Job& job, std::size_t task, std::unique_lock<PoolMutex>& lock, int wakes) {
    PoolJob* const runs = job.job;
    // The slot stays in place while unlocked, since Wait retires it only once this task is counted
    // in finished.
    lock.unlock();
    Wake(wakes);
    std::exception_ptr thrown;
    try {
        runs->Run(task);
    } catch (...) {
        thrown = std::current_exception();
    }
    lock.lock();
    if (thrown && !job.thrown) job.thrown = thrown;
    if (++job.finished == job.tasks) done_.notify_all();
}

void WorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    if (started_ == 0) return;
    Job& job = jobs_[oldest_];
    while (job.next < job.tasks) {
        const std::size_t task = job.next++;
        RunTask(job, task, lock);
    }
    done_.wait(lock, [&job] { return job.finished == job.tasks; });
    job.job = nullptr;
    oldest_ = (oldest_ + 1) % jobs_.size();
    --started_;
    // Thrown only after the slot is retired, so that the next Wait turns to the next job.
    if (job.thrown) std::rethrow_exception(std::exchange(job.thrown, nullptr));
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Job* job = nullptr;
        ++sleeping_;
        while (!stopping_ && (job = NextJob()) == nullptr) {
            wake_.wait(lock);
            // A spurious wake-up is not counted in waking_, which would wrap if it dropped below
            // 0.
            if (waking_ > 0) --waking_;
        }
        --sleeping_;
        if (stopping_) return;
        const std::size_t task = job->next++;
        RunTask(*job, task, lock, WakesForTasksLeft());
    }
}

}  // namespace qzt38::cli
