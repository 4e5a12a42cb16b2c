// Outside programs: editors, documents, About, and output files in the word processor.

#include "app/Brimwell.h"

// Placeholders until the outside programs are wired up.
void Brimwell::Edit_Click() {}
void Brimwell::EditNotePad_Click() {}
void Brimwell::mHelpViewPDFfile_Click() {}
void Brimwell::mReadMe_Click() {}
void Brimwell::mHelpAbout_Click() {}
// The .OUT branch of LoadFile: not built yet, so it does nothing.
void Brimwell::loadOutputInWordProcessor(const QString&) {}
