// SHA-1 of bytes and of a device's bytes: the same digest as QCryptographicHash on each side of
// the size where the computation changes hands, from the device's position on, and nothing for
// a device that cannot be read.

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryFile>
#include <QtTest>

#include "core/util/Sha1.h"

namespace {

QByteArray Bytes(qint64 size) {
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) b[i] = char((i * 131 + i / 977) & 0xff);
    return b;
}

QByteArray Expected(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

}  // namespace

class TestSha1 : public QObject {
    Q_OBJECT
    // Sizes either side of where the work goes from Qt's hash to OpenSSL's.
    void sizes_data();

  private slots:
    void ofBytes_data() { sizes_data(); }
    void ofBytes();
    void ofFile_data() { sizes_data(); }
    void ofFile();
    void fromThePosition();
    void unreadableDevice();
    void largeInputsGoThroughOpenSsl();
};

void TestSha1::sizes_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("skip");  // bytes read off the device before hashing
    QTest::newRow("empty") << qint64(0) << qint64(0);
    QTest::newRow("a deck") << qint64(3500) << qint64(0);
    QTest::newRow("just below 256 KiB") << qint64(256 * 1024 - 1) << qint64(0);
    QTest::newRow("256 KiB") << qint64(256 * 1024) << qint64(0);
    QTest::newRow("large, read from its middle") << qint64(3 << 20) << qint64(1 << 20);
    QTest::newRow("small rest of a large file") << qint64(1 << 20) << qint64((1 << 20) - 100);
}

void TestSha1::ofBytes() {
    QFETCH(qint64, size);
    const QByteArray b = Bytes(size);
    const QByteArray digest = Sha1::Of(b);
    QCOMPARE(digest.size(), 20);
    QCOMPARE(digest.toHex(), Expected(b).toHex());
}

void TestSha1::ofFile() {
    QFETCH(qint64, size);
    QFETCH(qint64, skip);
    const QByteArray b = Bytes(size);
    QTemporaryFile f;
    QVERIFY(f.open());
    QCOMPARE(f.write(b), size);
    QVERIFY(f.seek(skip));
    QCOMPARE(Sha1::OfDevice(f).toHex(), Expected(QByteArrayView(b).sliced(skip)).toHex());
    QVERIFY(f.atEnd());
}

void TestSha1::fromThePosition() {
    // A buffer is read from where it stands, whichever side of the limit the rest falls.
    for (qint64 size : {qint64(5000), qint64(600 * 1024)}) {
        QByteArray b = Bytes(size);
        QBuffer buffer(&b);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(buffer.read(17).size(), 17);
        QCOMPARE(Sha1::OfDevice(buffer).toHex(), Expected(QByteArrayView(b).sliced(17)).toHex());
    }
}

void TestSha1::unreadableDevice() {
    QByteArray b = Bytes(100);
    QBuffer closed(&b);  // not open: nothing can be read from it
    QVERIFY(Sha1::OfDevice(closed).isEmpty());
}

// libcrypto is opened, not linked: a wrong name or a missing symbol would leave every large
// deck on Qt's slower hash without a word.
void TestSha1::largeInputsGoThroughOpenSsl() {
    QVERIFY(Sha1::HasOpenSsl());
}

QTEST_APPLESS_MAIN(TestSha1)
#include "tst_sha1.moc"
