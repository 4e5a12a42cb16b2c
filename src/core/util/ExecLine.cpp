/*
 * Split cuts a command line into words one character at a time, tracking whether it is inside
 * quotes, and WithFile then puts a file name into those words in place of the field codes. Codes
 * are looked at only after the split, so a file name with blanks or quotes stays one word.
 */
#include "core/util/ExecLine.h"

namespace ExecLine {

std::optional<QStringList> Split(const QString& line) {
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < line.size() &&
                       QStringLiteral("\"`$\\").contains(line[i + 1])) {
                word += line[++i];
            } else {
                word += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else if (c == u'"') {
            // Sets inWord too, so that "" yields an empty word instead of vanishing.
            quoted = inWord = true;
        } else if (c == u'\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words << word;
    return words;
}

QStringList WithFile(const QStringList& words, const QString& file) {
    QStringList out;
    bool placed = false;
    for (const QString& w : words) {
        if (w == QStringLiteral("%f") || w == QStringLiteral("%F") || w == QStringLiteral("%u") ||
            w == QStringLiteral("%U")) {
            // Only the first file code places the file; later ones drop out.
            if (!placed) out << file;
            placed = true;
            continue;
        }
        // Codes inside a word: %% is a percent sign, the others stand for nothing here.
        QString text;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w[i] == u'%' && i + 1 < w.size()) {
                if (w[i + 1] == u'%') text += u'%';
                // Skips the code letter: %%f becomes %f, and --in=%f becomes --in= without
                // counting as a place for the file.
                ++i;
                continue;
            }
            text += w[i];
        }
        if (!text.isEmpty() || w.isEmpty()) out << text;
    }
    if (!placed) out << file;
    return out;
}

}  // namespace ExecLine
