#include "core/util/Sha1.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QIODevice>
#include <QLibrary>

namespace Sha1 {

namespace {

// Below this many bytes Qt's own SHA-1 is quicker: OpenSSL's first digest loads its providers
// and configuration, which costs more than hashing a deck of a few thousand lines.
constexpr qint64 kSmall = 256 * 1024;

// libcrypto, opened at the first large input rather than linked: loading it (its symbols all
// bound at once) would cost every start, and most decks are small. Without it Qt's SHA-1 does.
struct Crypto {
    decltype(&EVP_sha1) sha1 = nullptr;
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
};

const Crypto* OpenSsl() {
    static const Crypto crypto = [] {
        QLibrary lib(QStringLiteral("crypto"), 3);
        if (!lib.load()) return Crypto{};  // kept loaded: nothing unloads it
        const auto get = [&lib](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(lib.resolve(name));
            return f != nullptr;
        };
        Crypto c;
        const bool all = get(c.sha1, "EVP_sha1") && get(c.digest, "EVP_Digest") &&
                         get(c.newContext, "EVP_MD_CTX_new") &&
                         get(c.freeContext, "EVP_MD_CTX_free") &&
                         get(c.init, "EVP_DigestInit_ex") && get(c.update, "EVP_DigestUpdate") &&
                         get(c.final, "EVP_DigestFinal_ex");
        return all ? c : Crypto{};
    }();
    return crypto.sha1 ? &crypto : nullptr;
}

QByteArray QtOfDevice(QIODevice& device) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return hash.addData(&device) ? hash.result() : QByteArray();
}

}  // namespace

bool HasOpenSsl() {
    return OpenSsl() != nullptr;
}

QByteArray Of(QByteArrayView bytes) {
    const Crypto* crypto = bytes.size() < kSmall ? nullptr : OpenSsl();
    if (!crypto) return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    QByteArray out(20, Qt::Uninitialized);
    unsigned int size = 0;
    if (crypto->digest(bytes.data(), size_t(bytes.size()),
                       reinterpret_cast<unsigned char*>(out.data()), &size, crypto->sha1(),
                       nullptr) == 1 &&
        size == 20)
        return out;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray OfDevice(QIODevice& device) {
    const bool small = !device.isSequential() && device.size() - device.pos() < kSmall;
    const Crypto* crypto = small ? nullptr : OpenSsl();
    if (!crypto) return QtOfDevice(device);
    EVP_MD_CTX* ctx = crypto->newContext();
    if (!ctx || crypto->init(ctx, crypto->sha1(), nullptr) != 1) {
        crypto->freeContext(ctx);
        return QtOfDevice(device);
    }
    QByteArray piece(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = device.read(piece.data(), piece.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (crypto->update(ctx, piece.constData(), size_t(n)) != 1) ok = false;
    }
    QByteArray out(20, Qt::Uninitialized);
    unsigned int size = 0;
    if (crypto->final(ctx, reinterpret_cast<unsigned char*>(out.data()), &size) != 1 || size != 20)
        ok = false;
    crypto->freeContext(ctx);
    return ok ? out : QByteArray();
}

}  // namespace Sha1
