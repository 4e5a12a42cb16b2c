/*
 * Does the text work around opening a document with its associated program: a title's extension,
 * the words for a result code and the path in a lookup's buffer. The functions share no state.
 */
#include "core/run/RunAssocProg.h"

#include <QFile>

#include "core/util/CardUtil.h"

namespace RunAssocProg {

QString TitleExtension(const QString& document) {
    const QString name = document.mid(document.lastIndexOf(CardUtil::kSeparator) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot is one of the four characters, so "deck.html" gives ".htm".
    return dot < 0 ? QString() : name.mid(dot, 4);
}

QString ErrorText(int result) {
    switch (result) {
        case 31:
            return QStringLiteral("Error: No program association exists for");
        case 2:
            return QStringLiteral("Error: Cannot find file");
        case 3:
            return QStringLiteral("Error: Path not found");
        case 11:
            return QStringLiteral("Error: Bad format");
        default:
            return {};
    }
}

std::optional<QString> ProgramFromBuffer(const QByteArray& buffer) {
    const qsizetype exe = buffer.toLower().indexOf(".exe");
    // Counted from 1 as the lookup's callers always have: 0 when there is no ".exe".
    const qsizetype p = exe < 0 ? 0 : exe + 1;
    // With ".exe" at index 6, p is 7 and the search starts at 10, just behind it. Earlier NULs do
    // not end the path.
    const qsizetype nul = buffer.indexOf('\0', p + 3);
    if (nul < 0) return std::nullopt;
    QByteArray path = buffer.left(nul);
    path.replace('\0', ' ');
    return QFile::decodeName(path);
}

}  // namespace RunAssocProg
