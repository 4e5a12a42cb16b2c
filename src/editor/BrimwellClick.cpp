// The card list's click handling.

#include "app/Brimwell.h"

// Placeholder until the field editor exists.
void Brimwell::DataFileList1_Click() {}
