/*
 * Sets up the card group dialog as a titled top-level window, deleted with the main window that
 * owns it.
 */
#include "insert/InsertCards.h"

#include "app/Brimwell.h"

InsertCards::InsertCards(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("InsertCards"));
    setWindowTitle(QStringLiteral("Insert HEC1 Card group"));
}

void InsertCards::InsertTheCards(const QString&) {}
