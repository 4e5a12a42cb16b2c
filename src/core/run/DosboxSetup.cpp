#include "core/run/DosboxSetup.h"

namespace Dosbox {

namespace {

bool IsDosNameChar(QChar c) {
    if (c.unicode() > 0x7e) return false;
    if (c.isLetterOrNumber()) return true;
    return QStringView(u"!#$%&'()-@^_`{}~").contains(c);
}

bool IsDosWord(QStringView s, qsizetype max) {
    if (s.isEmpty() || s.size() > max) return false;
    for (const QChar c : s)
        if (!IsDosNameChar(c)) return false;
    return true;
}

// The shell reads these (redirection, pipes, variables) or splits at them.
bool IsSafeArgument(const QString& a) {
    if (a.isEmpty()) return false;
    for (const QChar c : a)
        if (c.unicode() <= 0x20 || c.unicode() > 0x7e || QStringView(u"<>|%\"").contains(c))
            return false;
    return true;
}

}  // namespace

bool IsDosName(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    const QStringView base = QStringView(name).left(dot < 0 ? name.size() : dot);
    if (!IsDosWord(base, 8)) return false;
    if (dot >= 0 && !IsDosWord(QStringView(name).mid(dot + 1), 3)) return false;
    static const QStringList devices = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),    QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("CLOCK$"), QStringLiteral("COM1"),
        QStringLiteral("COM2"), QStringLiteral("COM3"),   QStringLiteral("COM4"),
        QStringLiteral("LPT1"), QStringLiteral("LPT2"),   QStringLiteral("LPT3")};
    return !devices.contains(base.toString().toUpper());
}

bool RunsUnderOwnName(const QString& fileName) {
    const QString upper = fileName.toUpper();
    return IsDosName(fileName) && (upper.endsWith(u".EXE") || upper.endsWith(u".COM"));
}

QByteArray Config() {
    QByteArray c;
    c += "# Written for one HEC-1 run; DOSBox reads no other configuration.\r\n";
    c += "[sdl]\r\nfullscreen=false\r\noutput=surface\r\n";
    c += "[cpu]\r\ncore=auto\r\ncycles=max\r\n";
    c += "[mixer]\r\nnosound=true\r\n";
    c += "[speaker]\r\npcspeaker=false\r\ntandy=off\r\ndisney=false\r\n";
    c += "[sblaster]\r\nsbtype=none\r\n";
    c += "[gus]\r\ngus=false\r\n";
    c += "[midi]\r\nmpu401=none\r\nmididevice=none\r\n";
    c += "[serial]\r\nserial1=disabled\r\nserial2=disabled\r\nserial3=disabled\r\n"
         "serial4=disabled\r\n";
    c += "[autoexec]\r\n";
    // Both folders are mounted by relative names from DOSBox's working directory (the job
    // folder), so no path needs quoting whatever it holds.
    c += "mount c .\r\n";
    c += QByteArray("mount d ") + kProgramLink + "\r\n";
    c += "c:\r\n";
    c += "set PATH=D:\\;Z:\\\r\n";
    c += QByteArray("call ") + kBatch + "\r\n";
    c += "exit\r\n";
    return c;
}

QByteArray Batch(const QString& dosProgram, const QStringList& arguments) {
    if (!IsSafeArgument(dosProgram)) return {};
    QByteArray line = dosProgram.toLatin1();
    for (const QString& a : arguments) {
        if (!IsSafeArgument(a)) return {};
        line += ' ' + a.toLatin1();
    }
    // The command tail DOS hands a program holds at most 126 characters.
    if (line.size() - dosProgram.size() > 126) return {};
    QByteArray b = "@ECHO OFF\r\n";
    b += line + " > " + kConsole + "\r\n";
    // ERRORLEVEL n holds for every status of n or more, and the shell has no arithmetic:
    // test from the top down and jump to the line that writes the number.
    for (int n = 255; n >= 1; --n)
        b += "IF ERRORLEVEL " + QByteArray::number(n) + " GOTO S" + QByteArray::number(n) + "\r\n";
    b += QByteArray("ECHO 0> ") + kExitStatus + "\r\nGOTO END\r\n";
    for (int n = 255; n >= 1; --n)
        b += ":S" + QByteArray::number(n) + "\r\nECHO " + QByteArray::number(n) + "> " +
             kExitStatus + "\r\nGOTO END\r\n";
    b += ":END\r\n";
    return b;
}

std::optional<int> ExitStatus(const QByteArray& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 255) return std::nullopt;
    return n;
}

}  // namespace Dosbox
