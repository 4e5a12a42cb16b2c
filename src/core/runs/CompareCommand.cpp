#include "core/runs/CompareCommand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include "core/cli/CommandLine.h"
#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "core/runs/RunComparison.h"

namespace RunsCommand {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("RunsCommand", text);
}

const QString kProgram = QStringLiteral("brimwell");

struct Side {
    QString name;  // as messages name it
    RunOutput output;
};

bool ReadSide(const QString& path, Side* side, QTextStream& err) {
    side->name = path;
    QString why;
    const QFileInfo info(path);
    if (!info.isFile()) {
        err << kProgram << ": "
            << (info.isDir() ? tr("%1 is a folder, not an output file") : tr("%1: no such file"))
                   .arg(path)
            << '\n';
        return false;
    }
    if (!ReadRunOutputFile(path, &side->output, &why)) {
        err << kProgram << ": " << path << ": " << why << '\n';
        return false;
    }
    return true;
}

bool ReadKept(const KeptRun& run, Side* side, QTextStream& err) {
    side->name = run.time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QString why;
    // The reason is added to the message only when the run should have an output; a run that kept
    // none is reported without one.
    const std::optional<QByteArray> bytes = RunStore::ReadOutput(run, &why);
    if (!run.hasOutput || !bytes) {
        err << kProgram << ": "
            << tr("the run of %1 kept no output%2")
                   .arg(side->name,
                        why.isEmpty() || !run.hasOutput ? QString() : QStringLiteral(": ") + why)
            << '\n';
        return false;
    }
    side->output = ReadRunOutput(*bytes);
    return true;
}

// QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
// table as it was.
bool WriteCsv(const QString& path, const QByteArray& table, QString* error) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(table) == table.size() && f.commit()) return true;
    *error = f.errorString();
    return false;
}

}  // namespace

// Gives an index into newestFirst, or -1 when nothing matches. Negative numbers count back from
// the newest: -1 gives index 0 and -3 gives index 2, if three runs are kept. Text that reads as a
// whole number is never tried as an id, so 0, 5 or a number too far back gives -1.
int SelectRun(const std::vector<KeptRun>& newestFirst, const QString& selector) {
    bool ok = false;
    const int n = selector.toInt(&ok);
    if (ok && n < 0 && -n <= int(newestFirst.size())) return -n - 1;
    if (ok) return -1;
    for (size_t i = 0; i < newestFirst.size(); ++i)
        if (newestFirst[i].id == selector) return int(i);
    return -1;
}

int Compare(const QStringList& files, const QStringList& runs, const QString& csv,
            const RunStore& history, QTextStream& out, QTextStream& err, const DeckCodec& codec) {
    Side a, b;
    if (runs.isEmpty()) {
        if (!ReadSide(files.value(0), &a, err) || !ReadSide(files.value(1), &b, err)) return 1;
    } else {
        const QString deck = QFileInfo(files.value(0)).absoluteFilePath();
        const std::vector<KeptRun> kept = history.runs(deck);
        int ia = SelectRun(kept, runs.value(0)), ib = SelectRun(kept, runs.value(1));
        for (const auto& [index, selector] : {std::pair{ia, runs.value(0)}, {ib, runs.value(1)}}) {
            if (index < 0) {
                err << kProgram << ": "
                    << tr("%1 has no kept run %2 (it has %3).")
                           .arg(files.value(0), selector, QString::number(kept.size()))
                    << '\n';
                return 2;
            }
        }
        if (ia < ib) std::swap(ia, ib);  // the earlier run is A
        if (!ReadKept(kept[size_t(ia)], &a, err) || !ReadKept(kept[size_t(ib)], &b, err)) return 1;
    }
    for (Side* s : {&a, &b}) RecodeRunOutput(s->output, codec);
    for (const Side* s : {&a, &b}) {
        if (!s->output.summary || s->output.summary->rows.empty()) {
            err << kProgram << ": " << tr("%1 has no runoff summary").arg(s->name) << '\n';
            return 1;
        }
    }
    const RunComparison c = CompareOutputs(a.output, b.output);
    if (!c.comparable) {
        err << kProgram << ": "
            << tr("%1 and %2 are not compared: %3").arg(a.name, b.name, c.problem) << '\n';
        return 1;
    }
    // "--csv -" puts the table on standard output, as --run does, and the lines on standard error.
    const bool tableToStdout = brimwell::CsvToStandardOutput(csv);
    QTextStream& lines = tableToStdout ? err : out;
    for (const QString& line : ComparisonLines(c, codec)) lines << line << '\n';
    lines.flush();
    if (tableToStdout) {
        out << QString::fromUtf8(ComparisonCsv(c));
        out.flush();
    } else if (!csv.isEmpty()) {
        QString why;
        if (!WriteCsv(csv, ComparisonCsv(c), &why)) {
            err << kProgram << ": " << tr("the table %1 could not be written: %2").arg(csv, why)
                << '\n';
            return 2;
        }
    }
    return 0;
}

QString HistoryLine(const KeptRun& run) {
    QString line = run.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                   QStringLiteral("  ") + RunStatusText(run.status);
    // Station and peak are shown only together, and the time only after them; a run without them
    // keeps just its date and status.
    if (!run.lastStation.isEmpty() && run.peakFlow) {
        line += QStringLiteral("  %1 %2 %3")
                    .arg(run.lastStation, ValueText(run.peakFlow), UnitNamesOf(run.units).flow);
        if (run.peakTime) line += QStringLiteral(" at %1 h").arg(ValueText(run.peakTime));
    }
    return line;
}

// A deck without kept runs is no failure: a note goes to err and the result is still 0.
int History(const QString& deck, const RunStore& history, QTextStream& out, QTextStream& err) {
    const std::vector<KeptRun> kept = history.runs(QFileInfo(deck).absoluteFilePath());
    if (kept.empty()) err << kProgram << ": " << tr("%1 has no kept runs").arg(deck) << '\n';
    for (const KeptRun& r : kept) out << HistoryLine(r) << '\n';
    out.flush();
    err.flush();
    return 0;
}

}  // namespace RunsCommand
