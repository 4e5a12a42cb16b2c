#include "ui/results/RunResults.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "core/catalogue/Catalogue.h"
#include "core/document/DeckText.h"
#include "core/results/Csv.h"
#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "core/runs/DeckDifference.h"
#include "core/util/CardUtil.h"
#include "core/util/Prompt.h"
#include "core/util/SafeWrite.h"
#include "ui/results/HydrographChart.h"
#include "ui/results/ResultsTable.h"

namespace {

constexpr int kSortRole = ResultsTable::kSortRole;
constexpr int kStationRole = ResultsTable::kStationRole;
constexpr int kSummaryRowRole = ResultsTable::kSummaryRowRole;

const QString kTitle = QStringLiteral("Results");
// Begins in lower case because it is joined on after a colon, as in "No hydrograph table printed
// for DAM: the IO card ...".
const QString kWhatIsPrinted =
    QStringLiteral("the IO card (or KO for one station) sets what is printed.");

// Numbers by value, words by text; what was not read sorts after everything else.
class SummarySort : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    // Two missing values count as equal, so such rows keep the order they have in the source
    // model.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        // The sort role carries the raw value, so 1000 sorts after 200 although the text "1000"
        // would come first.
        const QVariant x = a.data(kSortRole), y = b.data(kSortRole);
        const bool hasX = x.isValid(), hasY = y.isValid();
        if (!hasX || !hasY) {
            // Missing values last in either order.
            const bool last = sortOrder() == Qt::AscendingOrder;
            // The proxy turns lessThan round for a descending sort, so the answer has to turn with
            // it. Ascending, a present x is less than a missing y; descending, the missing one
            // counts as the smaller, which again puts it at the end.
            return hasX != hasY && (hasX == last);
        }
        // Both must be doubles. A number stored as an int would fall through to the text
        // comparison, where "10" comes before "9".
        if (x.typeId() == QMetaType::Double && y.typeId() == QMetaType::Double)
            return x.toDouble() < y.toDouble();
        return QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive) < 0;
    }
};

// The value at i for sorting, none when it was not read.
QVariant SortValue(const std::vector<std::optional<double>>& values, size_t i) {
    // A row may hold fewer values than the table has columns, so an index past the end counts as
    // not read.
    if (i >= values.size() || !values[i].has_value()) return {};
    return values[i].value();
}

QTableView* MakeTable(const QString& name, QWidget* parent) {
    auto* t = new QTableView(parent);
    t->setObjectName(name);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    // Must come before sorting is switched on: setSortingEnabled sorts at once by the column the
    // indicator shows, and -1 means none, which leaves the rows in the output's own order.
    t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    t->setSortingEnabled(true);
    t->setWordWrap(false);
    return t;
}

QStringList Lines(const QByteArray& bytes) {
    QStringList lines;
    // Latin-1 gives every byte a character of its own, so no byte of a deck is lost or rejected in
    // the conversion.
    for (const QByteArray& l : DeckText::SplitLines(bytes)) lines << QString::fromLatin1(l);
    return lines;
}

// The deck as the output's input listing printed it.
QStringList ListingLines(const RunOutput& output) {
    QStringList lines;
    for (const ListingCard& c : output.listing) lines << c.text;
    return lines;
}

const Catalogue& CardCatalogue() {
    // Read on the first call, when a deck difference is first shown, and kept for the rest of the
    // program's life.
    static const Catalogue c =
        Catalogue::ReadFile(CardUtil::AppFolder() + QStringLiteral("COEDHEC1.HPG"));
    return c;
}

// The time is the last word of the name. fillSummary cuts it off there for its short column heads,
// so "run of 14:05" gives "Peak 14:05".
QString RunName(const QDateTime& time, bool seconds = false) {
    return QStringLiteral("run of %1")
        .arg(time.toLocalTime().toString(seconds ? QStringLiteral("HH:mm:ss")
                                                 : QStringLiteral("HH:mm")));
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Each column as wide as its widest cell, as resizeColumnsToContents makes it: the text of every
// cell is measured, each text once (most values repeat), but the item layout (margins, style)
// once a column, on its widest cell; Qt would lay out every cell.
void FitColumns(QTableView* view) {
    const QAbstractItemModel* m = view->model();
    const QFontMetrics fm(view->font());
    // Shared by all the columns, so a text that turns up in several of them is still measured
    // once.
    QHash<QString, int> widths;
    for (int c = 0; c < m->columnCount(); ++c) {
        // Starting at -1 lets an empty text, whose width is 0, still choose a row; row stays at -1
        // only when the table has no rows.
        int widest = -1, row = -1;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->index(r, c).data().toString();
            auto at = widths.constFind(text);
            if (at == widths.cend()) at = widths.insert(text, fm.horizontalAdvance(text));
            // The plain text width only ranks the cells against each other. The first of equally
            // wide cells is kept.
            if (*at > widest) widest = *at, row = r;
        }
        // The head sets the least width, and the whole width when there are no rows.
        int width = view->horizontalHeader()->sectionSizeHint(c);
        // The size hint of the widest cell brings in the style's margins, and one more pixel makes
        // room for the grid line.
        if (row >= 0)
            width = std::max(width, view->sizeHintForIndex(m->index(row, c)).width() +
                                        (view->showGrid() ? 1 : 0));
        view->setColumnWidth(c, width);
    }
}

}  // namespace

