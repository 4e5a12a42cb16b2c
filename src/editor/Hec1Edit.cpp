/*
 * Sets up the field editor as a top-level window that the main window owns; OK_Click hides it
 * without destroying it.
 */
#include "editor/Hec1Edit.h"

#include "app/Brimwell.h"

Hec1Edit::Hec1Edit(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("Hec1Edit"));
    setWindowTitle(QStringLiteral("Brimwell Field Editor"));
}

void Hec1Edit::ClearFields(int) {}
void Hec1Edit::SaveData() {}
void Hec1Edit::OK_Click() { hide(); }
