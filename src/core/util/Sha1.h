#pragma once

// SHA-1 of bytes, as QCryptographicHash gives it. Large inputs go through OpenSSL, which uses
// the processor's SHA instructions where it has them: a deck of tens of megabytes hashes in
// milliseconds. Small ones (under 256 KiB) go through Qt's own, which needs no set-up, and so
// do all where libcrypto cannot be opened.

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace Sha1 {

// The 20 raw bytes.
QByteArray Of(QByteArrayView bytes);
// The same for the bytes a device gives from where it is to its end; empty when it cannot be
// read. Read a megabyte at a time, so that a large file is never held whole.
QByteArray OfDevice(QIODevice& device);
// Whether large inputs go through OpenSSL here: libcrypto was found and opened.
bool HasOpenSsl();

}  // namespace Sha1
