// Card and field description lookups of the main window, and loading the catalogue.

#include "app/Brimwell.h"
#include "core/util/CardUtil.h"
#include "ui/catalogue/ZUDA_hpg.h"

void Brimwell::loadCatalogue() {
    m_catalogue = Catalogue::ReadFile(CardUtil::AppFolder() + QStringLiteral("COEDHEC1.HPG"));
    loadCardRules();
    ZUDA_hpg* viewer = zudaHpg();
    viewer->catalogueReset();
    // The viewer stays up only for an exact "/test" argument. It is not shown first and hidden
    // again, which would flash it on screen at every start.
    if (m_args.contains(QStringLiteral("/test")))
        viewer->show();
    else
        viewer->hide();
}

QString Brimwell::GetVar(const QString& tag) {
    const QString name = m_catalogue.GetVar(tag);
    if (m_zudaHpg) m_zudaHpg->followCurrent();
    return name;
}

QString Brimwell::GetDes(int which) {
    return m_catalogue.GetDes(which);
}
