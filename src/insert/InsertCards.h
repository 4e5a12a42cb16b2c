#pragma once

#include <QWidget>

class Brimwell;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The card group dialog: inserts the card IDs of a prepared group before the current line.
// A group's caption is its only store of the IDs.
class InsertCards : public QWidget {
    Q_OBJECT
  public:
    explicit InsertCards(Brimwell* main);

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

  private:
    void OK_Click();
    QButtonGroup* m_options = nullptr;
    Brimwell* m_main;
};
