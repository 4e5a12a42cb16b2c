// The help-page reader on arbitrary bytes. Besides not crashing, its result must equal that
// of a plain, line-list reading of the same rules, and hold the catalogue's invariants.

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "core/catalogue/Catalogue.h"
#include "core/util/CardUtil.h"

namespace {

// Aborts in every build type, unlike assert, so the fuzzer sees a failed property as a crash.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Splits at CR LF, CR or LF. A final line end adds no empty line, but empty lines inside the text
// are kept: "a\r\n\nb" gives "a", "" and "b".
QStringList Lines(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

using CardUtil::TrimBlanks;

struct Reference {
    QList<CatalogueEntry> entries;
    bool complete = false;
};

// Plain second reading of the format, used as the expected result. Each path out appends an entry,
// so even empty input yields one. Input that ends inside an entry returns early with complete
// still false.
Reference Read(const QByteArray& bytes) {
    Reference r;
    const QStringList lines = Lines(QString::fromLatin1(bytes));
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString first = lines[i++];
        if (!first.startsWith(QLatin1String("#TAG"))) continue;
        CatalogueEntry e;
        // Drops "#TAG" and the one character after it, so "#TAG KK" gives "KK".
        e.tag = first.mid(5);
        if (i == lines.size()) {
            r.entries.append(e);
            return r;
        }
        const QString second = lines[i++];
        // The name is what follows the first "--". Without one, indexOf gives -1 and the name
        // starts at the line's second character.
        e.name = second.mid(second.indexOf(QLatin1String("--")) + 2);
        if (i == lines.size()) {
            r.entries.append(e);
            return r;
        }
        // The entry's third line is skipped whatever it holds.
        ++i;
        QString d;
        for (;;) {
            if (i == lines.size()) {
                // d has not been copied into the entry yet, so text gathered before the cut-off is
                // dropped and both descriptions stay empty.
                r.entries.append(e);
                return r;
            }
            // Only a dashed line ends the description; a "#TAG" line met here is ordinary text.
            const QString l = lines[i++];
            if (TrimBlanks(l).startsWith(QLatin1String("-----"))) break;
            if (TrimBlanks(l).isEmpty()) continue;
            // Blank lines never reach this point, so CR LF stands only between two non-blank
            // lines. The invariants checked on the joined text rest on that.
            if (!d.isEmpty()) d += QLatin1String("\r\n");
            d += l;
        }
        // A text of 1200 characters is stored as 1000 and 200. The cut ignores line ends and may
        // fall between a CR and its LF.
        e.description1 = d.left(1000);
        e.description2 = d.mid(1000);
        r.entries.append(e);
    }
    r.entries.append({QStringLiteral("EOF"), {}, {}, {}});
    r.complete = true;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Catalogue c = Catalogue::ReadBytes(bytes);
    const Reference ref = Read(bytes);

    // Must hold before the loop, which indexes both lists with the same i.
    Check(c.count() == ref.entries.size());
    for (int i = 0; i < c.count(); ++i) {
        const CatalogueEntry& a = c.at(i);
        const CatalogueEntry& b = ref.entries[i];
        Check(a.tag == b.tag && a.name == b.name && a.description1 == b.description1 &&
              a.description2 == b.description2);
        Check(a.description1.size() <= 1000);
        Check(a.description2.isEmpty() || a.description1.size() == 1000);
        // The halves are joined first, because a line end split by the cut would look like a stray
        // CR or LF in either half.
        const QString whole = a.description1 + a.description2;
        Check(!whole.startsWith(QLatin1String("\r\n")) && !whole.endsWith(QLatin1String("\r\n")));
        Check(!whole.contains(QLatin1String("\r\n\r\n")));
        for (const QString& line : whole.split(QLatin1String("\r\n"))) {
            Check(!line.contains(u'\r') && !line.contains(u'\n'));
            // Splitting an empty description still gives one empty line, hence the exception.
            Check(whole.isEmpty() || !TrimBlanks(line).isEmpty());
            Check(!TrimBlanks(line).startsWith(QLatin1String("-----")));
        }
    }
    // The end entry comes last after a complete read; a cut-off read ends with the cut-off
    // entry, whose description is empty.
    Check(c.count() > 0);
    const CatalogueEntry& last = c.at(c.count() - 1);
    if (ref.complete)
        Check(last.tag == QLatin1String("EOF") && last.name.isEmpty() &&
              last.description1.isEmpty() && last.description2.isEmpty());
    else
        Check(last.description1.isEmpty() && last.description2.isEmpty());

    // Lookups: a hit returns the first entry's name; a miss selects the last entry.
    if (c.count() > 0) {
        // The middle entry's tag is sure to be found. With a single entry, as after empty input,
        // the index is 0 and the tag is "EOF".
        const QString tag = c.at(c.count() / 2).tag;
        const QString name = c.GetVar(tag);
        Check(c.current() >= 0 && c.at(c.current()).tag == tag && c.at(c.current()).name == name);
        // Tags may repeat, so the entry selected can come before the middle one, but no earlier
        // entry may share its tag.
        for (int i = 0; i < c.current(); ++i) Check(c.at(i).tag != tag);
        // Relies on GetVar having just set the current entry, and expects both halves of its
        // description as one text.
        const QString des = c.GetDes(0);
        Check(des == c.at(c.current()).description1 + c.at(c.current()).description2);
    }
    return 0;
}
