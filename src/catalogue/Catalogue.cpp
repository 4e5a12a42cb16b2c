/*
 * GetVar finds the entry and leaves its index in m_current; GetDes reads from that entry, so
 * GetVar must run first.
 */
#include "catalogue/Catalogue.h"

QString Catalogue::GetVar(const QString& tag) {
    for (int i = 0; i < count(); ++i) {
        if (m_entries[i].tag == tag) {
            m_current = i;
            return m_entries[i].name;
        }
    }
    // This is -1 for an empty catalogue, which GetDes answers with an empty string.
    m_current = count() - 1;
    return tag;
}

QString Catalogue::GetDes(int) const {
    if (m_current < 0) return QString();
    const CatalogueEntry& e = m_entries[m_current];
    return e.description1 + e.description2;
}
