// Card and field description lookups of the main window, and loading the catalogue.

#include "app/Brimwell.h"
#include "core/util/CardUtil.h"
#include "ui/catalogue/ZUDA_hpg.h"

// Reads COEDHEC1.HPG from the application folder on the first lookup and answers later ones from
// memory. The flag is set before the read, so a nested or repeated call returns at once, whatever
// the read gave.
void Brimwell::loadCatalogue() {
    if (m_catalogueRead) return;
    m_catalogueRead = true;
    m_catalogue = Catalogue::ReadFile(CardUtil::AppFolder() + QStringLiteral("COEDHEC1.HPG"));
    loadCardRules();
    if (m_zudaHpg) m_zudaHpg->catalogueReset();
}

Catalogue& Brimwell::catalogue() {
    loadCatalogue();
    return m_catalogue;
}

QString Brimwell::GetVar(const QString& tag) {
    const QString name = catalogue().GetVar(tag);
    if (m_zudaHpg) m_zudaHpg->followCurrent();
    return name;
}

QString Brimwell::GetDes(int which) {
    return catalogue().GetDes(which);
}
