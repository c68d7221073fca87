// A fixed set of threads that share out the tasks of one job at a time
// with the thread that started it, which goes on with other work until it
// waits. Threads take tasks one after another, so that a thread the system
// holds back delays the job by one task, not by a share of it.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <vector>

class PoolJob {
  public:
    virtual void Run(std::size_t task) = 0;

  protected:
    ~PoolJob() = default;
};

class WorkerPool {
  public:
    // Works on `processors` threads, the caller's included: starts up to one
    // fewer; fewer still when the system has no more to give, none at all
    // on one processor, where the caller runs every task.
    explicit WorkerPool(std::size_t processors);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that work besides the caller.
    std::size_t Threads() const { return threads_.size(); }
    // Hands out job.Run(i) for every i below `tasks`. The job must stay
    // alive until Wait returns.
    void Start(PoolJob& job, std::size_t tasks);
    // Runs tasks that are left on the calling thread, then waits for those
    // still running; rethrows the first thing a task threw.
    void Wait();

  private:
    static void* Main(void* pool);
    void Work();
    // Runs tasks while any are left; `lock` is held between them.
    void RunTasks(std::unique_lock<std::mutex>& lock);

    std::vector<pthread_t> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    PoolJob* job_ = nullptr;
    std::exception_ptr thrown_;
    std::size_t tasks_ = 0;
    std::size_t nextTask_ = 0;
    std::size_t finished_ = 0;
    bool stopping_ = false;
};

// The processors this process may run on.
std::size_t UsableProcessors();
