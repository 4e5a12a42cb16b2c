#pragma once

#include <QWidget>

class Brimwell;

// Placeholder until this window is built.
class InsertCards : public QWidget {
    Q_OBJECT
public:
    explicit InsertCards(Brimwell* main);

private:
    Brimwell* m_main;
};
