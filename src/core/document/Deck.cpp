/*
 * Keeps the deck as an index of spans into two byte buffers, the file as loaded and a store that
 * is appended to, so that an edit rewrites spans and leaves the existing text where it lies.
 * Replacing, inserting and removing go through splice, moving through moveLines, and opening
 * through load or loadBytes. These refuse to run while busy, change the spans while the model
 * informs its views, raise the revision, and emit the deck's own signals once the busy mark is
 * lifted. Text is encoded before it reaches them, and fileBytes joins the spans again for a save
 * or a compaction.
 */
#include "core/document/Deck.h"

#include <QAbstractListModel>
#include <algorithm>
#include <cstring>

#include "core/document/DeckText.h"
#include "core/document/LineEnd.h"

// Qt's views must hear of a change before it is made (begin...) and after (end...); the deck
// brackets each change with these and announces it to everyone else once it is done.
class Deck::ListModel final : public QAbstractListModel {
  public:
    // The deck is the QObject parent and so deletes the model; that is why the deck holds a plain
    // pointer and its destructor does nothing.
    explicit ListModel(Deck& deck) : QAbstractListModel(&deck), m_deck(deck) {}

    int rowCount(const QModelIndex& parent) const override {
        // A list has no children: a valid parent is a row, and it must report none.
        return parent.isValid() ? 0 : m_deck.count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_deck.count()) return {};
        // Decoded when a view asks and not kept, so a change of codec has no cached text to clear.
        if (role == Qt::DisplayRole || role == Qt::EditRole) return m_deck.line(index.row());
        return {};
    }

    using QAbstractListModel::beginInsertRows;
    using QAbstractListModel::beginMoveRows;
    using QAbstractListModel::beginRemoveRows;
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endMoveRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;
    void rowsChanged(int first, int last) { emit dataChanged(index(first), index(last)); }

  private:
    Deck& m_deck;
};

