#pragma once

#include <QWidget>

class Brimwell;

// Placeholder until this window is built.
class ZUDA_hpg : public QWidget {
    Q_OBJECT
public:
    explicit ZUDA_hpg(Brimwell* main);

private:
    Brimwell* m_main;
};
