// A fixed set of threads that share out the tasks of jobs with the thread
// that started them, which goes on with other work until it waits. Several
// jobs may run at once, the older ones' tasks handed out first, so that
// threads done with one job go on with the next rather than wait. Threads
// take tasks one after another, so that a thread the system holds back
// delays a job by one task, not by a share of it. The threads are started
// with the first job, so that a run that needs none starts none, and a
// thread that takes a task wakes two more while tasks are left for them, so
// that the caller wakes two threads a job, not all of them, and all are
// awake after a few steps.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <mutex>
#include <vector>

#include "pool_lock.h"

namespace qzt38::cli {

class PoolJob {
  public:
    virtual void Run(std::size_t task) = 0;

  protected:
    ~PoolJob() = default;
};

class WorkerPool {
  public:
    // Works on `processors` threads, the caller's included: starts up to one
    // fewer with the first job; fewer still when the system has no more to
    // give, none at all on one processor, where the caller runs every task.
    // Up to `jobs` jobs may be started and not waited for.
    explicit WorkerPool(std::size_t processors, std::size_t jobs = 2);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that work besides the caller, to share work out by; the
    // same before and after they are started.
    std::size_t Threads() const { return wanted_; }
    // The threads started so far.
    std::size_t StartedThreads() const { return threads_.size(); }
    // The jobs that may be started and not waited for.
    std::size_t Jobs() const { return jobs_.size(); }
    // Hands out job.Run(i) for every i below `tasks`, after the tasks of a
    // job started before. At most Jobs() jobs may be started and not waited
    // for; each must stay alive until it is waited for.
    void Start(PoolJob& job, std::size_t tasks);
    // Waits for the older job started and not waited for, running its tasks
    // that are left on the calling thread; rethrows the first thing one of
    // its tasks threw.
    void Wait();

  private:
    struct Job {
        PoolJob* job = nullptr;
        std::size_t tasks = 0;
        std::size_t next = 0;
        std::size_t finished = 0;
        std::exception_ptr thrown;
    };

    // Threads that one thread wakes when it starts a job or takes a task.
    static constexpr int kWakesEach = 2;

    static void* Main(void* pool);
    void StartThreads();
    void Work();
    // The job whose next task is handed out: the oldest with tasks left, or
    // nullptr when there are none.
    Job* NextJob();
    // The tasks of the jobs started that no thread has taken.
    std::size_t TasksLeft() const;
    // The sleeping threads to wake for the tasks left that no thread woken
    // before is on its way to take, counted as woken.
    int WakesForTasksLeft();
    // Wakes that many, with the lock released so that they need not wait
    // for it.
    void Wake(int threads);
    // Runs task `task` of `job` with `lock` released around it, after
    // waking `wakes` threads.
    void RunTask(Job& job, std::size_t task, std::unique_lock<PoolMutex>& lock, int wakes = 0);

    std::size_t wanted_ = 0;
    bool threadsStarted_ = false;
    std::vector<pthread_t> threads_;
    PoolMutex mutex_;
    PoolCondition wake_;
    PoolCondition done_;
    std::vector<Job> jobs_;
    std::size_t oldest_ = 0;    // of jobs_
    std::size_t started_ = 0;   // jobs started and not waited for
    std::size_t sleeping_ = 0;  // threads waiting for a task
    std::size_t waking_ = 0;    // of those, woken and not yet running
    bool stopping_ = false;
};

// The processors this process may run on.
std::size_t UsableProcessors();

}  // namespace qzt38::cli