namespace {

// Marks the deck busy while its model tells the views of a change.
struct Busy {
    // The destructor clears the flag and does not restore an earlier value, so these must not
    // nest. Each user tests m_busy before making one.
    explicit Busy(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Busy() { m_flag = false; }
    bool& m_flag;
};

}  // namespace

Deck::Deck(QObject* parent) : QObject(parent), m_model(new ListModel(*this)) {}

Deck::~Deck() = default;

QAbstractListModel* Deck::model() const {
    return m_model;
}

QStringList Deck::lines(int first, int n) const {
    QStringList out;
    // A range that does not fit gives an empty list; it is not cut down to the lines that exist.
    if (first < 0 || n <= 0 || first + n > count()) return out;
    out.reserve(n);
    for (int i = first; i < first + n; ++i) out.append(m_codec.decode(lineView(i)));
    return out;
}

// The result depends on m_lineEnd as well as on the lines, so the same spans give other bytes
// after setLineEnd.
QByteArray Deck::fileBytes() const {
    // Lines read from a file of CR LF lines, untouched since: the buffer as it is.
    if (m_pristine && m_lineEnd == "\r\n") return m_base;
    const QByteArrayView le(m_lineEnd);
    const qsizetype endSize = le.size();
    qsizetype total = 0;
    // Adding up first allows a single allocation. It is left uninitialized, so the loop below has
    // to write exactly this many bytes.
    for (const Span& s : m_spans) total += s.len + endSize;
    QByteArray out(total, Qt::Uninitialized);
    char* d = out.data();
    const char* base = m_base.constData();
    // Runs of untouched lines that the buffer holds with the deck's line end already are copied
    // whole.
    size_t i = 0;
    while (i < m_spans.size()) {
        const Span& s = m_spans[i];
        if (s.pos >= 0) {
            // The run grows while the next span starts where the last one's line end stopped and
            // the buffer holds the wanted end there. With LF and lines of 3 and 5 bytes at 0 and
            // 4, end goes 0, 4, 10 and ten bytes are copied at once. Stored lines have a negative
            // pos and break the run. The size test comes before the comparison, as the last line
            // of a file may have no end to read.
            qint64 end = s.pos;
            size_t j = i;
            while (j < m_spans.size() && m_spans[j].pos == end &&
                   end + m_spans[j].len + endSize <= m_base.size() &&
                   QByteArrayView(base + end + m_spans[j].len, endSize) == le) {
                end += m_spans[j].len + endSize;
                ++j;
            }
            if (j > i) {
                std::memcpy(d, base + s.pos, size_t(end - s.pos));
                d += end - s.pos;
                i = j;
                continue;
            }
        }
        // Reached for a line from the store, or one whose end in the buffer is missing or of
        // another kind: its bytes are copied and the deck's end is added.
        const QByteArrayView v = lineView(int(i));
        std::memcpy(d, v.data(), size_t(v.size()));
        d += v.size();
        std::memcpy(d, le.data(), size_t(endSize));
        d += endSize;
        ++i;
    }
    return out;
}

// Needs a valid first below end, and then returns at least first + 1, so a caller looping on the
// result advances.
int Deck::runOfLines(int first, int end, QByteArrayView* bytes) const {
    // Undoes the marking of store positions: ~0 is -1, and ~(-1) is 0 again.
    const auto offset = [](const Span& s) { return s.pos < 0 ? ~s.pos : s.pos; };
    const Span& head = m_spans[size_t(first)];
    int j = first + 1;
    for (; j < end; ++j) {
        const Span& before = m_spans[size_t(j) - 1];
        const Span& s = m_spans[size_t(j)];
        // Both lines must lie in the same buffer and touch. Stored lines have an end of 0, so
        // lines of 4 and 6 bytes at 0 and 4 form one view of 10 bytes with no separator between
        // them; a match found in it may cross from one line into the next.
        if ((s.pos < 0) != (head.pos < 0) || offset(s) != offset(before) + before.len + before.end)
            break;
    }
    const Span& last = m_spans[size_t(j) - 1];
    const char* start = lineView(first).data();
    *bytes = QByteArrayView(start, offset(last) + last.len - offset(head));
    return j;
}

qsizetype Deck::heldBytes() const {
    // Capacities and not sizes, so that spare room counts too.
    return m_base.capacity() + m_added.capacity() + qsizetype(m_spans.capacity() * sizeof(Span));
}

void Deck::setLineEnd(const QByteArray& lineEnd) {
    // Only the three ends a file can have; anything else would write lines that do not read
    // back as the same lines.
    if (lineEnd == "\r\n" || lineEnd == "\n" || lineEnd == "\r") m_lineEnd = lineEnd;
}

void Deck::markChanged() {
    if (m_flagHolds == 0) setChanged(true);
}

bool Deck::replaceLine(int i, const QString& text) {
    return replaceLines(i, {text});
}

QByteArrayList Deck::toBytes(const QStringList& texts) const {
    QByteArrayList bytes;
    bytes.reserve(texts.size());
    for (const QString& t : texts) bytes.append(m_codec.encode(t));
    return bytes;
}

bool Deck::replaceLineBytes(int i, const QByteArray& bytes) {
    // The range is tested here and in the other public calls because splice does not test it.
    if (i < 0 || i >= count()) return false;
    return splice(i, 1, {bytes});
}

void Deck::setCodec(const DeckCodec& codec) {
    // No byte changes with the codec, so neither the revision nor the changed flag moves.
    if (codec == m_codec) return;
    m_codec = codec;
    if (count() > 0) m_model->rowsChanged(0, count() - 1);
    emit codecChanged();
}

bool Deck::replaceLines(int first, const QStringList& texts) {
    if (texts.isEmpty() || first < 0 || first + texts.size() > count()) return false;
    return splice(first, int(texts.size()), toBytes(texts));
}

bool Deck::insertLines(int at, const QStringList& texts) {
    if (texts.isEmpty() || at < 0 || at > count()) return false;
    return splice(at, 0, toBytes(texts));
}

bool Deck::removeLines(int first, int n) {
    if (n <= 0 || first < 0 || first + n > count()) return false;
    return splice(first, n, {});
}

Deck::Span Deck::store(QByteArrayView bytes) {
    // The complement keeps even the first stored line, at offset 0, negative and so distinct from
    // offset 0 of the file's buffer. The position is taken before the append, which may move the
    // store and end earlier views into it.
    const Span s{~qint64(m_added.size()), quint32(bytes.size()), 0};
    m_added.append(bytes);
    return s;
}

// Lines written since the file was read pile up in their store; once they reach a quarter of
// the file, everything is written into one buffer again, so that memory follows the deck (the
// buffer and the store's room stay within twice the file), not its history.
void Deck::compactIfWasteful() {
    // The extra 1 MiB keeps a small deck from being rewritten over and over. For a file of 8 MiB
    // the limit is 2 + 1 = 3 MiB of stored lines.
    if (m_added.size() <= m_base.size() / 4 + (qsizetype(1) << 20)) return;
    // Has to come first, since it reads through the old spans and buffers. The loop then lays out
    // new spans with the same steps, length plus line end, that fileBytes wrote.
    QByteArray bytes = fileBytes();
    const quint32 endSize = quint32(m_lineEnd.size());
    std::vector<Span> spans;
    spans.reserve(m_spans.size());
    qint64 pos = 0;
    for (const Span& s : m_spans) {
        spans.push_back({pos, s.len, endSize});
        pos += s.len + endSize;
    }
    m_base = std::move(bytes);
    m_added = QByteArray();
    m_spans = std::move(spans);
    // The flag stands for CR LF text, so a buffer joined with another end is not pristine.
    m_pristine = m_lineEnd == "\r\n";
}

// The one place lines are replaced, inserted or removed. A replace of as many lines as it
// writes keeps only the span between the first and the last line that differ.
bool Deck::splice(int first, int nRemove, QByteArrayList after) {
    // Stops a view from starting a second change while it is being told of the first.
    if (m_busy) return false;
    if (nRemove == after.size()) {
        int lead = 0, trail = 0;
        while (lead < nRemove && equalAt(first + lead, after.at(lead))) ++lead;
        // Past this test at least one line differs, so the backward loop below stops there and
        // needs no bound.
        if (lead == nRemove) return false;
        while (equalAt(first + nRemove - 1 - trail, after.at(nRemove - 1 - trail))) ++trail;
        // If five lines from 10 are written and those at 11 and 13 differ, lead and trail are both
        // 1: the change becomes three lines from 11, the equal one at 12 included.
        after = after.mid(lead, nRemove - lead - trail);
        first += lead;
        nRemove = int(after.size());
    }
    if (nRemove == 0 && after.isEmpty()) return false;
    m_pristine = false;
    const int nAfter = int(after.size());
    const int common = std::min(nRemove, nAfter);
    QByteArrayList before;
    before.reserve(nRemove);
    // Copied while the spans still point to the old lines; the change record needs them for
    // undoing.
    for (int k = 0; k < nRemove; ++k) before.append(lineBytes(first + k));
    {
        Busy busy(m_busy);
        const auto at = m_spans.begin() + first;
        // Lines present on both sides are overwritten in place, and just the surplus is removed or
        // inserted. Three lines replaced by five give three changed rows and two new ones.
        if (common > 0) {
            for (int k = 0; k < common; ++k) at[k] = store(after.at(k));
            m_model->rowsChanged(first, first + common - 1);
        }
        if (nRemove > common) {
            m_model->beginRemoveRows({}, first + common, first + nRemove - 1);
            m_spans.erase(at + common, at + nRemove);
            m_model->endRemoveRows();
        } else if (nAfter > common) {
            m_model->beginInsertRows({}, first + common, first + nAfter - 1);
            // Gathered first so that the index after the insertion point shifts once and not for
            // each line.
            std::vector<Span> added;
            added.reserve(size_t(nAfter - common));
            for (int k = common; k < nAfter; ++k) added.push_back(store(after.at(k)));
            m_spans.insert(m_spans.begin() + first + common, added.begin(), added.end());
            m_model->endInsertRows();
        }
        // Moves bytes but alters no line, so the views need not hear of it. Being inside the busy
        // scope, it is over before a slot of the deck's signals can ask for a view.
        compactIfWasteful();
    }
    ++m_revision;
    // Both lists are moved away here, so the signals below use counts taken earlier. The revision
    // is already raised when listeners run.
    emit changed(DeckChange::Splice(first, std::move(before), std::move(after)));
    if (common > 0) emit linesReplaced(first, common);
    if (nRemove > common) emit linesRemoved(first + common, nRemove - common);
    if (nAfter > common) emit linesInserted(first + common, nAfter - common);
    markChanged();
    return true;
}

bool Deck::moveLines(int first, int n, int to) {
    if (m_busy || n <= 0 || first < 0 || first + n > count() || to < 0 || to + n > count() ||
        to == first)
        return false;
    {
        Busy busy(m_busy);
        // Qt counts the destination in the rows before the move.
        const int destination = to > first ? to + n : to;
        // Moving 2 lines from 3 to 6 gives destination 8; moving them to 1 gives 1.
        m_model->beginMoveRows({}, first, first + n - 1, {}, destination);
        m_pristine = false;
        const auto b = m_spans.begin();
        // Just the index turns, the text stays put. With A B C D E, moving two lines from 1 to 2
        // gives A D B C E, and moving two from 3 to 1 gives A D E B C.
        if (to > first)
            std::rotate(b + first, b + first + n, b + to + n);
        else
            std::rotate(b + to, b + first, b + first + n);
        m_model->endMoveRows();
    }
    ++m_revision;
    emit changed(DeckChange::Move(first, n, to));
    emit linesMoved(first, n, to);
    markChanged();
    return true;
}

bool Deck::apply(const DeckChange& c) {
    if (m_busy) return false;
    if (c.kind == DeckChange::Kind::Move) return moveLines(c.first, c.count, c.to);
    const int n = int(c.before.size());
    if (c.first < 0 || c.first + n > count()) return false;
    // Every old line is compared before anything is touched, so a record that does not fit cannot
    // be half applied. A pure insertion has no old lines and is checked by position alone.
    for (int k = 0; k < n; ++k)
        if (!equalAt(c.first + k, c.before.at(k))) return false;
    return splice(c.first, n, c.after);
}

bool Deck::replaceAll(const QByteArrayList& lines) {
    const int n = count(), m = int(lines.size());
    int lead = 0, trail = 0;
    while (lead < n && lead < m && equalAt(lead, lines.at(lead))) ++lead;
    // Bounded by what lead left over, so that no line counts at both ends. Going from A A to A A A
    // gives lead 2 and trail 0, hence one line inserted at 2. Equal decks leave nothing on either
    // side, which splice reports as no change.
    while (trail < n - lead && trail < m - lead && equalAt(n - 1 - trail, lines.at(m - 1 - trail)))
        ++trail;
    return splice(lead, n - lead - trail, lines.mid(lead, m - lead - trail));
}

bool Deck::replaceAllBytes(QByteArray fileBytes) {
    if (m_busy) return false;
    const std::vector<DeckText::LineSpan> spans = DeckText::IndexLines(fileBytes);
    // These views point into fileBytes, which must stay unchanged until the middle lines are
    // copied out.
    const auto lineOf = [&](int k) {
        return QByteArrayView(fileBytes.constData() + spans[size_t(k)].pos, spans[size_t(k)].len);
    };
    const int n = count(), m = int(spans.size());
    int lead = 0, trail = 0;
    while (lead < n && lead < m && equalAt(lead, lineOf(lead))) ++lead;
    while (trail < n - lead && trail < m - lead && equalAt(n - 1 - trail, lineOf(m - 1 - trail)))
        ++trail;
    QByteArrayList middle;
    middle.reserve(m - lead - trail);
    for (int k = lead; k < m - trail; ++k) middle.append(lineOf(k).toByteArray());
    return splice(lead, n - lead - trail, std::move(middle));
}

void Deck::adopt(QByteArray fileBytes) {
    std::vector<Span> spans = DeckText::IndexLines(fileBytes);
    // Gives back the index's spare room when it exceeds a quarter of what is used.
    if (spans.capacity() > spans.size() + spans.size() / 4) spans.shrink_to_fit();
    qsizetype total = 0;
    for (const Span& s : spans) total += s.len + 2;
    // The sum fits when each line ends in two bytes. "AB\r\nC\r\n" has 7 bytes and 4 + 3 = 7; with
    // LF it has 5, and a missing last end makes the sum too large. The size must be read before
    // the bytes are moved.
    m_pristine = total == fileBytes.size();
    m_base = std::move(fileBytes);
    m_added = QByteArray();
    m_spans = std::move(spans);
}

bool Deck::load(QByteArrayList lines) {
    if (m_busy) return false;
    {
        Busy busy(m_busy);
        m_model->beginResetModel();
        // Written as a save would write them, so that a save of an untouched deck is the buffer.
        QByteArray bytes = DeckText::JoinLines(lines);
        std::vector<Span> spans;
        spans.reserve(size_t(lines.size()));
        qint64 pos = 0;
        for (const QByteArray& l : lines) {
            spans.push_back({pos, quint32(l.size()), 2});
            pos += l.size() + 2;
        }
        // Drops this copy of the lines, which the joined buffer has replaced.
        lines = {};
        m_base = std::move(bytes);
        m_added = QByteArray();
        m_spans = std::move(spans);
        m_pristine = true;
        m_lineEnd = QByteArrayLiteral("\r\n");
        m_model->endResetModel();
    }
    ++m_revision;
    emit reset();
    return true;
}

bool Deck::loadBytes(QByteArray fileBytes) {
    if (m_busy) return false;
    {
        Busy busy(m_busy);
        m_model->beginResetModel();
        // Must precede adopt, which takes the bytes away.
        m_lineEnd = LineEnd::OfFirstLine(fileBytes);  // written back as it was read
        adopt(std::move(fileBytes));
        m_model->endResetModel();
    }
    ++m_revision;
    emit reset();
    return true;
}

bool Deck::setLines(const QStringList& lines) {
    return load(toBytes(lines));
}

// m_outer is set before the body raises the depth, so it is true for the first Edit alone.
Deck::Edit::Edit(Deck& deck, const QString& text) : m_deck(deck), m_outer(deck.m_editDepth == 0) {
    ++m_deck.m_editDepth;
    if (m_outer) m_deck.m_editText = text;
}

Deck::Edit::~Edit() {
    // The text is taken out and cleared before the slots run, so a slot that opens a new Edit
    // starts with none left over.
    if (--m_deck.m_editDepth == 0) emit m_deck.editEnded(std::exchange(m_deck.m_editText, {}));
}

void Deck::Edit::setText(const QString& text) {
    if (m_outer) m_deck.m_editText = text;
}

void Deck::setFileName(const QString& name) {
    // Staying silent for an equal name, as setChanged does for an equal flag, keeps listeners that
    // write the value back from looping.
    if (name == m_fileName) return;
    m_fileName = name;
    emit fileNameChanged(m_fileName);
}

void Deck::setChanged(bool changed) {
    if (changed == m_changed) return;
    m_changed = changed;
    emit changedFlagChanged(m_changed);
}
