#include "ui/runs/RunHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "core/catalogue/Catalogue.h"
#include "core/document/DeckText.h"
#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "core/runs/DeckDifference.h"
#include "core/runs/Gzip.h"
#include "core/util/CardUtil.h"
#include "core/util/Prompt.h"
#include "ui/results/RunResults.h"

namespace {

const QString kTitle = QStringLiteral("Run History");

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QStringList Lines(const QByteArray& bytes) {
    QStringList lines;
    for (const QByteArray& l : DeckText::SplitLines(bytes)) lines << QString::fromLatin1(l);
    return lines;
}

const Catalogue& CardCatalogue() {
    static const Catalogue c =
        Catalogue::ReadFile(CardUtil::AppFolder() + QStringLiteral("COEDHEC1.HPG"));
    return c;
}

QString Clock(const QDateTime& t) {
    return t.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QTableWidgetItem* Item(const QString& text, bool right = false) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (right) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

}  // namespace

RunHistory::RunHistory(Prompt& prompt, QWidget* parent) : QWidget(parent), m_prompt(prompt) {
    setObjectName(QStringLiteral("RunHistory"));
    setWindowFlag(Qt::Window);
    setWindowTitle(kTitle);
    resize(900, 420);

    DeckName = new QLabel(this);
    DeckName->setObjectName(QStringLiteral("DeckName"));
    DeckName->setTextFormat(Qt::PlainText);
    Runs = new QTableWidget(0, 6, this);
    Runs->setObjectName(QStringLiteral("Runs"));
    Runs->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Status"),
                                     QStringLiteral("Last station"), QStringLiteral("Peak"),
                                     QStringLiteral("Time of peak (hours)"),
                                     QStringLiteral("Deck changes since the run before")});
    Runs->setSelectionBehavior(QAbstractItemView::SelectRows);
    Runs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Runs->verticalHeader()->hide();
    Runs->horizontalHeader()->setStretchLastSection(true);
    Runs->setWordWrap(false);
    OpenRunOutput = Button(QStringLiteral("OpenRunOutput"), QStringLiteral("&Open output"), this);
    ShowRunResults =
        Button(QStringLiteral("ShowRunResults"), QStringLiteral("Show &results"), this);
    CompareRuns = Button(QStringLiteral("CompareRuns"), QStringLiteral("&Compare"), this);
    RestoreRunDeck =
        Button(QStringLiteral("RestoreRunDeck"), QStringLiteral("Restore &deck"), this);
    DeleteRun = Button(QStringLiteral("DeleteRun"), QStringLiteral("De&lete"), this);
    CloseButton = Button(QStringLiteral("CloseButton"), QStringLiteral("Close"), this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {OpenRunOutput, ShowRunResults, CompareRuns, RestoreRunDeck, DeleteRun})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DeckName);
    top->addWidget(Runs, 1);
    top->addLayout(buttons);

    connect(Runs, &QTableWidget::itemSelectionChanged, this, &RunHistory::updateButtons);
    connect(Runs, &QTableWidget::cellDoubleClicked, this, &RunHistory::showResultsClicked);
    connect(OpenRunOutput, &QPushButton::clicked, this, &RunHistory::openOutputClicked);
    connect(ShowRunResults, &QPushButton::clicked, this, &RunHistory::showResultsClicked);
    connect(CompareRuns, &QPushButton::clicked, this, &RunHistory::compareClicked);
    connect(RestoreRunDeck, &QPushButton::clicked, this, &RunHistory::restoreClicked);
    connect(DeleteRun, &QPushButton::clicked, this, &RunHistory::deleteClicked);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    updateButtons();
}

void RunHistory::setDeck(const QString& deckPath, const RunStore& store) {
    m_deck = deckPath.isEmpty() ? QString() : QFileInfo(deckPath).absoluteFilePath();
    m_store = store;
    refresh();
}

void RunHistory::refresh() {
    m_runs = m_deck.isEmpty() ? std::vector<KeptRun>() : m_store.runs(m_deck);
    DeckName->setText(
        m_deck.isEmpty() ? QStringLiteral("No deck is open.")
        : m_runs.empty()
            ? QStringLiteral("%1: no runs kept yet.").arg(QDir::toNativeSeparators(m_deck))
            : QStringLiteral("%1: %2 runs kept, newest first.")
                  .arg(QDir::toNativeSeparators(m_deck))
                  .arg(m_runs.size()));
    Runs->clearContents();
    Runs->setRowCount(int(m_runs.size()));
    // Each deck is read once, for the changes on its row and the row above.
    std::vector<std::optional<QStringList>> decks(m_runs.size());
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].hasDeck)
            if (const std::optional<QByteArray> b = RunStore::ReadDeck(m_runs[i]))
                decks[i] = Lines(*b);
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const KeptRun& r = m_runs[i];
        const int row = int(i);
        Runs->setItem(row, 0,
                      Item(r.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        Runs->setItem(row, 1, Item(RunStatusText(r.status)));
        Runs->setItem(row, 2, Item(r.lastStation));
        Runs->setItem(
            row, 3,
            Item(r.peakFlow ? ValueText(r.peakFlow) + u' ' + UnitNamesOf(r.units).flow : QString(),
                 true));
        Runs->setItem(row, 4, Item(ValueText(r.peakTime), true));
        QString changes;
        QString tip;
        if (i + 1 < m_runs.size() && decks[i] && decks[i + 1]) {
            const std::vector<DeckDifference> d =
                DiffDecks(*decks[i + 1], *decks[i], CardCatalogue());
            changes = DifferenceSummary(d);
            tip = DifferenceLines(d).join(u'\n');
        } else if (i + 1 < m_runs.size()) {
            changes = QStringLiteral("(no deck kept to compare)");
        }
        QTableWidgetItem* c = Item(changes);
        c->setToolTip(tip);
        Runs->setItem(row, kChangesColumn, c);
    }
    Runs->resizeColumnsToContents();
    if (!m_runs.empty()) Runs->selectRow(0);
    updateButtons();
}

