#include "core/check/CheckCommand.h"

#include "core/check/CardRules.h"
#include "core/check/DeckChecker.h"
#include "core/document/DeckFile.h"
#include "core/util/MappedFile.h"

namespace Check {

QString ErrorCount(int errors) {
    return errors == 1 ? QStringLiteral("1 error") : QStringLiteral("%1 errors").arg(errors);
}

QString ErrorSummary(const QList<Finding>& findings) {
    int errors = 0;
    const Finding* first = nullptr;
    for (const Finding& f : findings) {
        if (f.severity != Severity::Error) continue;
        if (!first) first = &f;
        ++errors;
    }
    if (!first) return {};
    // "First" means first in list order, not the lowest line. Lines are stored from 0 and shown
    // from 1, while the column is printed as it stands: "2 errors, first: 12:3: ...".
    return QStringLiteral("%1, first: %2:%3: %4")
        .arg(ErrorCount(errors), QString::number(first->line + 1), QString::number(first->column),
             first->message);
}

QString FindingsSummary(int errors, int warnings) {
    QStringList parts;
    if (errors > 0) parts << ErrorCount(errors);
    if (warnings > 0)
        parts << (warnings == 1 ? QStringLiteral("1 warning")
                                : QStringLiteral("%1 warnings").arg(warnings));
    // A zero count is left out: 1 and 0 give "1 error", 2 and 1 give "2 errors, 1 warning".
    return parts.isEmpty() ? QStringLiteral("no findings") : parts.join(QStringLiteral(", "));
}

int RunCheckCommand(const QStringList& decks, const QString& dataFolder, QTextStream& out,
                    QTextStream& err, const DeckCodec& codec) {
    if (decks.isEmpty()) {
        err << "brimwell: --check needs at least one deck\n";
        err.flush();
        return 2;
    }
    QString why;
    const std::optional<CardRules> rules = CardRules::Load(dataFolder, &why);
    if (!rules) {
        err << "brimwell: " << why << '\n';
        err.flush();
        return 2;
    }
    DeckChecker checker(*rules);
    bool unreadable = false, errors = false;
    for (const QString& deck : decks) {
        // Mapped: a large deck is checked without waiting for a copy of it.
        DeckFile::ReadResult read = DeckFile::MapDeckBytes(deck);
        QList<Finding> findings;
        if (read.status == DeckFile::ReadStatus::Ok) findings = checker.checkBytesOnce(read.bytes);
        // Changed under the mapping: what was checked may be no version of the file.
        if (read.mapped && read.mapped->changed()) {
            read = DeckFile::ReadDeckBytes(deck);
            if (read.status == DeckFile::ReadStatus::Ok)
                findings = checker.checkBytesOnce(read.bytes);
        }
        if (read.status != DeckFile::ReadStatus::Ok) {
            err << "brimwell: cannot read " << deck << ": " << read.error << '\n';
            unreadable = true;
            continue;
        }
        for (const Finding& f : findings) {
            out << deck << ':' << f.line + 1 << ':' << f.column << ": " << SeverityName(f.severity)
                << ": " << codec.recode(f.message) << '\n';
            errors = errors || f.severity == Severity::Error;
        }
    }
    out.flush();
    err.flush();
    return unreadable ? 2 : errors ? 1 : 0;
}

}  // namespace Check
