#pragma once

#include <QWidget>

class Catalogue;
class QListWidget;
class QPushButton;

// The alphabetical list of every card the catalogue describes; OK asks for the chosen card to
// be inserted (cardChosen), Cancel goes back to the card groups (backToGroups). Closed with its
// close box, it is discarded.
class HEC1cards : public QWidget {
    Q_OBJECT
  public:
    HEC1cards(const Catalogue& catalogue, QWidget* parent);

    QListWidget* CardFieldNum = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    // The entries as built from the catalogue, in list order: card ID, a blank, description.
    QStringList entries() const;

  signals:
    void cardChosen(const QString& cardId);
    void backToGroups();
    void discarded();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void fill(const Catalogue& catalogue);
    void OK_Click();
    void Cancel_Click();
};
