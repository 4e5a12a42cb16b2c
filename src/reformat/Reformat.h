#pragma once

#include <QWidget>

class Brimwell;

// Placeholder until this window is built.
class Reformat : public QWidget {
    Q_OBJECT
public:
    explicit Reformat(Brimwell* main);

private:
    Brimwell* m_main;
};
