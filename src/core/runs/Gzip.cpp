/*
 * Writes gzip files from a file or from bytes in memory, and expands them again through zlib. Both
 * compressing functions pass a small reader to Deflate, which pulls chunks from it until one is
 * marked as the last. Reading goes the other way through ReadFile and Expand, which hold the whole
 * content in memory, and ExpandFile writes that result out. Failures pass through Fail, which sets
 * the message and returns false in one step.
 */
#include "core/runs/Gzip.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <vector>

namespace Gzip {

namespace {

// 256 KiB, used for reads from a file and for zlib's output buffer in both directions.
constexpr qint64 kChunk = 1 << 18;

QString tr(const char* text) {
    return QCoreApplication::translate("Gzip", text);
}

// error may be null, in which case the reason is dropped.
bool Fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// Writes what reader gives (false from it: a read error, already in error) through deflate.
template <class Reader>
bool Deflate(Reader&& read, const QString& to, QString* error, int level) {
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(error, tr("%1 cannot be written: %2").arg(to, out.errorString()));
    // The zeroed structure makes zlib use its own allocation functions.
    z_stream z{};
    // 15 + 16: a window of 32 KiB, written with gzip's header and trailer.
    if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        out.remove();
        return Fail(error, tr("the compressor could not be started"));
    }
    std::vector<char> buffer(kChunk);
    bool ok = true;
    bool last = false;
    QByteArray input;
    while (ok && !last) {
        // The reader has set the error itself, so it is not overwritten here.
        if (!read(input, &last)) {
            ok = false;
            break;
        }
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = uInt(input.size());
        // A full output buffer means deflate may hold more, so it is called again. Space left over
        // means this input is used up, or, after Z_FINISH, that the trailer is written. The input
        // must stay unchanged until then, because next_in points into it.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            const qint64 n = qint64(buffer.size()) - z.avail_out;
            if (n > 0 && out.write(buffer.data(), n) != n) {
                ok = Fail(error, tr("%1 cannot be written: %2").arg(to, out.errorString()));
                break;
            }
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // Buffered data can still fail to reach the disk, so success is decided after the flush.
    if (ok && !out.flush())
        ok = Fail(error, tr("%1 cannot be written: %2").arg(to, out.errorString()));
    out.close();
    if (!ok) QFile::remove(to);
    return ok;
}

// The casts matter where char is signed: 0x8b would compare as a negative number.
bool IsGzip(const QByteArray& head) {
    return head.size() >= 2 && uchar(head[0]) == 0x1f && uchar(head[1]) == 0x8b;
}

}  // namespace

// The source is opened first, so an unreadable one leaves an existing file at to untouched. An
// empty source gives one empty chunk marked last, and still a complete gzip file.
bool CompressFile(const QString& from, const QString& to, QString* error, int level) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, tr("%1 cannot be read: %2").arg(from, in.errorString()));
    return Deflate(
        [&](QByteArray& chunk, bool* last) {
            chunk.resize(kChunk);
            const qint64 n = in.read(chunk.data(), kChunk);
            if (n < 0) return Fail(error, tr("%1 cannot be read: %2").arg(from, in.errorString()));
            chunk.resize(n);
            *last = n == 0 || in.atEnd();
            return true;
        },
        to, error, level);
}

bool CompressBytes(const QByteArray& bytes, const QString& to, QString* error, int level) {
    return Deflate(
        [&](QByteArray& chunk, bool* last) {
            chunk = bytes;
            *last = true;
            return true;
        },
        to, error, level);
}

std::optional<QByteArray> ReadFile(const QString& path, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        Fail(error, tr("%1 cannot be read: %2").arg(path, in.errorString()));
        return std::nullopt;
    }
    QByteArray raw = in.readAll();
    // readAll returns what it got even after an error, so the error state is checked separately.
    if (in.error() != QFileDevice::NoError) {
        Fail(error, tr("%1 cannot be read: %2").arg(path, in.errorString()));
        return std::nullopt;
    }
    std::optional<QByteArray> expanded = Expand(raw);
    if (!expanded)
        Fail(error, tr("%1 is damaged: its compressed data is cut short or wrong").arg(path));
    return expanded;
}

std::optional<QByteArray> Expand(const QByteArray& raw) {
    if (!IsGzip(raw)) return raw;
    z_stream z{};
    // 15 + 32: gzip or zlib, told by the header.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;
    QByteArray result;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    std::vector<char> buffer(kChunk);
    int rc = Z_OK;
    // Runs while inflate reports progress. Reaching the end of a member with input left resets the
    // state and goes on, adding to the same result.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        rc = inflate(&z, Z_NO_FLUSH);
        result.append(buffer.data(), qsizetype(buffer.size() - z.avail_out));
        // Members written one after another read as one file, as gzip itself reads them.
        if (rc == Z_STREAM_END && z.avail_in > 0) rc = inflateReset(&z);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the data ended early
    }
    inflateEnd(&z);
    // Data cut short leaves the loop with Z_BUF_ERROR, and what was expanded so far is discarded.
    if (rc != Z_STREAM_END) return std::nullopt;
    return result;
}

bool ExpandFile(const QString& from, const QString& to, QString* error) {
    // Everything is read and expanded before the target is opened, so damaged data does not
    // truncate an existing file there.
    const std::optional<QByteArray> bytes = ReadFile(from, error);
    if (!bytes) return false;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(*bytes) != bytes->size() || !out.flush()) {
        // Taken before close, which can clear the error text.
        const QString why = out.errorString();
        out.close();
        QFile::remove(to);
        return Fail(error, tr("%1 cannot be written: %2").arg(to, why));
    }
    return true;
}

}  // namespace Gzip
