// Save and Run, and the output viewer commands.

#include "app/Brimwell.h"

// Placeholders until running HEC-1 exists.
void Brimwell::RunHEC1_Click() {}
void Brimwell::LoadOutFileRTF(const QString&) {}
void Brimwell::ViewOutFile_Click() {}
void Brimwell::mFileOpenOutFile_Click() {}
