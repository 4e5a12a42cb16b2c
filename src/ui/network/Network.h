#pragma once

// The "Network" window: the stream network of the open deck as a picture that follows every
// change of the deck. A click on a station makes its KK line current, as a click in the card
// list does; the station of the card list's current line is highlighted; stations with the
// checker's findings carry its mark; after a run each station shows its peak. The wheel zooms,
// Fit shows it whole; it leaves as PNG, SVG and Graphviz DOT.

#include <QGraphicsView>
#include <QWidget>
#include <optional>

#include "core/results/RunOutput.h"

class Deck;
class MainServices;
class NetworkScene;
class Prompt;
class QLabel;
class QPushButton;
class RunResults;

namespace Check {
class CardRules;
class LiveCheck;
}  // namespace Check
namespace Net {
class LiveNetwork;
}

// Zooms with the wheel, and says which station a click was on.
class NetworkView : public QGraphicsView {
    Q_OBJECT
  public:
    using QGraphicsView::QGraphicsView;
    // Shows the whole picture, no larger than its natural size.
    void fit();

  signals:
    void stationClicked(int station);

  protected:
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;
};

class Network : public QWidget {
    Q_OBJECT
  public:
    Network(const Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent);
    ~Network() override;

    // The card rules to read the deck with (the checker's); without them the window says so.
    void setRules(std::optional<Check::CardRules> rules, const QString& whyNot = {});
    // The checker whose findings the stations carry.
    void followCheck(const Check::LiveCheck& check);
    // The card list's current line.
    void setCurrentLine(int line);
    // The runoff summary of the last run, and of the run it is compared with.
    void setSummary(std::optional<RunoffSummary> summary,
                    std::optional<RunoffSummary> earlier = std::nullopt);
    // Takes the summary the Results window shows, now and after every output it shows.
    void followResults(const RunResults& results);

    const Net::LiveNetwork& live() const { return *m_live; }
    NetworkScene* scene() const { return m_scene; }

    NetworkView* View = nullptr;  // objectName "NetworkView"
    QLabel* Status = nullptr;     // "NetworkStatus"
    QPushButton* Fit = nullptr;   // "FitNetwork"
    QPushButton* ExportPng = nullptr;
    QPushButton* ExportSvg = nullptr;
    QPushButton* ExportDot = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void networkChanged();
    void showStatus();
    std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                          const QString& suffix);
    void writeFailed(const QString& path, const QString& reason);
    void exportPng();
    void exportSvg();
    void exportDot();

    const Deck& m_deck;
    MainServices& m_main;
    Prompt& m_prompt;
    Net::LiveNetwork* m_live = nullptr;
    NetworkScene* m_scene = nullptr;
    QString m_whyNot;
    bool m_fitted = false;
    bool m_stale = true;  // the network changed while the window was hidden
};
