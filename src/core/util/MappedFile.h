#pragma once

// A regular file's bytes mapped read-only, so that a large file is read without waiting for a
// copy into fresh memory. The system lets a mapped file be cut short under the mapping, and a
// page past its new end would raise SIGBUS: here such a page reads as zeros instead, and
// changed() tells that the bytes are no longer the file's. A thread of its own copies the bytes
// meanwhile, for when the file is rewritten in place later, unless the caller needs no copy.

#include <QByteArray>
#include <atomic>
#include <future>
#include <memory>

class QFile;

class MappedFile {
  public:
    // The open file's bytes, or null when they cannot be mapped (an empty file, no regular
    // file, a system without the mapping used here): the caller reads the file instead.
    // withCopy: whether copy() is wanted.
    static std::shared_ptr<const MappedFile> map(const QFile& file, bool withCopy = true);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return m_data; }
    qsizetype size() const { return m_size; }
    // Whether the file on disk may no longer hold the bytes mapped: it was cut short under the
    // mapping, or its size or time of change differ from when it was mapped.
    bool changed() const;
    // The copy, once it is done; null when the file changed before it was, or none was wanted.
    const QByteArray* copy() const;

  private:
    MappedFile() = default;
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    int m_fd = -1;
    int m_slot = -1;  // in the table the SIGBUS handler looks in
    qint64 m_mtimeNs = 0;
    QByteArray m_copy;
    std::atomic<bool> m_stop{false};  // the mapping is let go: the copy is not wanted
    std::shared_future<bool> m_copied;
};
