/*
 * Works out the names for a HEC-1 run in a job folder, and tells from an output file whether HEC-1
 * reached its end. PlanJob only computes strings and touches no file; copying, running and moving
 * are left to its caller.
 */
#include "core/run/JobPlan.h"

#include <QCoreApplication>
#include <QIODevice>

#include "core/run/RunCommand.h"

QStringList JobPlan::arguments() const {
    return {QStringLiteral("INPUT=") + input, QStringLiteral("OUTPUT=") + output,
            QStringLiteral("DSS=") + dss};
}

JobPlan PlanJob(const QString& deck, bool dosNames) {
    JobPlan p;
    const RunCommand::RunFiles files = RunCommand::RunFilesFor(deck);
    p.deck = deck;
    if (files.base.isEmpty()) {
        p.problem = QCoreApplication::translate("JobPlan", "%1 names no file.").arg(deck);
        return p;
    }
    p.outputTarget = files.folder + files.output();
    p.dssTarget = files.folder + files.dss();
    // The short names hold inside the job folder alone; the targets set above keep the names made
    // from the deck's.
    if (dosNames) {
        p.input = QStringLiteral("DECK.DAT");
        p.output = QStringLiteral("DECK.OUT");
        p.dss = QStringLiteral("DECK.DSS");
    } else {
        p.input = files.input();
        p.output = files.output();
        p.dss = files.dss();
    }
    // Compares the names beside the deck, not those in p: the three DOS names always differ and
    // would hide the clash.
    if (files.input() == files.output() || files.input() == files.dss())
        p.problem =
            QCoreApplication::translate("JobPlan",
                                        "HEC-1's results would replace the deck %1: give the "
                                        "deck another extension.")
                .arg(deck);
    return p;
}

bool OutputEndedNormally(QIODevice& output) {
    static const QByteArray kEnd = "NORMAL END OF HEC-1";
    QByteArray carry;
    while (true) {
        const QByteArray piece = output.read(1 << 16);
        // A read error gives an empty piece too, and so counts as no normal end.
        if (piece.isEmpty()) return false;
        // The line may straddle two pieces: keep the tail of the one before.
        const QByteArray text = carry + piece;
        if (text.contains(kEnd)) return true;
        // The end line has 19 characters, so 18 are kept: the longest beginning of it that can
        // stand at the end of a piece.
        carry = text.right(kEnd.size() - 1);
    }
}
