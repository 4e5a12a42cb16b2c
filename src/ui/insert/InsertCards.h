#pragma once

#include <QWidget>

class Deck;
class MainServices;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The card group dialog: inserts the card IDs of a prepared group before the current line.
// A group's caption is its only store of the IDs. "Other" hands over to the alphabetical list
// (otherChosen).
class InsertCards : public QWidget {
    Q_OBJECT
  public:
    InsertCards(Deck& deck, MainServices& main, QWidget* parent);

    // Inserts the card IDs listed between "(" and ")" in CaptionTxt before the current line,
    // makes the first new line current and runs the click handling on it.
    void InsertTheCards(const QString& CaptionTxt);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* ProjectID = nullptr;
    QRadioButton* insert_24hr = nullptr;
    QRadioButton* insert_6hr = nullptr;
    QRadioButton* SubArea = nullptr;
    QRadioButton* CombineHydrographs = nullptr;
    QRadioButton* DamData = nullptr;
    QRadioButton* Overtopping = nullptr;
    QRadioButton* DamBreak = nullptr;
    QRadioButton* ReachRoute = nullptr;
    QRadioButton* ZZ = nullptr;
    QRadioButton* Other = nullptr;
    QRadioButton* ControlCards[8] = {};  // 1 to 7
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

  signals:
    void otherChosen();

  private:
    void OK_Click();
    void chooseOther();
    QButtonGroup* m_options = nullptr;
    Deck& m_deck;
    MainServices& m_main;
};
