// Card and field description lookups of the main window.

#include "app/Brimwell.h"
#include "catalogue/ZUDA_hpg.h"

// Placeholder until the catalogue exists: every lookup finds nothing.
void Brimwell::loadCatalogue() {}
QString Brimwell::GetVar(const QString& tag) { return tag; }
QString Brimwell::GetDes(int) { return QString(); }
