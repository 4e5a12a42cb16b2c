#pragma once

#include <QWidget>

class Brimwell;

// The field editor. Placeholder until it is built: it declares the procedures other windows call.
class Hec1Edit : public QWidget {
    Q_OBJECT
public:
    explicit Hec1Edit(Brimwell* main);

    // 0: the whole-line layout; any other value: the field layout. Empties every value box.
    void ClearFields(int layout);
    // Composes the card line and puts it back into the card list at the open edit's index.
    void SaveData();
    // SaveData, then FileChanged on, then hide.
    void OK_Click();

private:
    Brimwell* m_main;
};
