#pragma once

#include <QWidget>

class Brimwell;
class QListWidget;
class QPushButton;

// The alphabetical list of every card the catalogue describes; OK inserts the chosen card.
class HEC1cards : public QWidget {
    Q_OBJECT
  public:
    explicit HEC1cards(Brimwell* main);

    QListWidget* CardFieldNum = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    // The entries as built from the catalogue, in list order: card ID, a blank, description.
    QStringList entries() const;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void fill();
    void OK_Click();
    void Cancel_Click();
    Brimwell* m_main;
};
