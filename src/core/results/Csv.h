#pragma once

// Comma-separated values as RFC 4180 writes them: fields holding a comma, a double quote, CR or
// LF are quoted, quotes inside doubled; every record ends with CR LF. Text is UTF-8.

#include <QByteArray>
#include <QStringList>

namespace Csv {

QByteArray Field(const QString& text);
QByteArray Record(const QStringList& fields);

}  // namespace Csv
