/*
 * Computes SHA-1 digests as 20 raw bytes, with Qt for small input and OpenSSL for large. Of() can
 * turn to Qt whenever OpenSSL fails, since its bytes stay in memory; OfDevice() can do so only
 * before the first read.
 */
#include "core/util/Sha1.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QIODevice>

namespace Sha1 {

namespace {

// Below this many bytes Qt's own SHA-1 is quicker: OpenSSL's first digest loads its providers
// and configuration, which costs more than hashing a deck of a few thousand lines.
constexpr qint64 kSmall = 256 * 1024;

}  // namespace

QByteArray Of(QByteArrayView bytes) {
    // Exactly 256 KiB already goes to OpenSSL.
    if (bytes.size() < kSmall) return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    QByteArray out(20, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(out.data()),
                   &size, EVP_sha1(), nullptr) == 1 &&
        size == 20)
        return out;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray OfDevice(QIODevice& device) {
    // Hashes from the current position to the end. A sequential device cannot tell its size, so it
    // takes the OpenSSL path.
    if (!device.isSequential() && device.size() - device.pos() < kSmall) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        return hash.addData(&device) ? hash.result() : QByteArray();
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        return hash.addData(&device) ? hash.result() : QByteArray();
    }
    QByteArray piece(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = device.read(piece.data(), piece.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        // Bytes already read cannot be had again from a sequential device, so a failure here ends
        // in an empty result.
        if (EVP_DigestUpdate(ctx, piece.constData(), size_t(n)) != 1) ok = false;
    }
    QByteArray out(20, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()), &size) != 1 ||
        size != 20)
        ok = false;
    EVP_MD_CTX_free(ctx);
    return ok ? out : QByteArray();
}

}  // namespace Sha1
