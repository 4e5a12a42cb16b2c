#pragma once

// The card catalogue: entries read from the help-page file, in file order, each with a tag
// ("KK.00" for a card, "KK.01".."KK.10" for its fields), a name and a description kept in two
// parts (the first 1000 characters, and the rest). A complete read ends with the entry "EOF".
// One current entry is shared by GetVar, GetDes and the viewer; find and lookup leave it alone.

#include <QByteArray>
#include <QList>
#include <QString>

struct CatalogueEntry {
    QString tag;
    QString name;
    QString description1;  // VarDescription: the first 1000 characters
    QString description2;  // VarDescription2: the rest
};

class Catalogue {
  public:
    // Reads the help-page file: Latin-1 text whose lines end at CR LF, CR or LF. A missing
    // file gives an empty catalogue; a file that ends inside a block keeps what was read,
    // without the end entry.
    static Catalogue ReadFile(const QString& path);
    static Catalogue ReadBytes(const QByteArray& bytes);

    const QList<CatalogueEntry>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    const CatalogueEntry& at(int i) const { return m_entries.at(i); }
    void append(CatalogueEntry e) { m_entries.append(std::move(e)); }

    int current() const { return m_current; }  // -1: none
    void setCurrent(int i) { m_current = (i >= 0 && i < count()) ? i : -1; }

    // The first entry with this tag (exact comparison), or nullptr.
    const CatalogueEntry* find(const QString& tag) const;
    int indexOf(const QString& tag) const;  // -1: none

    // What GetVar(tag) and then GetDes give, without making anything current: the entry that
    // would become current, its name (the tag itself on a miss) and its description.
    struct Lookup {
        int index = -1;
        QString name;
        QString description;
    };
    Lookup lookup(const QString& tag) const;

    // The name of the first entry with this tag (exact comparison), which becomes current;
    // without one, the tag itself, and the last entry becomes current.
    QString GetVar(const QString& tag);
    // The current entry's description, both parts joined; empty with no current entry.
    QString GetDes(int which = 0) const;

  private:
    QList<CatalogueEntry> m_entries;
    int m_current = -1;
};
