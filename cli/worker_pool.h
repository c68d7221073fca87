// A fixed set of threads that run one job on every index of a range, while
// the thread that started it goes on with other work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
  public:
    explicit WorkerPool(std::size_t size);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t Size() const { return threads_.size(); }
    // Starts job(i) for every i below Size(), one on each thread. The job
    // must stay alive until Wait returns.
    void Start(const std::function<void(std::size_t)>& job);
    // Returns once every thread has finished the started job.
    void Wait();

  private:
    void Work(std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t generation_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

// The worker pool, started when first needed: one thread per processor, at
// most eight.
class LazyWorkerPool {
  public:
    WorkerPool& Get();

  private:
    std::unique_ptr<WorkerPool> pool_;
};
