/*
 * Lists a checker's findings in a window of their own, under a one-line summary. The findings
 * model feeds a proxy that only adds the severity colour, and the tree shows the proxy. The
 * summary is rewritten on each findingsChanged signal, while activating a row sends its line
 * number to the main window.
 */
#include "ui/check/DeckCheck.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/check/FindingsModel.h"
#include "core/check/LiveCheck.h"
#include "ui/check/CheckMarks.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/UiKit.h"

using Check::FindingsModel;

namespace {

// The severity in the colour of its mark in the card list.
class ColouredSeverity : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // Asking the index for SeverityRole comes back into this method, but with a role that
        // falls through to the base class, so it ends there.
        if (role == Qt::ForegroundRole && index.column() == FindingsModel::SeverityColumn)
            return Check::CheckMarks::colour(
                Check::Severity(index.data(FindingsModel::SeverityRole).toInt()));
        return QIdentityProxyModel::data(index, role);
    }
};

// One takes the first word, any other count the second: "1 error", "0 errors", "3 errors".
QString Counted(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

DeckCheck::DeckCheck(const Check::LiveCheck& check, MainServices& main, QWidget* parent)
    : QWidget(parent, Qt::Window), m_check(check), m_main(main) {
    setObjectName(QStringLiteral("DeckCheck"));
    setWindowTitle(QStringLiteral("Deck check"));
    setFont(UiKit::Arial(8));

    Summary = UiKit::Make<QLabel>(this, "Summary");
    Summary->setTextFormat(Qt::PlainText);  // the reason names a file, which is no markup
    Summary->setWordWrap(true);

    m_model = new FindingsModel(check, this);
    auto* shown = new ColouredSeverity(this);
    shown->setSourceModel(m_model);
    Problems = UiKit::Make<QTreeView>(this, "Problems");
    Problems->setModel(shown);
    Problems->setRootIsDecorated(false);
    Problems->setUniformRowHeights(true);  // a deck can have a finding on every line
    Problems->setAllColumnsShowFocus(true);
    Problems->setSelectionBehavior(QAbstractItemView::SelectRows);
    Problems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Problems->setTextElideMode(Qt::ElideRight);
    Problems->header()->setStretchLastSection(true);
    Problems->setColumnWidth(FindingsModel::LineColumn, 60);
    Problems->setColumnWidth(FindingsModel::SeverityColumn, 70);
    // activated: a double-click, or Enter on the current finding.
    connect(Problems, &QAbstractItemView::activated, this, &DeckCheck::goToFinding);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Problems, 1);
    resize(640, 320);

    connect(&check, &Check::LiveCheck::findingsChanged, this, &DeckCheck::showSummary);
    // Fills the label for the state the checker is in already, before any signal has come.
    showSummary();
}

void DeckCheck::showSummary() {
    // Tested before the empty list, or a deck that could not be checked might be reported as
    // having no problems.
    if (!m_check.available()) {
        Summary->setText(tr("The deck cannot be checked: %1").arg(m_check.unavailableReason()));
        return;
    }
    if (m_check.findings().isEmpty()) {
        Summary->setText(tr("No problems found."));
        return;
    }
    Summary->setText(Counted(m_check.errorCount(), "error", "errors") + QStringLiteral(", ") +
                     Counted(m_check.warningCount(), "warning", "warnings"));
}

void DeckCheck::selectFirstError() {
    const QList<Check::Finding>& all = m_check.findings();
    if (all.isEmpty()) return;
    const Check::Finding* first = m_check.firstError();
    // The pointer must point into the very list held in "all", as the subtraction turns it into a
    // position: a first error in third place gives row 2. With warnings alone it is null and row 0
    // is taken. The proxy keeps the model's row order, so the number serves for the view as long
    // as the model lists findings in that order.
    const int row = first ? int(first - all.constData()) : 0;
    const QModelIndex at = Problems->model()->index(row, 0);
    // Making a row current doesn't activate it, so the card list stays where it is until the user
    // picks the finding.
    Problems->setCurrentIndex(at);
    Problems->scrollTo(at);
}

void DeckCheck::goToFinding(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The index belongs to the proxy, not to m_model; reading the line through its role works
    // without mapping it back.
    m_main.SetListIndex(index.data(FindingsModel::LineRole).toInt());
}