std::vector<int> RunHistory::chosen() const {
    std::set<int> rows;
    for (const QModelIndex& i : Runs->selectionModel()->selectedRows()) rows.insert(i.row());
    return {rows.begin(), rows.end()};
}

void RunHistory::updateButtons() {
    const std::vector<int> c = chosen();
    const bool one = c.size() == 1;
    const KeptRun* r = one ? &m_runs[size_t(c[0])] : nullptr;
    OpenRunOutput->setEnabled(r && r->hasOutput);
    ShowRunResults->setEnabled(r && r->hasOutput);
    CompareRuns->setEnabled(c.size() == 2 && m_runs[size_t(c[0])].hasOutput &&
                            m_runs[size_t(c[1])].hasOutput);
    RestoreRunDeck->setEnabled(r && r->hasDeck);
    DeleteRun->setEnabled(!c.empty());
}

void RunHistory::warn(const QString& text) {
    m_prompt.message(this, text, kTitle, Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

std::optional<QString> RunHistory::expandOutput(const KeptRun& run) {
    // Named after the deck and the run, so the viewer's title says which it is.
    const QString name =
        QFileInfo(m_deck).completeBaseName() + u'-' + run.id + QStringLiteral(".out");
    const QString file = m_expanded.filePath(name);
    QString error;
    if (!m_expanded.isValid() ||
        (!QFileInfo::exists(file) && !Gzip::ExpandFile(run.outputFile(), file, &error))) {
        warn(QStringLiteral("The output of the run of %1 cannot be read.\n%2")
                 .arg(Clock(run.time), m_expanded.isValid() ? error : m_expanded.errorString()));
        return std::nullopt;
    }
    return file;
}

RunResults* RunHistory::results() {
    if (!m_results) m_results = new RunResults(m_prompt, this);
    return m_results;
}

void RunHistory::openOutputClicked() {
    const std::vector<int> c = chosen();
    if (c.size() != 1) return;
    if (const auto file = expandOutput(m_runs[size_t(c[0])])) emit openOutput(*file);
}

void RunHistory::showResultsClicked() {
    const std::vector<int> c = chosen();
    if (c.size() != 1 || !m_runs[size_t(c[0])].hasOutput) return;
    const KeptRun& run = m_runs[size_t(c[0])];
    const auto file = expandOutput(run);
    if (!file) return;
    RunResults* w = results();
    w->loadFile(*file);
    w->setDeck(m_deck, run);
    w->show();
    w->raise();
    w->activateWindow();
}

void RunHistory::compareClicked() {
    const std::vector<int> c = chosen();
    if (c.size() != 2) return;
    // Rows are newest first: the lower row is the earlier run.
    const KeptRun& later = m_runs[size_t(c[0])];
    const KeptRun& earlier = m_runs[size_t(c[1])];
    const auto file = expandOutput(later);
    QString error;
    const std::optional<QByteArray> before = RunStore::ReadOutput(earlier, &error);
    if (!file) return;
    if (!before) {
        warn(QStringLiteral("The output of the run of %1 cannot be read.\n%2")
                 .arg(Clock(earlier.time), error));
        return;
    }
    RunResults* w = results();
    w->loadFile(*file);
    w->setDeck(m_deck, later);
    w->compareWith(ReadRunOutput(*before), QStringLiteral("run of %1").arg(Clock(earlier.time)),
                   RunStore::ReadDeck(earlier), RunStore::ReadDeck(later), earlier.time);
    w->show();
    w->raise();
    w->activateWindow();
}

void RunHistory::restoreClicked() {
    const std::vector<int> c = chosen();
    if (c.size() != 1) return;
    const KeptRun& run = m_runs[size_t(c[0])];
    QString error;
    const std::optional<QByteArray> deck = RunStore::ReadDeck(run, &error);
    if (!deck) {
        warn(QStringLiteral("The deck of the run of %1 cannot be read.\n%2")
                 .arg(Clock(run.time), error));
        return;
    }
    emit restoreDeck(DeckText::SplitLines(*deck),
                     QStringLiteral("restore of the deck of %1").arg(Clock(run.time)));
}

void RunHistory::deleteClicked() {
    const std::vector<int> c = chosen();
    if (c.empty()) return;
    const QString what = c.size() == 1
                             ? QStringLiteral("the run of %1").arg(Clock(m_runs[size_t(c[0])].time))
                             : QStringLiteral("these %1 runs").arg(c.size());
    if (m_prompt.message(this, QStringLiteral("Delete %1 from the run history?").arg(what), kTitle,
                         Prompt::Buttons::YesNo, Prompt::Icon::Warning) != Prompt::Answer::Yes)
        return;
    for (int i : c) {
        QString error;
        if (!m_store.remove(m_runs[size_t(i)], &error)) warn(error);
    }
    refresh();
}
