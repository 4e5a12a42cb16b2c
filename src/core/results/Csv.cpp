/*
 * Record joins fields with commas, each quoted by Field where needed.
 */
#include "core/results/Csv.h"

namespace Csv {

QByteArray Field(const QString& text) {
    QByteArray f = text.toUtf8();
    if (f.contains(',') || f.contains('"') || f.contains('\r') || f.contains('\n')) {
        // Doubled before the outer quotes go on, or those would double too.
        f.replace('"', "\"\"");
        f = '"' + f + '"';
    }
    return f;
}

QByteArray Record(const QStringList& fields) {
    QByteArray r;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) r += ',';
        r += Field(fields[i]);
    }
    return r + "\r\n";
}

}  // namespace Csv
