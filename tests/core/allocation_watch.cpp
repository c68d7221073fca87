/*
 * Replaces the global operator new and delete with versions over malloc and free that count
 * allocations, and can fail one, while an AllocationWatch lives. The watch and operator new share
 * one thread-local state, so other threads go uncounted. Starting or destroying a watch resets
 * that state, so two on one thread must not overlap.
 */
#include "allocation_watch.h"

#include <cstdlib>
#include <new>

namespace qzt38 {
namespace {

struct WatchState {
    bool active = false;
    std::size_t count = 0;
    bool failing = false;
    std::size_t allowed = 0;  // allocations left before the failing one
};

thread_local WatchState gWatch;

}  // namespace

AllocationWatch::AllocationWatch() {
    gWatch = WatchState{true, 0, false, 0};
}

AllocationWatch::~AllocationWatch() {
    gWatch = WatchState{};
}

std::size_t AllocationWatch::Count() const {
    return gWatch.count;
}

void AllocationWatch::FailAfter(std::size_t n) {
    gWatch.failing = true;
    gWatch.allowed = n;
}

}  // namespace qzt38

// The replaceable global allocation functions, counting while a watch is on.
void* operator new(std::size_t size) {
    qzt38::WatchState& watch = qzt38::gWatch;
    if (watch.active) {
        // After FailAfter(1) the first allocation passes and the second throws uncounted; clearing
        // `failing` lets later ones through.
        if (watch.failing && watch.allowed-- == 0) {
            watch.failing = false;
            throw std::bad_alloc();
        }
        ++watch.count;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
