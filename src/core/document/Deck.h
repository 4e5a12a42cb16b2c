#pragma once

// The open deck: its card lines, the name of its file and whether it was changed since it was
// read or saved. Every change of the lines goes through here and is announced once it is made,
// so that the card list, the editors and whatever follows the deck see the same lines.
//
// Lines are kept as the file's bytes: the file as read in one buffer with an index of where
// each line lies, and lines written since in a store of their own, so that a deck of a million
// lines loads, shows, edits and saves without a heap block or a decoding per line. The text of
// a line is its bytes decoded through the deck's codec (Latin-1 unless chosen otherwise), and
// text written is encoded through it; a character the code page cannot hold is stored as '?'.
// Indexes run from 0.
//
// The changed flag: every change of lines sets it, unless a HoldChangedFlag is alive (a caller
// that sets the flag itself, or deliberately not). A write that leaves every byte as it was is
// no change: no signal, no flag, no new revision. load() replaces the lines without touching
// the flag or the name; whoever opens a deck sets those.

#include <QByteArrayList>
#include <QByteArrayView>
#include <QObject>
#include <QStringList>
#include <vector>

#include "core/document/DeckChange.h"
#include "core/document/DeckCodec.h"
#include "core/document/DeckText.h"

class QAbstractListModel;

class Deck : public QObject {
    Q_OBJECT
  public:
    explicit Deck(QObject* parent = nullptr);
    ~Deck() override;

    int count() const { return int(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    QString line(int i) const { return m_codec.decode(lineView(i)); }
    QByteArray lineBytes(int i) const { return lineView(i).toByteArray(); }
    // The bytes of line i where the deck keeps them: valid until the deck next changes.
    QByteArrayView lineView(int i) const {
        Q_ASSERT(i >= 0 && size_t(i) < m_spans.size());
        const Span& s = m_spans[size_t(i)];
        return {(s.pos < 0 ? m_added.constData() + ~s.pos : m_base.constData() + s.pos), s.len};
    }
    // Lines first up to (not with) the line returned, at most end, lie in order in one buffer
    // with nothing but their line ends between them; *bytes spans them from the first line's
    // start to the last one's end. For a search that takes many lines at one go.
    int runOfLines(int first, int end, QByteArrayView* bytes) const;
    QStringList lines() const { return lines(0, count()); }
    QStringList lines(int first, int n) const;
    // Every line followed by the deck's line end: the bytes a save writes.
    QByteArray fileBytes() const;
    // What each line is written with: CR LF, or the end of the first line of the file read
    // (LineEnd::OfFirstLine). load() puts back CR LF; whoever opens a file sets its own after.
    QByteArray lineEnd() const { return m_lineEnd; }
    void setLineEnd(const QByteArray& lineEnd);

    // Each returns whether the deck changed. Out-of-range arguments change nothing, and so does
    // a change asked for while the list model is telling its views of another one (a view
    // reacting to it): the views must see each change whole before the next begins.
    bool replaceLine(int i, const QString& text);
    // The same with the line's bytes as they are to be written (the field editor composes
    // byte columns itself).
    bool replaceLineBytes(int i, const QByteArray& bytes);
    // Replaces the lines from first on, one for each text; only the lines whose bytes differ
    // count as replaced (the signal spans the first to the last of them).
    bool replaceLines(int first, const QStringList& texts);
    // Inserts before line at; at == count() appends.
    bool insertLines(int at, const QStringList& texts);
    bool insertLine(int at, const QString& text) { return insertLines(at, {text}); }
    bool removeLines(int first, int n);
    // Moves n lines from first so that the first of them ends at index to (counted in the deck
    // after the move); moveLines(to, n, first) moves them back.
    bool moveLines(int first, int n, int to);
    // Makes a recorded change again (the inverse takes it back). A change that does not fit
    // these lines (indexes out of range, `before` not what is there) changes nothing.
    bool apply(const DeckChange& change);
    // Replaces every line by the fewest changed ones: one change spanning the lines between
    // the first and the last that differ, announced like any other (not a reset).
    bool replaceAll(const QByteArrayList& lines);
    // The same for the lines of a file's bytes (split as DeckText::SplitLines splits), as a
    // reload does.
    bool replaceAllBytes(QByteArray fileBytes);

    // Replaces every line, as opening a file does.
    bool load(QByteArrayList lines);
    // The same for the lines of a file's bytes: the bytes become the deck's buffer.
    bool loadBytes(QByteArray fileBytes);
    bool setLines(const QStringList& lines);
    bool clear() { return load({}); }

    // The code page the lines' text is in. A new one changes no byte: the lines are shown
    // decoded anew (codecChanged, and the model's rows all changed).
    const DeckCodec& codec() const { return m_codec; }
    void setCodec(const DeckCodec& codec);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name);
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);
    // Says that the lines were just written to the file at path (a save): the undo history
    // moves its saved point here and the recovery journal starts again from that file.
    // written: what the save wrote there, hashed as it was written, so that whoever follows
    // the saved file need not read it back.
    struct Written {
        QString path;
        qint64 size = -1;
        qint64 mtimeMs = 0;
        QByteArray sha1;  // raw bytes
    };
    void announceSaved(const QString& path, Written written) {
        m_written = std::move(written);
        emit saved(path);
    }
    void announceSaved(const QString& path) { announceSaved(path, Written()); }
    const Written& lastWritten() const { return m_written; }
    void announceBlankFreeName(const QString& from, const QString& to) {
        emit renamedWithoutBlanks(from, to);
    }
    // Counts every change of lines and every load; equal revisions mean equal lines.
    quint64 revision() const { return m_revision; }
    // The bytes the deck holds for its lines (buffers and index), to hold memory to account.
    qsizetype heldBytes() const;

