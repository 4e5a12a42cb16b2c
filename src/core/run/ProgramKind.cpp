/*
 * Tells from a program's first bytes how it has to be started, and turns the kinds into names and
 * back. KindFromHeader answers even when seeking or reading fails, whereas KindFromName gives
 * nothing for a name it does not know.
 */
#include "core/run/ProgramKind.h"

#include <QIODevice>
#include <QtEndian>

ProgramKind KindFromHeader(QIODevice& file) {
    if (!file.seek(0)) return ProgramKind::Native;
    const QByteArray head = file.read(0x40);
    if (!head.startsWith("MZ")) return ProgramKind::Native;
    // The offset field fills bytes 0x3C to 0x3F, so a shorter head does not hold it whole and must
    // not be read there.
    if (head.size() < 0x40) return ProgramKind::Dosbox;
    const quint32 at = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    // Offset 0 points at "MZ" itself; DOS programs often leave relocations or code there.
    if (at >= 0x40 && file.seek(at) && file.read(4) == QByteArray("PE\0\0", 4))
        return ProgramKind::Wine;
    return ProgramKind::Dosbox;
}

std::optional<ProgramKind> KindFromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == u"native") return ProgramKind::Native;
    if (n == u"wine") return ProgramKind::Wine;
    if (n == u"dosbox") return ProgramKind::Dosbox;
    return std::nullopt;
}

QString KindName(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::Wine:
            return QStringLiteral("wine");
        case ProgramKind::Dosbox:
            return QStringLiteral("dosbox");
        case ProgramKind::Native:
            break;
    }
    return QStringLiteral("native");
}

QString RunnerPackage(ProgramKind kind) {
    // The runner's command name serves as its package name too.
    return kind == ProgramKind::Native ? QString() : KindName(kind);
}
