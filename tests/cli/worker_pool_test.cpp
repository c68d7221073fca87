// The worker pool: every task of a job run once, the threads started with
// the first job and not before, jobs at once waited for oldest first.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qzt38::cli::test {
namespace {

class CountingJob final : public PoolJob {
  public:
    explicit CountingJob(std::size_t tasks) : runs_(tasks) {}
    void Run(std::size_t task) override {
        if (task == throwAt) throw std::runtime_error("task");
        ++runs_[task];
    }
    bool EachRunOnce() const {
        for (const std::atomic<int>& runs : runs_)
            if (runs != 1) return false;
        return true;
    }
    std::size_t throwAt = ~std::size_t{0};

  private:
    std::vector<std::atomic<int>> runs_;
};

TEST(WorkerPool, ThreadsStartWithTheFirstJob) {
    for (const std::size_t processors : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE(processors);
        WorkerPool pool(processors);
        EXPECT_EQ(pool.Threads(), processors - 1);
        EXPECT_EQ(pool.StartedThreads(), 0u);
        for (int round = 0; round < 3; ++round) {
            CountingJob older(40);
            CountingJob newer(7);
            pool.Start(older, 40);
            pool.Start(newer, 7);
            // Started once, with as many threads as there are to share by.
            EXPECT_EQ(pool.StartedThreads(), processors - 1);
            pool.Wait();
            EXPECT_TRUE(older.EachRunOnce());
            pool.Wait();
            EXPECT_TRUE(newer.EachRunOnce());
        }
        EXPECT_EQ(pool.StartedThreads(), processors - 1);
    }
}

// A pool of a deeper queue takes as many jobs at once, each waited for in
// the order it started.
TEST(WorkerPool, AsManyJobsAtOnceAsItsDepth) {
    for (const std::size_t depth : {std::size_t{1}, std::size_t{3}, std::size_t{6}}) {
        SCOPED_TRACE(depth);
        WorkerPool pool(4, depth);
        EXPECT_EQ(pool.Jobs(), depth);
        std::vector<std::unique_ptr<CountingJob>> jobs;
        for (int round = 0; round < 3; ++round) {
            for (std::size_t k = 0; k < depth; ++k) {
                jobs.push_back(std::make_unique<CountingJob>(5 + 3 * k));
                pool.Start(*jobs.back(), 5 + 3 * k);
            }
            for (std::size_t k = 0; k < depth; ++k) {
                pool.Wait();
                EXPECT_TRUE(jobs[jobs.size() - depth + k]->EachRunOnce());
            }
        }
    }
}

TEST(WorkerPool, AThrowingTaskIsToldByItsWait) {
    WorkerPool pool(3);
    CountingJob job(20);
    job.throwAt = 11;
    pool.Start(job, 20);
    EXPECT_THROW(pool.Wait(), std::runtime_error);
    // The pool goes on with the next job.
    CountingJob next(5);
    pool.Start(next, 5);
    pool.Wait();
    EXPECT_TRUE(next.EachRunOnce());
}

}  // namespace
}  // namespace qzt38::cli::test
