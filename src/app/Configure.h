#pragma once

#include <QWidget>

#include "core/util/ConfigureOptions.h"

class Prompt;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The options of a start, the check before a run and the HEC-1 program. Each change is kept
// in options and written to the settings file at once; OK only hides the dialog.
class Configure : public QWidget {
    Q_OBJECT
  public:
    Configure(ConfigureOptions& options, QString settingsFile, Prompt& prompt, QWidget* parent);

    QPushButton* Ok = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* LoadLastFile = nullptr;
    QCheckBox* Check2 = nullptr;  // "Check the deck before Save and Run"
    QLabel* ClickLabel = nullptr;
    QRadioButton* FieldEditor = nullptr;
    QRadioButton* ReformatEditor = nullptr;

    QGroupBox* Hec1Frame = nullptr;
    QLineEdit* Hec1Path = nullptr;  // empty: hec1.exe beside Brimwell
    QPushButton* Hec1Browse = nullptr;
    QPushButton* Hec1Test = nullptr;
    QLabel* Hec1Runner = nullptr;  // what Test found

    // What Test shows: the program a run would start and how, or why it cannot.
    void testHec1();

  private:
    void store();

    ConfigureOptions& m_options;
    QString m_settingsFile;
    Prompt& m_prompt;
};
