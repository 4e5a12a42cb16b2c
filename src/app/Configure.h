#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// Start-up options. Nothing reads them and nothing is kept between runs; OK only hides the
// dialog, so its choices last until the program ends.
class Configure : public QWidget {
    Q_OBJECT
  public:
    explicit Configure(QWidget* parent);

    QPushButton* Ok = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* LoadLastFile = nullptr;
    QCheckBox* Check2 = nullptr;
    QRadioButton* FieldEditor = nullptr;
    QRadioButton* ReformatEditor = nullptr;
};
