/*
 * Tag searches share one linear scan in file order, so the first of equal tags wins. GetVar stores
 * the index it found, and GetDes reads that stored index.
 */
#include "core/catalogue/Catalogue.h"

int Catalogue::indexOf(const QString& tag) const {
    for (int i = 0; i < count(); ++i)
        if (m_entries[i].tag == tag) return i;
    return -1;
}

const CatalogueEntry* Catalogue::find(const QString& tag) const {
    const int i = indexOf(tag);
    // Points into m_entries, so a later append may leave it dangling.
    return i < 0 ? nullptr : &m_entries[i];
}

Catalogue::Lookup Catalogue::lookup(const QString& tag) const {
    Lookup l;
    const int i = indexOf(tag);
    // A miss leaves the last entry current, and its description is what GetDes then gives.
    l.index = i >= 0 ? i : count() - 1;
    l.name = i >= 0 ? m_entries[i].name : tag;
    // An empty catalogue gives index -1 here, and the description stays empty.
    if (l.index >= 0)
        l.description = m_entries[l.index].description1 + m_entries[l.index].description2;
    return l;
}

QString Catalogue::GetVar(const QString& tag) {
    const Lookup l = lookup(tag);
    m_current = l.index;
    return l.name;
}

QString Catalogue::GetDes(int) const {
    if (m_current < 0) return QString();
    const CatalogueEntry& e = m_entries[m_current];
    return e.description1 + e.description2;
}
