/*
 * Cuts card text into words and fields and builds file names from paths, with MakeBackup alone
 * changing the disk. The functions keep no state between calls. BackupName and SafeName join the
 * same folder part and base name and differ in the ending and in how blanks are treated;
 * MakeBackup moves the file to the first and returns the second.
 */
#include "core/util/CardUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "core/util/CardGeometry.h"

namespace CardUtil {

QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

QStringList ParseWords(const QString& text, QChar delimiter) {
    QStringList words;
    const QString t = TrimBlanks(text);
    qsizetype start = -1;
    // The loop runs one past the last character so that the end of the text closes the last word:
    // in "a  bc", "bc" starts at 3 and is cut when i reaches 5.
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool delim = i == t.size() || t[i] == delimiter;
        if (!delim && start < 0) start = i;
        if (delim && start >= 0) {
            words.append(t.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

QStringList SplitCardFields(QString& text, bool fixedFormat, int* count) {
    QStringList fields;
    if (fixedFormat) {
        fields.reserve(CardGeometry::kFieldCount);
        // Text that ends early still gives ten fields, because mid() past the end is empty. Field
        // 2 starts at offset 6 and field 3 at 14.
        for (int f = 1; f <= CardGeometry::kFieldCount; ++f)
            fields.append(
                TrimBlanks(text.mid(CardGeometry::FieldOffset(f), CardGeometry::FieldWidth(f))));
    } else {
        if (text.startsWith(u',')) text.remove(0, 1);
        // Empty fields between commas are kept, so values hold their positions: "5,,7" gives "5",
        // "" and "7", then seven empty fields.
        fields = text.split(u',');
        while (fields.size() < CardGeometry::kFieldCount) fields.append(QString());
    }
    if (count) *count = CardGeometry::kFieldCount;
    return fields;
}

void StripTrailingCommas(QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u',') --n;
    text.truncate(n);
}

QString AppFolder() {
    QString dir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!dir.endsWith(kSeparator)) dir += kSeparator;
    return dir;
}

QString FileBaseName(const QString& path, QChar sep) {
    QString name = path.mid(path.lastIndexOf(sep) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return name;
}

QString FolderOf(const QString& path, QChar sep) {
    const qsizetype i = path.lastIndexOf(sep);
    // Without a separator the whole path comes back, not an empty string.
    return i < 0 ? path : path.left(i + 1);
}

QString FileExtension(const QString& path, QChar sep) {
    const qsizetype n = path.size();
    // In "a.data" the dot is at index 1, which is n - 5, the last place looked at.
    for (qsizetype i = n - 1; i >= 0 && i >= n - 5; --i) {
        if (path[i] == sep) break;
        if (path[i] == u'.') return path.mid(i);
    }
    return QString();
}

namespace {
// Empty when there is no separator, unlike FolderOf, so that BackupName turns "deck.dat" into
// "deck.bak" without repeating the name.
QString FolderPart(const QString& path, QChar sep) {
    const qsizetype i = path.lastIndexOf(sep);
    return i < 0 ? QString() : path.left(i + 1);
}
}  // namespace

QString BackupName(const QString& path, QChar sep) {
    return FolderPart(path, sep) + FileBaseName(path, sep) + QStringLiteral(".bak");
}

QString SafeName(const QString& path, QChar sep) {
    QString base = FileBaseName(path, sep);
    base.replace(u' ', u'_');
    return FolderPart(path, sep) + base + FileExtension(path, sep);
}

QString MakeBackup(const QString& path, bool* ok, QString* error) {
    bool good = true;
    const QString bak = BackupName(path);
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists() && !info.isDir()) {
        // QFile::rename does not overwrite, so an older backup has to go first. If it cannot be
        // deleted, the file at path stays where it is.
        if (QFile::exists(bak) && !QFile::remove(bak)) {
            good = false;
            if (error)
                *error = QCoreApplication::translate("CardUtil", "cannot delete %1").arg(bak);
        } else {
            QFile f(path);
            if (!f.rename(bak)) {
                good = false;
                if (error) *error = f.errorString();
            }
        }
    }
    if (ok) *ok = good;
    // Returned on failure too, so only ok tells whether the old file was moved.
    return SafeName(path);
}

}  // namespace CardUtil
