#pragma once

// The text of an output file, as the viewer holds it: the file's bytes and where each line
// starts. Lines are decoded (Latin-1) only when they are asked for, so a file of many
// megabytes is ready as soon as it has been read and its line ends found.

#include <QByteArray>
#include <QString>
#include <vector>

class OutputText {
  public:
    static constexpr int kTabWidth = 8;

    // A place in the text: a line and a character index within it (0 .. line length).
    struct Pos {
        qsizetype line = 0;
        qsizetype index = 0;
        friend bool operator==(const Pos&, const Pos&) = default;
        friend auto operator<=>(const Pos&, const Pos&) = default;
    };

    // Reads the whole file. On failure the text is left as it was and error holds the reason.
    bool load(const QString& path, QString* error = nullptr);
    void setBytes(QByteArray bytes);
    void clear() { setBytes({}); }

    // Lines end at LF, CR LF or a lone CR; a final line end starts no further line.
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    QString line(qsizetype i) const;
    qsizetype lineLength(qsizetype i) const;
    // Characters from..from+n of line i, decoding only those.
    QString lineMid(qsizetype i, qsizetype from, qsizetype n) const;
    // Without tabs, a character index is its column.
    bool hasTabs() const { return m_hasTabs; }
    // The widest line in columns, tabs expanded.
    qsizetype maxColumns() const { return m_maxColumns; }
    qsizetype byteSize() const { return m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }

    // The text from a to b (in either order), lines joined by "\n".
    QString text(Pos a, Pos b) const;
    QString allText() const;
    Pos end() const;

    // Tabs stop every kTabWidth columns.
    static QString ExpandTabs(const QString& line);
    static qsizetype IndexToColumn(const QString& line, qsizetype index);
    // The character at or left of col; a col past the end gives the line's length.
    static qsizetype ColumnToIndex(const QString& line, qsizetype col);

  private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts;  // first byte of each line
    std::vector<qsizetype> m_ends;    // one past its last byte, line end excluded
    qsizetype m_maxColumns = 0;
    bool m_hasTabs = false;
};
