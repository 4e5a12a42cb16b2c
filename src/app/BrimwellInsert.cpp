// The Insert menu.

#include "app/Brimwell.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/insert/InsertCards.h"

void Brimwell::mInsert_Click() {
    if (waitingForEditor()) return;
    // A card being edited is stored first, so that the insertion works on what the user sees.
    if (Hec1Edit* editor = hec1EditIfLoaded()) {
        editor->SaveData();
        editor->hide();
    }
    insertCards()->show();
    insertCards()->raise();
}
