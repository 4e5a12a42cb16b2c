#pragma once

// The results of a run: whether HEC-1 ended normally, the runoff summary and the multi-ratio
// summary as sortable tables, and a plot of the hydrographs of the stations chosen in the
// summary. The summary, the plotted hydrographs and the plot are exported through the file
// dialog of the prompt. It knows no other window: "Show in deck" and "show the last lines"
// are signals for whoever shows the deck and the viewer.

#include <QWidget>
#include <optional>
#include <vector>

#include "core/document/DeckCodec.h"
#include "core/results/RunOutput.h"
#include "core/results/SummaryChange.h"
#include "core/runs/RunComparison.h"
#include "core/runs/RunStore.h"

class HydrographChart;
class Prompt;
class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class ResultsTable;

class RunResults : public QWidget {
    Q_OBJECT
  public:
    explicit RunResults(Prompt& prompt, QWidget* parent = nullptr);

    // Shows what the output says. earlier: the summary of the run before, when it was kept.
    // The stations plotted stay chosen where the new output has them.
    // The code page the deck's text is in (the deck owns it), in which the outputs' station
    // names are read; Latin-1 without.
    void setCodec(const DeckCodec* codec) { m_codec = codec; }
    void showOutput(RunOutput output, const QString& outputFile,
                    std::optional<RunoffSummary> earlier = std::nullopt);
    // Reads the file and shows it; a file that cannot be read is said so in the status line.
    bool loadFile(const QString& outputFile, std::optional<RunoffSummary> earlier = std::nullopt);

    const RunOutput& output() const { return m_output; }
    // The summary of the run it is compared with, when there is one.
    const std::optional<RunoffSummary>& earlierSummary() const { return m_earlier; }
    QString outputFile() const { return m_file; }
    // The stations whose hydrographs are plotted, in the order of the table.
    QStringList plottedStations() const { return m_plottedStations; }

    // The deck whose kept runs CompareWith offers; without one, the deck beside the output
    // that has kept runs. thisRun: the kept run shown, when it is one (it names the plot's
    // lines by its time and is left out of the list).
    void setDeck(const QString& deckPath, const std::optional<KeptRun>& thisRun = std::nullopt);
    // Compares what is shown with another run's output: its peaks beside these in the summary,
    // its hydrographs dashed in the plot, the deck's changes in DeckDifference (from the
    // decks when both are given, else from the two outputs' input listings).
    void compareWith(RunOutput other, const QString& otherName,
                     const std::optional<QByteArray>& otherDeck = std::nullopt,
                     const std::optional<QByteArray>& thisDeck = std::nullopt,
                     const std::optional<QDateTime>& otherTime = std::nullopt);
    void clearComparison();
    const RunComparison* comparison() const { return m_other ? &m_comparison : nullptr; }
    // Called by CompareWith's "Other output file..."; a prompt in the program.
    void chooseOtherOutput();

    QLabel* RunStatus = nullptr;
    QPlainTextEdit* LastLines = nullptr;
    QPushButton* ShowLastLines = nullptr;
    QPlainTextEdit* ReadNotes = nullptr;
    // objectNames "Summary", "RatioSummary" and "Hydrograph".
    QTableView* SummaryTable = nullptr;
    QTableView* RatioTable = nullptr;
    HydrographChart* Plot = nullptr;
    QLabel* Readout = nullptr;
    QLabel* PlotNote = nullptr;
    QPushButton* ResetZoom = nullptr;
    QAction* mShowInDeck = nullptr;
    QPushButton* ShowInDeck = nullptr;
    QPushButton* ExportSummary = nullptr;
    QPushButton* ExportHydrographs = nullptr;
    QPushButton* SavePlotPng = nullptr;
    QPushButton* SavePlotSvg = nullptr;
    QPushButton* CloseButton = nullptr;
    QComboBox* CompareWith = nullptr;
    QPlainTextEdit* DeckDifference = nullptr;
    QPushButton* SaveDifference = nullptr;

  signals:
    // The station of the current row of the summary.
    void showInDeck(const QString& station);
    // The output's last lines, from the viewer's line given.
    void showOutputLines(const QString& outputFile, qsizetype line);
    // showOutput() has shown an output (or none).
    void outputShown();

  private:
    // The summary's rows, and its stations chosen again; replot() plots them.
    void fillSummary();
    void fillRatios();
    void showStatus(const QString& readError = {});
    void showNotes();
    void replot();
    QString currentStation() const;
    std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                          const QString& suffix);
    bool writeFile(const QString& path, const QByteArray& bytes);
    void exportSummary();
    void exportHydrographs();
    void savePlotPng();
    void savePlotSvg();
    void writeFailed(const QString& path, const QString& reason);
    void fillCompareWith();
    void compareChosen(int index);
    void showDifference();
    // The other run as a sentence names it: "the run of 14:02", or a file's name alone.
    QString otherPhrase() const;

    Prompt& m_prompt;
    const DeckCodec* m_codec = nullptr;
    RunOutput m_output;
    QString m_file;
    std::optional<RunoffSummary> m_earlier;
    std::optional<SummaryChanges> m_changes;
    std::vector<std::optional<Hydrograph>> m_decoded;  // by table
    std::vector<Hydrograph> m_plotted;
    // While compared: the other run's hydrographs plotted, and both runs' names in the legend.
    std::vector<Hydrograph> m_otherPlotted;
    QString m_plotName, m_otherPlotName;
    QStringList m_plottedStations;
    ResultsTable* m_summaryModel = nullptr;
    QSortFilterProxyModel* m_summarySort = nullptr;
    ResultsTable* m_ratioModel = nullptr;
    QSortFilterProxyModel* m_ratioSort = nullptr;
    // The comparison: the other run's output, its name ("run of 14:02"), its hydrographs.
    QString m_deckPath;
    std::optional<KeptRun> m_thisRun;
    std::vector<KeptRun> m_deckRuns;  // as listed in CompareWith, after its first entry
    std::optional<RunOutput> m_other;
    QString m_otherName;
    std::optional<QDateTime> m_otherTime;  // when the other is a kept run
    RunComparison m_comparison;
    std::vector<std::optional<Hydrograph>> m_otherDecoded;
    std::optional<QByteArray> m_otherDeck, m_thisDeck;
    bool m_filling = false;         // CompareWith
    bool m_fillingSummary = false;  // its stations being chosen
};
