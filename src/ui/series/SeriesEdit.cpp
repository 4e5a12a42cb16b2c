#include "ui/series/SeriesEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/document/Deck.h"
#include "core/series/SeriesRules.h"
#include "core/util/Prompt.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/UiKit.h"
#include "ui/series/SeriesPlot.h"
#include "ui/series/SeriesTable.h"

using UiKit::Named;

namespace {

bool Timed(const QString& id) {
    switch (Series::KindOf(id)) {
        case Series::Kind::Cumulative:
        case Series::Kind::Incremental:
        case Series::Kind::Hydrograph:
        case Series::Kind::UnitGraph:
            return true;
        default:
            return false;
    }
}

QString Clock(double minutes) {
    const qint64 m = qRound64(minutes);
    return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QChar(u'0'));
}

QList<double> Numbers(const QStringList& values) {
    QList<double> out;
    out.reserve(values.size());
    for (const QString& v : values) out.append(Series::Number(v).value_or(0.0));
    return out;
}

}  // namespace

SeriesEdit::SeriesEdit(Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_deck(deck), m_main(main), m_prompt(prompt) {
    setObjectName(QStringLiteral("SeriesEdit"));
    setWindowTitle(QStringLiteral("Series"));

    SeriesTitle = Named<QLabel>("SeriesTitle", this);
    SeriesTitle->setTextFormat(Qt::PlainText);
    QFont bold = SeriesTitle->font();
    bold.setBold(true);
    SeriesTitle->setFont(bold);

    Table = new SeriesTable(this);
    Plot = new SeriesPlot(this);
    SeriesFindings = Named<QPlainTextEdit>("SeriesFindings", this);
    SeriesFindings->setReadOnly(true);
    SeriesFindings->setMaximumHeight(fontMetrics().height() * 4 + 12);

    InsertRow = Named<QPushButton>("InsertRow", QStringLiteral("&Insert row"), this);
    DeleteRows = Named<QPushButton>("DeleteRows", QStringLiteral("&Delete rows"), this);
    SeriesOK = Named<QPushButton>("SeriesOK", QStringLiteral("OK"), this);
    SeriesCancel = Named<QPushButton>("SeriesCancel", QStringLiteral("Cancel"), this);
    SeriesOK->setAutoDefault(false);
    SeriesCancel->setAutoDefault(false);

    auto* split = new QSplitter(this);
    split->addWidget(Table);
    split->addWidget(Plot);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 620});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(InsertRow);
    buttons->addWidget(DeleteRows);
    buttons->addStretch();
    buttons->addWidget(SeriesOK);
    buttons->addWidget(SeriesCancel);

    auto* box = new QVBoxLayout(this);
    box->addWidget(SeriesTitle);
    box->addWidget(split, 1);
    box->addWidget(SeriesFindings);
    box->addLayout(buttons);

    connect(Table, &SeriesTable::valuesChanged, this, &SeriesEdit::refresh);
    connect(InsertRow, &QPushButton::clicked, Table, &SeriesTable::insertRowHere);
    connect(DeleteRows, &QPushButton::clicked, Table, &SeriesTable::deleteChosenRows);
    connect(SeriesOK, &QPushButton::clicked, this, &SeriesEdit::SeriesOK_Click);
    connect(SeriesCancel, &QPushButton::clicked, this, &SeriesEdit::SeriesCancel_Click);
    resize(900, 560);
}

