#pragma once

#include <QWidget>

class Brimwell;

// Placeholder until this window is built.
class Lister : public QWidget {
    Q_OBJECT
public:
    explicit Lister(Brimwell* main);

private:
    Brimwell* m_main;
};
