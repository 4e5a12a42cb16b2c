/*
 * Finds a file's line end from its first one and names it for messages.
 */
#include "core/document/LineEnd.h"

namespace LineEnd {

QByteArray OfFirstLine(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\n') return QByteArrayLiteral("\n");
        // A CR that is the last byte has nothing after it and counts alone.
        if (c == '\r')
            return i + 1 < n && bytes.at(i + 1) == '\n' ? kCrLf : QByteArrayLiteral("\r");
    }
    return kCrLf;
}

const char* Name(const QByteArray& lineEnd) {
    if (lineEnd == "\n") return "LF";
    if (lineEnd == "\r") return "CR";
    return "CR LF";
}

}  // namespace LineEnd
