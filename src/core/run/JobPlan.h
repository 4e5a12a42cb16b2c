#pragma once

// A HEC-1 run in a job folder of its own: the deck is copied in, HEC-1 runs there on the copy,
// and its output and DSS files are moved to the names a run in the deck's folder would give
// them (RunFiles), beside the deck. Scratch files (TAPE21, TAPE22, ...) stay in the job folder,
// so runs of decks in one folder cannot clash over them.

#include <QString>
#include <QStringList>

class QIODevice;

struct JobPlan {
    QString deck;   // the deck as it is, copied in
    QString input;  // the names HEC-1 gets, inside the job folder
    QString output;
    QString dss;
    QString outputTarget;  // where the results go, beside the deck
    QString dssTarget;
    QString problem;  // why the deck cannot be run this way, a sentence
    bool valid() const { return problem.isEmpty(); }
    // INPUT=, OUTPUT= and DSS= naming the copies.
    QStringList arguments() const;
};

// deck: an absolute path. dosNames: DOS sees 8.3 names only, so the copies are DECK.DAT,
// DECK.OUT and DECK.DSS; otherwise they keep the deck's own (blank-free) names. Not valid
// when the path names no file, or when the deck's own name is that of its output or DSS file
// (moving the results in would replace the deck).
JobPlan PlanJob(const QString& deck, bool dosNames);

// Whether an output file holds HEC-1's end line ("NORMAL END OF HEC-1"), read in pieces so
// that an output of any size is judged without holding it whole.
bool OutputEndedNormally(QIODevice& output);
