#pragma once

// The small window shown while Save and Run waits for HEC-1: "Running HEC-1 on NAME...", the
// time elapsed, and a Stop button (StopRun). It only shows and asks: stopRequested() goes to
// whoever runs HEC-1. Its close box and Escape do nothing, so the run is never left unwatched.

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

class RunProgress : public QDialog {
    Q_OBJECT
  public:
    explicit RunProgress(QWidget* parent);

    // Shows the window for a run on the deck of this name, the clock at 0:00.
    void begin(const QString& deckName);
    // Hides it once HEC-1 has ended.
    void finish();

    QLabel* RunCaption = nullptr;
    QLabel* RunElapsed = nullptr;
    QPushButton* StopRun = nullptr;

  signals:
    void stopRequested();

  public slots:
    void reject() override {}

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void tick();

    QElapsedTimer m_clock;
    QTimer m_ticks;
    bool m_running = false;
};
