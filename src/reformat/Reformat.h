#pragma once

#include <QWidget>

class Brimwell;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The reformat editor. Placeholder until it is built: it holds the controls that the card
// list's click handling fills.
class Reformat : public QWidget {
    Q_OBJECT
public:
    explicit Reformat(Brimwell* main);

    QPlainTextEdit* PasteText = nullptr;
    QPlainTextEdit* Reformatted = nullptr;
    QLineEdit* IDcode1 = nullptr;
    QLineEdit* IDcode2 = nullptr;
    QLineEdit* IDcode3 = nullptr;
    QRadioButton* Free = nullptr;   // "*FREE format"
    QRadioButton* Fixed = nullptr;  // "*FIX format"

private:
    Brimwell* m_main;
};
