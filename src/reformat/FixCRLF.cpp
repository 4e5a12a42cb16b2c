#include "reformat/FixCRLF.h"

void FixCRLF(QString& Txt) {
    const qsizetype n = Txt.size();
    if (n < 2) return;
    // Built in one pass: inserting in place would make a text of commas quadratic.
    QString out;
    out.reserve(n + n / 2);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QChar c = Txt[i];
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            out += u' ';
        } else if (c == u',') {
            if (Txt[i + 1] == u',')
                out += QStringLiteral(" 0 ");
            else
                out += u' ';
        } else {
            out += c;
        }
    }
    out += Txt[n - 1];
    Txt = std::move(out);
}
