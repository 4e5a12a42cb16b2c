#pragma once

// The "Deck check" window: every finding of the open deck in the list Problems (line, severity,
// message), kept current as the deck is edited. A double-click on a finding (or Enter) makes its
// line current in the card list, as a click on that line does.

#include <QWidget>

class MainServices;
class QLabel;
class QTreeView;

namespace Check {
class FindingsModel;
class LiveCheck;
}  // namespace Check

class DeckCheck : public QWidget {
    Q_OBJECT
  public:
    DeckCheck(const Check::LiveCheck& check, MainServices& main, QWidget* parent);

    // Selects the deck's first error in the list (the first finding when there is no error).
    void selectFirstError();

    QLabel* Summary = nullptr;
    QTreeView* Problems = nullptr;

  private:
    void showSummary();
    void goToFinding(const QModelIndex& index);

    const Check::LiveCheck& m_check;
    MainServices& m_main;
    Check::FindingsModel* m_model = nullptr;
};
