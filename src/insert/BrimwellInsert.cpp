// The Insert menu.

#include "app/Brimwell.h"

// Placeholder until card group insertion exists.
void Brimwell::mInsert_Click() {}