RunResults::RunResults(Prompt& prompt, QWidget* parent) : QWidget(parent), m_prompt(prompt) {
    setObjectName(QStringLiteral("RunResults"));
    // Keeps this a window of its own even when a parent is given; the parent then only owns it.
    setWindowFlag(Qt::Window);
    setWindowTitle(kTitle);
    resize(1000, 760);

    RunStatus = new QLabel(this);
    RunStatus->setObjectName(QStringLiteral("RunStatus"));
    // File names and texts from the output go into this label, and plain text keeps characters
    // such as < from being taken as markup.
    RunStatus->setTextFormat(Qt::PlainText);
    RunStatus->setWordWrap(true);
    ShowLastLines = Button(QStringLiteral("ShowLastLines"), QStringLiteral("Show in viewer"), this);
    LastLines = new QPlainTextEdit(this);
    LastLines->setObjectName(QStringLiteral("LastLines"));
    LastLines->setReadOnly(true);
    LastLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    LastLines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LastLines->setMaximumHeight(140);
    ReadNotes = new QPlainTextEdit(this);
    ReadNotes->setObjectName(QStringLiteral("ReadNotes"));
    ReadNotes->setReadOnly(true);
    ReadNotes->setMaximumHeight(90);

    SummaryTable = MakeTable(QStringLiteral("Summary"), this);
    m_summaryModel = new ResultsTable(kPeakFlow, this);
    m_summarySort = new SummarySort(this);
    m_summarySort->setSourceModel(m_summaryModel);
    // The model has to be set before the connections further down: setModel gives the view a new
    // selection model, and a connection to the one before would never hear of a selection in this
    // table.
    SummaryTable->setModel(m_summarySort);
    RatioTable = MakeTable(QStringLiteral("RatioSummary"), this);
    m_ratioModel = new ResultsTable(2, this);
    m_ratioSort = new SummarySort(this);
    m_ratioSort->setSourceModel(m_ratioModel);
    RatioTable->setModel(m_ratioSort);
    // Nothing listens to this selection; the plot follows the summary table alone.
    RatioTable->setSelectionMode(QAbstractItemView::SingleSelection);

    Plot = new HydrographChart(this);
    Readout = new QLabel(this);
    Readout->setObjectName(QStringLiteral("Readout"));
    Readout->setTextFormat(Qt::PlainText);
    Readout->setMinimumWidth(220);
    PlotNote = new QLabel(this);
    PlotNote->setObjectName(QStringLiteral("PlotNote"));
    PlotNote->setTextFormat(Qt::PlainText);
    PlotNote->setWordWrap(true);
    ResetZoom = Button(QStringLiteral("ResetZoom"), QStringLiteral("Reset zoom"), this);

    // One action serves both the table's context menu and the button below, so enabling and
    // triggering are decided in one place.
    mShowInDeck = new QAction(QStringLiteral("Show in deck"), this);
    mShowInDeck->setObjectName(QStringLiteral("mShowInDeck"));
    SummaryTable->addAction(mShowInDeck);
    SummaryTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    ShowInDeck = Button(QStringLiteral("ShowInDeck"), QStringLiteral("Show in deck"), this);
    ExportSummary =
        Button(QStringLiteral("ExportSummary"), QStringLiteral("Export summary..."), this);
    ExportHydrographs =
        Button(QStringLiteral("ExportHydrographs"), QStringLiteral("Export hydrographs..."), this);
    SavePlotPng =
        Button(QStringLiteral("SavePlotPng"), QStringLiteral("Save plot as PNG..."), this);
    SavePlotSvg =
        Button(QStringLiteral("SavePlotSvg"), QStringLiteral("Save plot as SVG..."), this);
    CloseButton = Button(QStringLiteral("CloseButton"), QStringLiteral("Close"), this);
    CompareWith = new QComboBox(this);
    CompareWith->setObjectName(QStringLiteral("CompareWith"));
    CompareWith->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* compareLabel = new QLabel(QStringLiteral("Compare &with:"), this);
    compareLabel->setBuddy(CompareWith);
    DeckDifference = new QPlainTextEdit(this);
    DeckDifference->setObjectName(QStringLiteral("DeckDifference"));
    DeckDifference->setReadOnly(true);
    DeckDifference->setLineWrapMode(QPlainTextEdit::NoWrap);
    DeckDifference->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    DeckDifference->setMaximumHeight(110);
    SaveDifference =
        Button(QStringLiteral("SaveDifference"), QStringLiteral("Save changes..."), this);

    auto* status = new QHBoxLayout;
    status->addWidget(RunStatus, 1);
    status->addWidget(ShowLastLines, 0, Qt::AlignTop);
    status->addWidget(compareLabel, 0, Qt::AlignTop);
    status->addWidget(CompareWith, 0, Qt::AlignTop);
    auto* difference = new QHBoxLayout;
    difference->addWidget(DeckDifference, 1);
    difference->addWidget(SaveDifference, 0, Qt::AlignTop);
    auto* tables = new QWidget(this);
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    tablesLayout->addWidget(SummaryTable, 3);
    tablesLayout->addWidget(RatioTable, 2);
    auto* plot = new QWidget(this);
    auto* plotLayout = new QVBoxLayout(plot);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(Plot, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(Readout);
    under->addWidget(PlotNote, 1);
    under->addWidget(ResetZoom);
    plotLayout->addLayout(under);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(tables);
    split->addWidget(plot);
    // Extra height is shared 2 to 3 between the tables and the plot.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ShowInDeck, ExportSummary, ExportHydrographs, SavePlotPng, SavePlotSvg})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(status);
    top->addWidget(LastLines);
    top->addWidget(ReadNotes);
    top->addLayout(difference);
    top->addWidget(split, 1);
    top->addLayout(buttons);

    // Filling the summary chooses its stations; whoever fills it plots them once it is done.
    connect(SummaryTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_fillingSummary) replot();
    });
    // Follows the current cell, not the selection: several rows may be selected, but the deck can
    // be shown at one station only.
    connect(SummaryTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { mShowInDeck->setEnabled(!currentStation().isEmpty()); });
    connect(mShowInDeck, &QAction::triggered, this, [this] {
        const QString s = currentStation();
        if (!s.isEmpty()) emit showInDeck(s);
    });
    // Carries the action's enabled state over to the button, so code elsewhere sets the action and
    // never the button.
    connect(mShowInDeck, &QAction::changed, this,
            [this] { ShowInDeck->setEnabled(mShowInDeck->isEnabled()); });
    connect(ShowInDeck, &QPushButton::clicked, mShowInDeck, &QAction::trigger);
    connect(ShowLastLines, &QPushButton::clicked, this,
            [this] { emit showOutputLines(m_file, m_output.firstLastLine); });
    connect(Plot, &HydrographChart::readout, Readout, &QLabel::setText);
    connect(ResetZoom, &QPushButton::clicked, Plot, &HydrographChart::resetZoom);
    connect(ExportSummary, &QPushButton::clicked, this, &RunResults::exportSummary);
    connect(ExportHydrographs, &QPushButton::clicked, this, &RunResults::exportHydrographs);
    connect(SavePlotPng, &QPushButton::clicked, this, &RunResults::savePlotPng);
    connect(SavePlotSvg, &QPushButton::clicked, this, &RunResults::savePlotSvg);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // activated comes only from the user's choice. The setCurrentIndex calls made in this class do
    // not raise it, so they cannot start a second comparison.
    connect(CompareWith, &QComboBox::activated, this, &RunResults::compareChosen);
    // Saves the text just as it is shown. toPlainText does not end in a line break, so one is
    // added to close the last line.
    connect(SaveDifference, &QPushButton::clicked, this, [this] {
        const auto path = chooseSaveFile(QStringLiteral("Save the deck's changes"),
                                         QStringLiteral("Text files(*.txt)|*.txt"),
                                         QStringLiteral("-changes.txt"));
        if (path) writeFile(*path, DeckDifference->toPlainText().toUtf8() + '\n');
    });

    // Starts from an empty output with no file name, which gives the status "No output file.",
    // disables the exports and hides the panes that have nothing to show.
    showOutput(RunOutput{}, QString());
}

