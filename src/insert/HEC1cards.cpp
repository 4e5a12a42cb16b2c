/*
 * Sets up a titled top-level window that is deleted with its parent, the main window.
 */
#include "insert/HEC1cards.h"

#include "app/Brimwell.h"

HEC1cards::HEC1cards(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("HEC1cards"));
    setWindowTitle(QStringLiteral("HEC1 commands"));
}
