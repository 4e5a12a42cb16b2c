#pragma once

// SIGINT and SIGTERM as a Qt signal, delivered through the event loop (a signal handler may do
// next to nothing itself: it writes the number into a pipe that the loop watches). While an
// object lives the two signals no longer end the process; its destruction restores them.

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
  public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

  signals:
    void received(int signalNumber);

  private:
    QSocketNotifier* m_notifier = nullptr;
};
