#pragma once

#include <QWidget>

class Brimwell;

// Placeholder until this window is built.
class HEC1cards : public QWidget {
    Q_OBJECT
public:
    explicit HEC1cards(Brimwell* main);

private:
    Brimwell* m_main;
};
