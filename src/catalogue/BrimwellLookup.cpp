// Card and field description lookups of the main window.

#include "app/Brimwell.h"
#include "catalogue/ZUDA_hpg.h"

// Placeholder until the catalogue start-up step is built.
void Brimwell::loadCatalogue() {}
QString Brimwell::GetVar(const QString& tag) { return m_catalogue.GetVar(tag); }
QString Brimwell::GetDes(int which) { return m_catalogue.GetDes(which); }
