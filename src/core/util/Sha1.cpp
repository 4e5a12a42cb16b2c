#include "core/util/Sha1.h"

#include <openssl/evp.h>

#include <QCryptographicHash>

namespace Sha1 {

QByteArray Of(QByteArrayView bytes) {
    QByteArray out(20, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(out.data()),
                   &size, EVP_sha1(), nullptr) == 1 &&
        size == 20)
        return out;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

}  // namespace Sha1
