#include "event_loop_watchdog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

namespace {

// Often enough to end a loop soon after its limit, rarely enough to cost nothing.
constexpr std::chrono::milliseconds kTickInterval{50};

}  // namespace

EventLoopWatchdog::EventLoopWatchdog() {
    timer_.setInterval(kTickInterval);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
}

// The timer also fires when a test calls processEvents itself; only the time
// spent inside a running loop (exec, a modal box) counts.
void EventLoopWatchdog::Tick() {
    if (QThread::currentThread()->loopLevel() == 0) {
        inLoop_.invalidate();
        return;
    }
    if (!inLoop_.isValid()) {
        inLoop_.start();
        return;
    }
    if (inLoop_.elapsed() < limit_.count()) return;
    inLoop_.invalidate();
    ADD_FAILURE() << "watchdog: an event loop ran for more than " << limit_.count()
                  << " ms without ending; the watchdog ended it";
    // Ends every running loop of this thread, modal boxes included.
    QCoreApplication::exit(1);
}