// Shows the output even when reading failed, so that the results of the file before do not stay on
// view. The error goes in afterwards, because showOutput writes a status of its own that would
// replace it.
bool RunResults::loadFile(const QString& outputFile, std::optional<RunoffSummary> earlier) {
    RunOutput out;
    QString error;
    const bool ok = ReadRunOutputFile(outputFile, &out, &error);
    showOutput(std::move(out), outputFile, std::move(earlier));
    if (!ok) showStatus(error);
    return ok;
}

// The order of steps matters: recode, store, find the deck and run, work out the changes, size
// m_decoded, and only then fill and plot. m_plottedStations is left alone on purpose of the
// filling that follows, which uses it to select the same stations again.
void RunResults::showOutput(RunOutput output, const QString& outputFile,
                            std::optional<RunoffSummary> earlier) {
    // Both summaries go through the same codec before they are compared; otherwise one station
    // could appear under two spellings.
    if (m_codec) {
        RecodeRunOutput(output, *m_codec);
        if (earlier)
            for (SummaryRow& r : earlier->rows) r.station = m_codec->recode(r.station);
    }
    m_output = std::move(output);
    m_file = outputFile;
    m_earlier = std::move(earlier);
    // A new output: any comparison was with the one before.
    m_other.reset();
    m_otherDecoded.clear();
    m_thisRun.reset();
    // value(0) gives an empty path when no deck is known for this output, and the search for a
    // kept run is then skipped.
    m_deckPath = outputFile.isEmpty() ? QString() : RunStore().decksFor(outputFile).value(0);
    if (!m_deckPath.isEmpty()) {
        // The kept run that wrote this output, when it is one.
        const QFileInfo info(outputFile);
        // A run is recognised by the size of its output together with the file's time of change in
        // milliseconds. A file written again since then no longer matches, and m_thisRun stays
        // empty.
        for (const KeptRun& r : RunStore().runs(m_deckPath))
            if (r.hasOutput && r.outputSize == info.size() &&
                r.outputStamp == QByteArray::number(info.lastModified().toMSecsSinceEpoch())) {
                m_thisRun = r;
                break;
            }
    }
    // Needs m_deckPath and m_thisRun settled first, since it lists the deck's runs and leaves out
    // this one and those after it.
    fillCompareWith();
    showDifference();
    m_changes.reset();
    // Needs both summaries. fillSummary reads the result by row number, so its rows stand in the
    // order of this output's summary rows.
    if (m_earlier && m_output.summary) m_changes = CompareSummaries(*m_earlier, *m_output.summary);
    // One empty slot for each hydrograph table, filled by replot when its station is first chosen.
    // replot and showNotes index or walk this list, so it has to match the output before they run.
    m_decoded.assign(m_output.hydrographs.size(), std::nullopt);
    fillSummary();
    fillRatios();
    showStatus();
    // Called outright because fillSummary holds back the replot that its own selection would
    // cause.
    replot();
    emit outputShown();
}

