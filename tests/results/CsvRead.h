/*
 * Walks the bytes once, one field per pass, and hands back the finished records; on failure the
 * result still holds those completed before the fault, so callers must look at ok first.
 */
#pragma once

// Reads RFC 4180 text back into records, strictly: a quote inside an unquoted field, text after
// a closing quote or a record not ended by CR LF fails the read (ok is set false).

#include <QByteArray>
#include <QList>
#include <QStringList>

inline QList<QStringList> ReadCsv(const QByteArray& bytes, bool* ok) {
    QList<QStringList> records;
    QStringList record;
    QByteArray field;
    *ok = true;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    // True once the field has any content or was quoted. A quote opens a quoted field only while
    // this is false, and "" counts as started though field is empty.
    bool fieldStarted = false;
    while (i < n) {
        const char c = bytes[i];
        if (!fieldStarted && c == '"') {
            ++i;
            for (;;) {
                if (i >= n) return *ok = false, records;
                if (bytes[i] == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes[i++];
            }
            fieldStarted = true;
            // Only a comma, a CR or the end of input may follow; the branches below then store the
            // field.
            if (i < n && bytes[i] != ',' && bytes[i] != '\r') return *ok = false, records;
            continue;
        }
        if (c == ',') {
            record << QString::fromUtf8(field);
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == '\r') {
            if (i + 1 >= n || bytes[i + 1] != '\n') return *ok = false, records;
            record << QString::fromUtf8(field);
            records << record;
            record.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
        } else if (c == '"' || c == '\n') {
            return *ok = false, records;
        } else {
            field += c;
            fieldStarted = true;
            ++i;
        }
    }
    // Input that stops without CR LF leaves a started field or a part record: "a," fails through
    // record, "a" through fieldStarted.
    if (fieldStarted || !record.isEmpty()) *ok = false;
    return records;
}