bool SeriesEdit::openAt(int line) {
    std::optional<Series::Group> g = Series::GroupAt(m_deck, line);
    if (!g) return false;
    m_group = std::move(g);
    const Series::Run& clicked = m_group->runs[m_group->clicked];
    m_minutes.reset();
    if (m_group->runs.size() == 1 && Timed(clicked.id))
        m_minutes = Series::IntervalMinutes(
            m_deck.count(), [this](int j) { return m_deck.line(j); }, clicked.first);

    QStringList ids;
    QList<QStringList> columns;
    int cards = 0;
    for (const Series::Run& r : m_group->runs) {
        ids.append(r.id);
        columns.append(r.values);
        cards += int(r.lines.size());
    }
    Table->fill(ids, columns);
    Table->resizeColumnsToContents();
    SeriesTitle->setText(QStringLiteral("%1: %2 card%3 from line %4")
                             .arg(m_group->title())
                             .arg(cards)
                             .arg(cards == 1 ? QString() : QStringLiteral("s"))
                             .arg(m_group->runs.first().first + 1));
    refresh();
    // The first time, over the card list's window rather than wherever the desktop likes.
    if (!m_placed && parentWidget()) {
        const QPoint corner = parentWidget()->window()->frameGeometry().topLeft();
        move(corner + QPoint(60, 60));
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    return true;
}

void SeriesEdit::refresh() {
    if (!m_group) return;
    const int rows = Table->rowCount();
    QStringList labels;
    labels.reserve(rows);
    for (int r = 0; r < rows; ++r)
        labels.append(m_minutes ? Clock(r * *m_minutes) : QString::number(r + 1));
    Table->setRowLabels(labels);
    Table->resizeColumnToContents(0);
    Table->model()->setHeaderData(0, Qt::Horizontal,
                                  m_minutes ? QStringLiteral("Time") : QStringLiteral("Row"));

    Table->clearMarks();
    QStringList messages;
    QList<SeriesPlot::Column> columns;
    for (int k = 0; k < m_group->runs.size(); ++k) {
        const QString& id = m_group->runs[k].id;
        const QStringList values = Table->values(k + 1);
        SeriesPlot::Column col{id, Numbers(values), {}};
        auto note = [&](const Series::RowFinding& f) {
            // A short column is marked at its first missing row.
            const int row = std::max(0, std::min(f.row, Table->rowCount() - 1));
            Table->mark(k + 1, row, f.message);
            col.marked.append(row);
            messages.append(QStringLiteral("%1 row %2: %3").arg(id).arg(row + 1).arg(f.message));
        };
        if (const auto f =
                Series::OrderFinding(id, {col.values.constData(), std::size_t(col.values.size())}))
            note(*f);
        if (const auto f = Series::CountFinding(id, int(values.size()))) note(*f);
        if (k > 0 && Series::CountsPaired(id) && Series::CountsPaired(m_group->runs[0].id)) {
            const int first = int(Table->values(1).size());
            if (int(values.size()) != first)
                note(Series::PairCountFinding(id, int(values.size()), m_group->runs[0].id, first));
        }
        columns.append(std::move(col));
    }
    SeriesFindings->setPlainText(messages.isEmpty() ? QStringLiteral("No problems found.")
                                                    : messages.join(u'\n'));
    Plot->plot(columns, m_minutes);
}

void SeriesEdit::SeriesOK_Click() {
    if (!m_group) return;
    QList<QStringList> values;
    QStringList problems;
    for (int k = 0; k < m_group->runs.size(); ++k) {
        values.append(Table->values(k + 1));
        problems += Series::WriteProblems(m_group->runs[k], values.last());
    }
    if (!problems.isEmpty()) {
        m_prompt.message(this,
                         QStringLiteral("These values cannot be written on the cards:\n") +
                             problems.mid(0, 12).join(u'\n'),
                         windowTitle(), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    // Nothing else may change the cards while they are written: the group must still be there.
    const std::optional<Series::Group> now = Series::GroupAt(m_deck, m_group->runs.first().first);
    bool same = now && now->runs.size() == m_group->runs.size();
    for (int k = 0; same && k < now->runs.size(); ++k)
        same = now->runs[k].first == m_group->runs[k].first &&
               now->runs[k].span == m_group->runs[k].span;
    if (!same) {
        m_prompt.message(this,
                         QStringLiteral("The cards of this series were changed in the deck "
                                        "since the series editor opened them. Open the series "
                                        "again to edit it."),
                         windowTitle(), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    const int first = m_group->runs[m_group->clicked].first;
    if (Series::WriteGroup(m_deck, *m_group, values)) {
        m_main.showList();
        m_main.selectLine(first);
    }
    m_group.reset();
    hide();
}

void SeriesEdit::SeriesCancel_Click() {
    m_group.reset();
    hide();
}
