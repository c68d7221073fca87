// Ends an event loop that runs for too long and records a test failure, so
// that a window test waiting for a quit that never comes fails in seconds.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

class EventLoopWatchdog {
  public:
    static constexpr std::chrono::milliseconds kDefaultLimit{5000};

    EventLoopWatchdog();
    EventLoopWatchdog(const EventLoopWatchdog&) = delete;
    EventLoopWatchdog& operator=(const EventLoopWatchdog&) = delete;

    // The longest time a loop may run without ending; from now on.
    void SetLimit(std::chrono::milliseconds limit) { limit_ = limit; }

  private:
    void Tick();

    QTimer timer_;
    QElapsedTimer inLoop_;
    std::chrono::milliseconds limit_ = kDefaultLimit;
};
