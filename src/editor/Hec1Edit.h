#pragma once

#include <QWidget>

class Brimwell;

// Placeholder until this window is built.
class Hec1Edit : public QWidget {
    Q_OBJECT
public:
    explicit Hec1Edit(Brimwell* main);

private:
    Brimwell* m_main;
};
