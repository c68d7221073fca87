// Stops the text caret blinking after a while without input and starts it
// again on the next input. A blinking caret relays out the line it is in, which
// with a long text in the field costs a good part of a processor; an untouched
// window should cost nothing whatever its fields hold. Desktop toolkits stop
// after 10 seconds; so does this.
#pragma once

#include <QObject>
#include <QTimer>

namespace qzt38::vcl::qt {

class CaretBlinkTimeout : public QObject {
  public:
    static constexpr int kDefaultTimeoutMs = 10'000;

    // Watches the whole application's input from now on.
    explicit CaretBlinkTimeout(int timeoutMs = kDefaultTimeoutMs);
    // Leaves the desktop's blinking as it found it.
    ~CaretBlinkTimeout() override;

    // The one watcher of the running program, if there is one.
    static CaretBlinkTimeout* Instance();

    // How long without input the caret blinks on, in milliseconds.
    int Timeout() const { return idle_.interval(); }
    void SetTimeout(int timeoutMs);
    bool Stopped() const { return stopped_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Stop();
    void Restart();

    QTimer idle_;
    int desktopFlashTime_ = 0;
    bool stopped_ = false;
};

}  // namespace qzt38::vcl::qt