void RunResults::showStatus(const QString& readError) {
    const QString name = QFileInfo(m_file).fileName();
    QString s;
    const bool unread = !readError.isEmpty();
    if (m_file.isEmpty()) {
        s = QStringLiteral("No output file.");
    } else if (unread) {
        s = QStringLiteral("%1 could not be read: %2").arg(m_file, readError);
    } else if (m_output.endedNormally) {
        s = QStringLiteral("%1: HEC-1 ended normally.").arg(name);
    } else {
        s = QStringLiteral(
                "%1: HEC-1 did not end normally: the output has no \"NORMAL END OF "
                "HEC-1\" line. Its last lines:")
                .arg(name);
    }
    if (!m_output.summary && !m_file.isEmpty() && !unread)
        s += QStringLiteral(" The output has no runoff summary.");
    if (m_changes) {
        if (!m_changes->comparable)
            s += QStringLiteral(" The run before gave other units; no changes are shown.");
        else if (!m_changes->gone.isEmpty())
            s += QStringLiteral(" No longer in the summary: %1.")
                     .arg(m_changes->gone.join(QStringLiteral(", ")));
    }
    if (m_other && !m_comparison.comparable)
        s += QStringLiteral(" Not compared with %1: %2.").arg(otherPhrase(), m_comparison.problem);
    RunStatus->setText(s);
    const bool failed = !m_file.isEmpty() && !unread && !m_output.endedNormally;
    LastLines->setVisible(failed);
    LastLines->setPlainText(failed ? m_output.lastLines.join(u'\n') : QString());
    ShowLastLines->setVisible(failed && !m_output.lastLines.isEmpty());
    showNotes();
}

// Joins the notes on the whole output with those of the tables decoded so far. The list can
// therefore grow as more stations are plotted, which is why replot ends with this call.
void RunResults::showNotes() {
    QStringList lines;
    const auto add = [&lines](const ReadNote& n) {
        lines << (n.line >= 0 ? QStringLiteral("Line %1: %2").arg(n.line + 1).arg(n.text) : n.text);
    };
    for (const ReadNote& n : m_output.notes) add(n);
    for (const auto& h : m_decoded)
        if (h)
            for (const ReadNote& n : h->notes) add(n);
    ReadNotes->setPlainText(lines.isEmpty() ? QString()
                                            : QStringLiteral("Not read:\n") + lines.join(u'\n'));
    ReadNotes->setVisible(!lines.isEmpty());
}