    // The lines as a read-only list model for the card list's view.
    QAbstractListModel* model() const;

    // One command's changes, taken as one: the undo history makes everything announced
    // between the outermost Edit's start and end one step, named by its text ("delete of 3
    // lines"; empty: named from the changes). Edits nest; an inner one's text is ignored.
    class Edit {
      public:
        Edit(Deck& deck, const QString& text);
        ~Edit();
        // For a command that knows its name only once it has made its changes.
        void setText(const QString& text);
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

      private:
        Deck& m_deck;
        bool m_outer;
    };
    bool inEdit() const { return m_editDepth > 0; }

    // While one lives, changes of lines leave the changed flag as it is.
    class HoldChangedFlag {
      public:
        explicit HoldChangedFlag(Deck& deck) : m_deck(deck) { ++m_deck.m_flagHolds; }
        ~HoldChangedFlag() { --m_deck.m_flagHolds; }
        HoldChangedFlag(const HoldChangedFlag&) = delete;
        HoldChangedFlag& operator=(const HoldChangedFlag&) = delete;

      private:
        Deck& m_deck;
    };

  signals:
    // Every change of lines, right after it is made and before the signals that name it;
    // load() is no change. Followers that keep the history or the journal listen here.
    void changed(const DeckChange& change);
    // The outermost Edit ended, with its text.
    void editEnded(const QString& text);
    void linesReplaced(int first, int count);
    void linesInserted(int first, int count);
    void linesRemoved(int first, int count);
    void linesMoved(int first, int count, int to);
    // Every line was replaced (load): indexes into the old lines mean nothing now.
    void reset();
    void fileNameChanged(const QString& name);
    void saved(const QString& path);
    // A save wrote the deck under to, since HEC-1 cannot take the blanks in the base name of
    // from. Said once, by the save that made the name.
    void renamedWithoutBlanks(const QString& from, const QString& to);
    void changedFlagChanged(bool changed);
    void codecChanged();

  private:
    class ListModel;
    // Where a line's bytes are: at pos in the file's buffer, or at ~pos in the store of
    // lines written since (pos < 0).
    using Span = DeckText::LineSpan;
    void markChanged();
    QByteArrayList toBytes(const QStringList& texts) const;
    bool splice(int first, int nRemove, QByteArrayList after);
    bool equalAt(int i, QByteArrayView bytes) const { return lineView(i) == bytes; }
    Span store(QByteArrayView bytes);
    void compactIfWasteful();
    void adopt(QByteArray fileBytes);

    QByteArray m_base;
    QByteArray m_added;
    std::vector<Span> m_spans;
    // m_base is every line in order, each followed by CR LF: what a save writes.
    bool m_pristine = true;
    QString m_fileName;
    Written m_written;
    QByteArray m_lineEnd = "\r\n";
    DeckCodec m_codec;
    bool m_changed = false;
    int m_flagHolds = 0;
    bool m_busy = false;
    int m_editDepth = 0;
    QString m_editText;
    quint64 m_revision = 0;
    ListModel* m_model;
};
