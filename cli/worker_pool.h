// A fixed set of threads that run one job on every index of a range, while
// the thread that started it goes on with other work.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <vector>

class PoolJob {
  public:
    virtual void Run(std::size_t index) = 0;

  protected:
    ~PoolJob() = default;
};

class WorkerPool {
  public:
    // Starts up to `wanted` threads; fewer when the system has no more to
    // give, none at all on one processor, where the caller runs every job.
    explicit WorkerPool(std::size_t wanted);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t Size() const { return threads_.size(); }
    // Starts job.Run(i) for every i below Size(), one on each thread. The
    // job must stay alive until Wait returns.
    void Start(PoolJob& job);
    // Returns once every thread has finished the started job; rethrows what
    // a job threw.
    void Wait();

  private:
    static void* Main(void* pool);
    void Work(std::size_t index);

    std::vector<pthread_t> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    PoolJob* job_ = nullptr;
    std::exception_ptr thrown_;
    std::size_t generation_ = 0;
    std::size_t running_ = 0;
    std::size_t nextIndex_ = 0;
    bool stopping_ = false;
};

// The processors this process may run on.
std::size_t UsableProcessors();
