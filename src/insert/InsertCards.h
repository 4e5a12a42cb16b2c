#pragma once

#include <QWidget>

class Brimwell;

// The card group dialog. Placeholder until it is built.
class InsertCards : public QWidget {
    Q_OBJECT
public:
    explicit InsertCards(Brimwell* main);

    // Inserts the card IDs listed between "(" and ")" in CaptionTxt before the current line,
    // makes the first new line current and runs the click handling on it.
    void InsertTheCards(const QString& CaptionTxt);

private:
    Brimwell* m_main;
};