void RunResults::fillSummary() {
    const bool comparing = m_other && m_comparison.comparable;
    const bool changes = !comparing && m_changes && m_changes->comparable;
    QStringList heads = SummaryHeads(m_output.units, changes);
    // The other run's columns come right after the peak's, where they are seen at once.
    constexpr int kCompared = kPeakTime + 1;
    const QString other = m_otherName.section(u' ', -1);
    if (comparing) {
        // Short heads: the flow unit is in the peak's own head, and all must fit beside it.
        const QStringList more{QStringLiteral("Peak %1").arg(other),
                               QStringLiteral("Time %1").arg(other), QStringLiteral("Change"),
                               QStringLiteral("Change %")};
        for (qsizetype k = 0; k < more.size(); ++k) heads.insert(kCompared + k, more[k]);
    }
    const qsizetype columns = heads.size();
    std::vector<ResultsTable::Row> rows;
    const auto sortOf = [](const std::optional<double>& v) {
        return v ? QVariant(*v) : QVariant();
    };
    // The comparison's cells, inserted at kCompared.
    const auto addCompared = [&](ResultsTable::Row& row, const StationComparison& c) {
        const QStringList text{ValueText(c.peakA), ValueText(c.timeA), ChangeText(c.change),
                               c.percent ? QString::number(*c.percent, 'f', 1) : QString()};
        const QVariantList sort{sortOf(c.peakA), sortOf(c.timeA), sortOf(c.change),
                                sortOf(c.percent)};
        for (qsizetype k = 0; k < text.size(); ++k) {
            row.text.insert(kCompared + k, text[k]);
            row.sort.insert(kCompared + k, sort[k]);
        }
    };
    // Empty cells up to the last column.
    const auto fill = [columns](ResultsTable::Row& row) {
        while (row.text.size() < columns) row.text << QString();
        row.sort.resize(columns);
    };
    // This output's summary rows in order, each with its comparison.
    std::vector<const StationComparison*> compared;
    if (comparing)
        for (const StationComparison& c : m_comparison.rows)
            if (c.in != StationComparison::In::EarlierOnly) compared.push_back(&c);
    std::set<QString> listed;
    if (m_output.summary) {
        const auto& summary = m_output.summary->rows;
        rows.reserve(summary.size());
        for (size_t i = 0; i < summary.size(); ++i) {
            const SummaryRow& r = summary[i];
            const PeakChange* change = changes ? &m_changes->rows[i] : nullptr;
            ResultsTable::Row row;
            row.text = SummaryCells(r, change);
            row.sort.reserve(columns);
            row.sort << row.text[kOperation] << r.station;
            for (int c = kPeakFlow; c <= kMaxStageTime; ++c) row.sort << sortOf(SummaryValue(r, c));
            if (change) {
                const auto changeSort = [&](const std::optional<double>& v) {
                    return change->isNew || !v ? QVariant() : QVariant(*v);
                };
                row.sort << changeSort(change->flow) << changeSort(change->time);
            }
            if (comparing && i < compared.size()) addCompared(row, *compared[i]);
            fill(row);
            row.station = r.station;
            row.summary = true;
            rows.push_back(std::move(row));
            listed.insert(r.station);
        }
    }
    // Stations of the other run only.
    if (comparing)
        for (const StationComparison& c : m_comparison.rows) {
            if (c.in != StationComparison::In::EarlierOnly) continue;
            ResultsTable::Row row;
            row.text = QStringList{QStringLiteral("only in %1").arg(otherPhrase()), c.station,
                                   QString(), QString()};
            row.sort = QVariantList{QString(), c.station, QVariant(), QVariant()};
            addCompared(row, c);
            fill(row);
            row.station = c.station;
            row.summary = true;
            rows.push_back(std::move(row));
            listed.insert(c.station);
        }
    // Stations with a table but no summary row (a summary cut off or missing) can still be
    // plotted; their values stay empty.
    for (const HydrographTable& t : m_output.hydrographs) {
        if (!listed.insert(t.station).second) continue;
        ResultsTable::Row row;
        row.text = QStringList{QString(), t.station};
        row.sort = QVariantList{QVariant(), t.station};
        fill(row);
        row.station = t.station;
        rows.push_back(std::move(row));
    }
    m_summaryModel->setRows(std::move(heads), std::move(rows));
    SummaryTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_summarySort->sort(-1);
    FitColumns(SummaryTable);

    // Keep the stations plotted before (a run after a change is compared so), else start with
    // the first station that has a hydrograph table.
    const QStringList before = m_plottedStations;
    QItemSelection keep;
    int first = -1;
    for (int r = 0; r < m_summarySort->rowCount(); ++r) {
        const QString s = m_summarySort->index(r, 0).data(kStationRole).toString();
        if (before.contains(s))
            keep.select(m_summarySort->index(r, 0),
                        m_summarySort->index(r, m_summarySort->columnCount() - 1));
        for (const HydrographTable& t : m_output.hydrographs)
            if (first < 0 && t.station == s) first = r;
    }
    if (first < 0 && m_summarySort->rowCount() > 0) first = 0;
    QItemSelectionModel* selection = SummaryTable->selectionModel();
    m_fillingSummary = true;
    if (!keep.isEmpty()) {
        selection->setCurrentIndex(keep.first().topLeft(), QItemSelectionModel::NoUpdate);
        selection->select(keep, QItemSelectionModel::ClearAndSelect);
    } else if (first >= 0) {
        selection->setCurrentIndex(m_summarySort->index(first, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_fillingSummary = false;
    mShowInDeck->setEnabled(!currentStation().isEmpty());
    // A multi-ratio run prints the multi-ratio summary in place of the runoff summary.
    ExportSummary->setEnabled((m_output.summary && !m_output.summary->rows.empty()) ||
                              (m_output.ratios && !m_output.ratios->rows.empty()));
}

// The ratio table is shown only for an output that has ratios; otherwise it is emptied and hidden,
// so no rows of an earlier output remain.
void RunResults::fillRatios() {
    RatioTable->setVisible(m_output.ratios.has_value());
    if (!m_output.ratios) {
        m_ratioModel->clear();
        return;
    }
    QStringList heads = RatioHeads(*m_output.ratios, m_output.units);
    // Four fixed columns come first, then a flow and a time for each ratio, so 14 heads mean (14 -
    // 4) / 2 = 5 ratios.
    const size_t count = size_t(heads.size() - 4) / 2;
    std::vector<ResultsTable::Row> rows;
    for (const RatioRow& r : m_output.ratios->rows) {
        ResultsTable::Row row;
        row.text = RatioCells(r, count);
        // The plan is turned into a double because SummarySort compares by value only between
        // doubles; as an int, plan 10 would sort before plan 9.
        row.sort = QVariantList{row.text[0], row.text[1], r.area ? QVariant(*r.area) : QVariant(),
                                double(r.plan)};
        // Keeps flow and time in pairs as in the heads. SortValue gives an empty value where a row
        // has fewer ratios than the table.
        for (size_t i = 0; i < count; ++i)
            row.sort << SortValue(r.peakFlow, i) << SortValue(r.peakTime, i);
        rows.push_back(std::move(row));
    }
    m_ratioModel->setRows(std::move(heads), std::move(rows));
    RatioTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_ratioSort->sort(-1);
    RatioTable->resizeColumnsToContents();
}

// The station of the current cell, whichever column it is in, or an empty string when there is
// none; callers use the empty string to tell that nothing can be shown.
QString RunResults::currentStation() const {
    const QModelIndex i = SummaryTable->currentIndex();
    if (!i.isValid()) return {};
    return i.siblingAtColumn(0).data(kStationRole).toString();
}

void RunResults::replot() {
    QStringList chosen;
    for (int r = 0; r < m_summarySort->rowCount(); ++r) {
        if (!SummaryTable->selectionModel()->isRowSelected(r, {})) continue;
        const QString s = m_summarySort->index(r, 0).data(kStationRole).toString();
        if (!chosen.contains(s)) chosen << s;
    }
    m_plotted.clear();
    m_plottedStations.clear();
    QStringList missing;
    for (const QString& s : chosen) {
        bool found = false;
        for (size_t k = 0; k < m_output.hydrographs.size(); ++k) {
            if (m_output.hydrographs[k].station != s) continue;
            if (!m_decoded[k]) m_decoded[k] = DecodeHydrograph(m_output, m_output.hydrographs[k]);
            if (m_decoded[k]->ordinates.empty()) continue;
            m_plotted.push_back(*m_decoded[k]);
            found = true;
        }
        if (found)
            m_plottedStations << s;
        else
            missing << s;
    }
    m_otherPlotted.clear();
    if (m_other) {
        // The other run's lines of the stations plotted here first, in their order, so that
        // each takes its partner's colour; then a station whose table only the other run has
        // (one it alone computed) is plotted from there, not called missing.
        QStringList fromOther;
        for (const QString& st : m_plottedStations + missing)
            for (size_t k = 0; k < m_other->hydrographs.size(); ++k) {
                if (m_other->hydrographs[k].station != st) continue;
                if (!m_otherDecoded[k])
                    m_otherDecoded[k] = DecodeHydrograph(*m_other, m_other->hydrographs[k]);
                if (m_otherDecoded[k]->ordinates.empty()) continue;
                m_otherPlotted.push_back(*m_otherDecoded[k]);
                if (!m_plottedStations.contains(st)) fromOther << st;
            }
        for (const QString& st : fromOther) missing.removeAll(st);
    }
    QString message;
    if (m_output.hydrographs.empty())
        message = QStringLiteral("No hydrograph tables in this output: ") + kWhatIsPrinted;
    else if (chosen.isEmpty())
        message = QStringLiteral("Choose stations in the summary to plot their hydrographs.");
    else
        message = QStringLiteral("No hydrograph table printed for %1: ")
                      .arg(missing.join(QStringLiteral(", "))) +
                  kWhatIsPrinted;
    const bool anyPlotted = !m_plotted.empty() || !m_otherPlotted.empty();
    if (m_other) {
        const QDateTime when = m_thisRun ? m_thisRun->time : QFileInfo(m_file).lastModified();
        m_plotName = RunName(when);
        m_otherPlotName = m_otherName;
        // Two runs in one minute: the legend tells them apart by their seconds.
        if (m_plotName == m_otherPlotName && m_otherTime) {
            m_plotName = RunName(when, true);
            m_otherPlotName = RunName(*m_otherTime, true);
        }
        Plot->plotCompared(m_plotted, m_plotName, m_otherPlotted, m_otherPlotName, m_output.units,
                           message);
    } else {
        Plot->plot(m_plotted, m_output.units, message);
    }
    if (anyPlotted && !missing.isEmpty())
        PlotNote->setText(QStringLiteral("No hydrograph table printed for %1: ")
                              .arg(missing.join(QStringLiteral(", "))) +
                          kWhatIsPrinted);
    else
        PlotNote->clear();
    Readout->clear();
    ExportHydrographs->setEnabled(anyPlotted);
    SavePlotPng->setEnabled(!m_file.isEmpty());
    SavePlotSvg->setEnabled(!m_file.isEmpty());
    ResetZoom->setEnabled(anyPlotted);
    showNotes();
}

// Proposes a name beside the output file. Only the last extension is dropped, so "dam.v2.out" with
// "-summary.csv" becomes "dam.v2-summary.csv". The result is empty when no file was chosen.
std::optional<QString> RunResults::chooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& suffix) {
    const QFileInfo out(m_file);
    Prompt::FileDialog d;
    d.save = true;
    d.filter = filter;
    d.title = title;
    d.proposed = out.absolutePath() + u'/' + out.completeBaseName() + suffix;
    return m_prompt.chooseFile(this, d);
}

// Reports a failure to the user itself, so callers need not look at the result.
bool RunResults::writeFile(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!SafeWrite::WriteFile(path, bytes, &error)) {
        writeFailed(path, error);
        return false;
    }
    return true;
}

void RunResults::writeFailed(const QString& path, const QString& reason) {
    m_prompt.message(this, QStringLiteral("%1 could not be written: %2").arg(path, reason), kTitle,
                     Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

// The runoff summary goes first; the ratio summary is exported only when there are no runoff rows.
// With neither, it returns before asking for a file name.
void RunResults::exportSummary() {
    const bool runoff = m_output.summary && !m_output.summary->rows.empty();
    if (!runoff && !(m_output.ratios && !m_output.ratios->rows.empty())) return;
    const auto path =
        chooseSaveFile(QStringLiteral("Export summary"), QStringLiteral("CSV files(*.csv)|*.csv"),
                       QStringLiteral("-summary.csv"));
    if (!path) return;
    if (!runoff) {
        std::vector<int> order;
        // Takes the rows as sorted on screen and turns each into its row in the source model,
        // which is also its place in the output's ratio rows, since fillRatios adds them one for
        // one.
        for (int r = 0; r < m_ratioSort->rowCount(); ++r)
            order.push_back(m_ratioSort->mapToSource(m_ratioSort->index(r, 0)).row());
        writeFile(*path, RatioCsv(*m_output.ratios, m_output.units, order));
        return;
    }
    // The table as shown, in its order: the change columns or the comparison's, whichever it has.
    const QAbstractItemModel* m = SummaryTable->model();
    QStringList heads;
    for (int c = 0; c < m->columnCount(); ++c) heads << m->headerData(c, Qt::Horizontal).toString();
    QByteArray csv = Csv::Record(heads);
    for (int r = 0; r < m->rowCount(); ++r) {
        // Leaves out stations that have only a hydrograph table, as they hold no summary values.
        if (!m->index(r, 0).data(kSummaryRowRole).toBool()) continue;
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        csv += Csv::Record(cells);
    }
    writeFile(*path, csv);
}

void RunResults::exportHydrographs() {
    if (m_plotted.empty() && m_otherPlotted.empty()) return;
    const auto path = chooseSaveFile(QStringLiteral("Export hydrographs"),
                                     QStringLiteral("CSV files(*.csv)|*.csv"),
                                     QStringLiteral("-hydrographs.csv"));
    if (!path) return;
    // While compared, both runs' lines, named as the legend names them.
    std::vector<Hydrograph> shown = m_plotted;
    QStringList names;
    if (m_other) {
        for (const Hydrograph& h : m_plotted) names << RunSeriesName(h, m_plotName);
        for (const Hydrograph& h : m_otherPlotted) {
            shown.push_back(h);
            names << RunSeriesName(h, m_otherPlotName);
        }
    }
    writeFile(*path, HydrographsCsv(shown, m_output.units, names));
}

void RunResults::savePlotPng() {
    const auto path =
        chooseSaveFile(QStringLiteral("Save plot as PNG"),
                       QStringLiteral("PNG images(*.png)|*.png"), QStringLiteral("-plot.png"));
    if (!path) return;
    // The image is made in memory first, so a failure to encode it is reported before the chosen
    // file is touched.
    QBuffer image;
    image.open(QIODevice::WriteOnly);
    Plot->settle();
    QImageWriter w(&image, "png");
    if (!w.write(Plot->grab().toImage())) return writeFailed(*path, w.errorString());
    writeFile(*path, image.data());
}

void RunResults::savePlotSvg() {
    const auto path =
        chooseSaveFile(QStringLiteral("Save plot as SVG"),
                       QStringLiteral("SVG images(*.svg)|*.svg"), QStringLiteral("-plot.svg"));
    if (!path) return;
    QBuffer image;
    image.open(QIODevice::WriteOnly);
    Plot->settle();
    QSvgGenerator svg;
    svg.setOutputDevice(&image);
    svg.setSize(Plot->size());
    // The view box has the same size as the drawing, so one unit in the SVG is one pixel of the
    // widget.
    svg.setViewBox(QRect(QPoint(0, 0), Plot->size()));
    svg.setTitle(kTitle);
    {
        // The painter has to end before the buffer is read, because the generator writes out the
        // drawing when painting ends. The inner block sees to that.
        QPainter p(&svg);
        Plot->render(&p);
    }
    writeFile(*path, image.data());
}

// To be called after showOutput or loadFile, which look up the deck and run by themselves and
// would overwrite what is set here.
void RunResults::setDeck(const QString& deckPath, const std::optional<KeptRun>& thisRun) {
    m_deckPath = deckPath;
    m_thisRun = thisRun;
    fillCompareWith();
}

// Keeps the box and m_deckRuns in step: entry 0 is no comparison, entry k + 1 is m_deckRuns[k],
// and the last entry asks for a file. compareChosen relies on this layout.
void RunResults::fillCompareWith() {
    m_filling = true;
    CompareWith->clear();
    m_deckRuns.clear();
    CompareWith->addItem(QStringLiteral("(no other run)"));
    if (!m_deckPath.isEmpty())
        for (const KeptRun& r : RunStore().runs(m_deckPath)) {
            // A run without an output has nothing to compare, and this run would only be compared
            // with itself. When this run is not known, every run that has an output is offered.
            if (!r.hasOutput || (m_thisRun && r.id == m_thisRun->id)) continue;
            // Only runs before this one are offered: the change is always later minus earlier.
            if (m_thisRun && r.time > m_thisRun->time) continue;
            m_deckRuns.push_back(r);
            CompareWith->addItem(r.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                                 QStringLiteral("  ") + RunStatusText(r.status));
        }
    CompareWith->addItem(QStringLiteral("Other output file..."));
    CompareWith->setCurrentIndex(0);
    CompareWith->setEnabled(!m_file.isEmpty());
    m_filling = false;
}

// With three kept runs the box has five entries: 0 ends the comparison, 1 to 3 are runs, and 4
// opens the file dialog. Entry 2 is thus m_deckRuns[1].
void RunResults::compareChosen(int index) {
    if (m_filling) return;
    if (index <= 0) {
        clearComparison();
        return;
    }
    if (index == CompareWith->count() - 1) {
        chooseOtherOutput();
        return;
    }
    const KeptRun& r = m_deckRuns[size_t(index - 1)];
    QString error;
    const std::optional<QByteArray> bytes = RunStore::ReadOutput(r, &error);
    if (!bytes) {
        m_prompt.message(this,
                         QStringLiteral("The output of that run cannot be read.\n%1").arg(error),
                         kTitle, Prompt::Buttons::Ok, Prompt::Icon::Warning);
        CompareWith->setCurrentIndex(0);
        return;
    }
    // This run's deck is passed only when the run is known; without it showDifference falls back
    // on the input listings.
    compareWith(ReadRunOutput(*bytes), RunName(r.time), RunStore::ReadDeck(r),
                m_thisRun ? RunStore::ReadDeck(*m_thisRun) : std::nullopt, r.time);
    // compareWith finds the entry by its time, and of two runs with the same time it stops at the
    // later entry. This line goes back to the one that was chosen.
    CompareWith->setCurrentIndex(index);
}

void RunResults::chooseOtherOutput() {
    Prompt::FileDialog d;
    d.filter = QStringLiteral("Output files(*.out)|*.out|All files(*.*)|*.*");
    d.mustExist = true;
    d.title = QStringLiteral("Compare with");
    d.proposed = QFileInfo(m_file).absolutePath() + u'/';
    const std::optional<QString> chosen = m_prompt.chooseFile(this, d);
    if (!chosen) {
        CompareWith->setCurrentIndex(m_other ? CompareWith->currentIndex() : 0);
        return;
    }
    RunOutput other;
    QString error;
    if (!ReadRunOutputFile(*chosen, &other, &error)) {
        m_prompt.message(this, QStringLiteral("%1 cannot be read.\n%2").arg(*chosen, error), kTitle,
                         Prompt::Buttons::Ok, Prompt::Icon::Warning);
        CompareWith->setCurrentIndex(0);
        return;
    }
    // A file chosen by hand comes without a deck or a time, so it is named by its file name and
    // the deck changes are taken from the listings.
    compareWith(std::move(other), QFileInfo(*chosen).fileName());
}

// Sets all that belongs to the other run before anything is filled, since the table, status, plot
// and deck changes each read it. The optional decks and time may be missing.
void RunResults::compareWith(RunOutput other, const QString& otherName,
                             const std::optional<QByteArray>& otherDeck,
                             const std::optional<QByteArray>& thisDeck,
                             const std::optional<QDateTime>& otherTime) {
    // The output on show was recoded when it was stored, so the other one must be too, or the same
    // station might not be matched.
    if (m_codec) RecodeRunOutput(other, *m_codec);
    m_other = std::move(other);
    m_otherTime = otherTime;
    m_otherName = otherName;
    m_otherDeck = otherDeck;
    m_thisDeck = thisDeck;
    // The other run goes first, as the earlier one. Turning the two round would turn the sign of
    // every change.
    m_comparison = CompareOutputs(*m_other, m_output);
    // CompareWith names the run compared with, however it was chosen.
    for (size_t k = 0; otherTime && k < m_deckRuns.size(); ++k)
        if (m_deckRuns[k].time == *otherTime) CompareWith->setCurrentIndex(int(k) + 1);
    // One slot for each of the other run's tables; replot indexes this list, so it has to be sized
    // before that call.
    m_otherDecoded.assign(m_other->hydrographs.size(), std::nullopt);
    fillSummary();
    showStatus();
    replot();
    showDifference();
}

// The old m_comparison stays in place, as its readers check m_other first. Refilling brings back
// the change columns from the run before, when there are any.
void RunResults::clearComparison() {
    m_other.reset();
    m_otherDecoded.clear();
    CompareWith->setCurrentIndex(0);
    fillSummary();
    showStatus();
    replot();
    showDifference();
}

QString RunResults::otherPhrase() const {
    return m_otherName.startsWith(QLatin1String("run of ")) ? QStringLiteral("the ") + m_otherName
                                                            : m_otherName;
}

void RunResults::showDifference() {
    const bool shown = m_other.has_value();
    DeckDifference->setVisible(shown);
    SaveDifference->setVisible(shown);
    if (!shown) {
        DeckDifference->clear();
        return;
    }
    // The decks as run when both are kept, else the decks as the two outputs list them.
    const bool decks = m_otherDeck && m_thisDeck;
    const QStringList a = decks ? Lines(*m_otherDeck) : ListingLines(*m_other);
    const QStringList b = decks ? Lines(*m_thisDeck) : ListingLines(m_output);
    const QStringList lines = DifferenceLines(DiffDecks(a, b, CardCatalogue()));
    QString head = QStringLiteral("Changes in the deck since %1").arg(otherPhrase());
    if (!decks) head += QStringLiteral(" (from the input listings)");
    DeckDifference->setPlainText(
        head + u':' + u'\n' +
        (lines.isEmpty() ? QStringLiteral("No card changed.") : lines.join(u'\n')));
}
