#pragma once

// The open deck: its card lines, the name of its file and whether it was changed since it was
// read or saved. Every change of the lines goes through here and is announced once it is made,
// so that the card list, the editors and whatever follows the deck see the same lines.
//
// Lines are kept as the file's Latin-1 bytes, one item per line: a deck of a million lines
// loads, shows and saves without being decoded whole. A character typed beyond Latin-1 is
// stored as '?'. Indexes run from 0.
//
// The changed flag: every change of lines sets it, unless a HoldChangedFlag is alive (a caller
// that sets the flag itself, or deliberately not). A write that leaves every byte as it was is
// no change: no signal, no flag, no new revision. load() replaces the lines without touching
// the flag or the name; whoever opens a deck sets those.

#include <QByteArrayList>
#include <QObject>
#include <QStringList>

#include "core/document/DeckChange.h"

class QAbstractListModel;

class Deck : public QObject {
    Q_OBJECT
  public:
    explicit Deck(QObject* parent = nullptr);
    ~Deck() override;

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    QString line(int i) const { return QString::fromLatin1(m_lines.at(i)); }
    QByteArray lineBytes(int i) const { return m_lines.at(i); }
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

    // Replaces every line, as opening a file does.
    bool load(QByteArrayList lines);
    bool setLines(const QStringList& lines);
    bool clear() { return load({}); }

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name);
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);
    // Says that the lines were just written to the file at path (a save): the undo history
    // moves its saved point here and the recovery journal starts again from that file.
    void announceSaved(const QString& path) { emit saved(path); }
    void announceBlankFreeName(const QString& from, const QString& to) {
        emit renamedWithoutBlanks(from, to);
    }
    // Counts every change of lines and every load; equal revisions mean equal lines.
    quint64 revision() const { return m_revision; }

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

  private:
    class ListModel;
    void markChanged();
    bool splice(int first, int nRemove, QByteArrayList after);

    QByteArrayList m_lines;
    QString m_fileName;
    QByteArray m_lineEnd = "\r\n";
    bool m_changed = false;
    int m_flagHolds = 0;
    bool m_busy = false;
    int m_editDepth = 0;
    QString m_editText;
    quint64 m_revision = 0;
    ListModel* m_model;
};
