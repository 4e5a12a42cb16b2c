#pragma once

// SHA-1 of bytes, as QCryptographicHash gives it, computed with the processor's SHA
// instructions where it has them: a deck of tens of megabytes hashes in milliseconds.

#include <QByteArray>
#include <QByteArrayView>

namespace Sha1 {

// The 20 raw bytes.
QByteArray Of(QByteArrayView bytes);

}  // namespace Sha1
