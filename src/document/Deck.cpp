/*
 * Holds the deck's lines and passes edits on in a fixed order. An edit is refused with false when
 * the deck is busy or the range does not fit; otherwise the lines change while the model tells the
 * views, then the revision goes up, the deck's own signal goes out and markChanged runs. Loading
 * follows the same path but emits reset and leaves the changed flag alone. Texts are stored as
 * Latin-1 bytes and decoded when read.
 */
#include "document/Deck.h"

#include <QAbstractListModel>

#include "document/DeckText.h"

// Qt's views must hear of a change before it is made (begin...) and after (end...); the deck
// brackets each change with these and announces it to everyone else once it is done.
class Deck::ListModel final : public QAbstractListModel {
  public:
    // The deck is the model's QObject parent and so deletes it.
    explicit ListModel(Deck& deck) : QAbstractListModel(&deck), m_deck(deck) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : m_deck.count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_deck.count()) return {};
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
    // The destructor clears the flag on early returns too. It does not restore an earlier value,
    // so a Busy must not be nested: callers test m_busy first.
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

// A range that does not fit entirely gives an empty list, not the part that exists.
QStringList Deck::lines(int first, int n) const {
    QStringList out;
    if (first < 0 || n <= 0 || first + n > count()) return out;
    out.reserve(n);
    for (int i = first; i < first + n; ++i) out.append(QString::fromLatin1(m_lines.at(i)));
    return out;
}

QByteArray Deck::fileBytes() const {
    return DeckText::JoinLines(m_lines);
}

// While m_flagHolds is not zero, an edit still raises the revision and sends its signal but leaves
// the changed flag as it is.
void Deck::markChanged() {
    if (m_flagHolds == 0) setChanged(true);
}

bool Deck::replaceLine(int i, const QString& text) {
    return replaceLines(i, {text});
}

bool Deck::replaceLines(int first, const QStringList& texts) {
    if (m_busy || texts.isEmpty() || first < 0 || first + texts.size() > m_lines.size())
        return false;
    int from = -1, to = -1;
    {
        Busy busy(m_busy);
        for (int k = 0; k < texts.size(); ++k) {
            QByteArray bytes = texts[k].toLatin1();
            QByteArray& stored = m_lines[first + k];
            if (bytes == stored) continue;
            stored = std::move(bytes);
            if (from < 0) from = first + k;
            to = first + k;
        }
        // Equal texts are no edit: the revision, the signals and the changed flag stay untouched.
        if (from < 0) return false;
        m_model->rowsChanged(from, to);
    }
    // The busy scope has ended here, so a slot on the signal below may edit the deck again. It
    // already sees the new revision, but the changed flag is set only after it returns.
    ++m_revision;
    emit linesReplaced(from, to - from + 1);
    markChanged();
    return true;
}

bool Deck::insertLines(int at, const QStringList& texts) {
    if (m_busy || texts.isEmpty() || at < 0 || at > m_lines.size()) return false;
    const int n = int(texts.size());
    {
        Busy busy(m_busy);
        m_model->beginInsertRows({}, at, at + n - 1);
        QByteArrayList bytes;
        bytes.reserve(n);
        for (const QString& t : texts) bytes.append(t.toLatin1());
        // Opens the whole gap at once and fills it afterwards, so the lines behind it shift once
        // and not once for each new line.
        m_lines.insert(at, n, QByteArray());
        for (int k = 0; k < n; ++k) m_lines[at + k] = std::move(bytes[k]);
        m_model->endInsertRows();
    }
    ++m_revision;
    emit linesInserted(at, n);
    markChanged();
    return true;
}

bool Deck::removeLines(int first, int n) {
    if (m_busy || n <= 0 || first < 0 || first + n > m_lines.size()) return false;
    {
        Busy busy(m_busy);
        m_model->beginRemoveRows({}, first, first + n - 1);
        m_lines.remove(first, n);
        m_model->endRemoveRows();
    }
    ++m_revision;
    emit linesRemoved(first, n);
    markChanged();
    return true;
}

// to is the index the first moved line has after the move, so to + n must fit in the deck. Staying
// in place is refused, as Qt does not accept such a move.
bool Deck::moveLines(int first, int n, int to) {
    if (m_busy || n <= 0 || first < 0 || first + n > m_lines.size() || to < 0 ||
        to + n > m_lines.size() || to == first)
        return false;
    {
        Busy busy(m_busy);
        // Qt counts the destination in the rows before the move.
        const int destination = to > first ? to + n : to;
        // Moving two lines from 1 to 4 in A B C D E F G H gives Qt destination 6, before G. Below,
        // the block is taken out first, so inserting at 4 gives A D E F B C G H, the same place.
        m_model->beginMoveRows({}, first, first + n - 1, {}, destination);
        QByteArrayList moved = m_lines.mid(first, n);
        m_lines.remove(first, n);
        m_lines.insert(to, n, QByteArray());
        for (int k = 0; k < n; ++k) m_lines[to + k] = std::move(moved[k]);
        m_model->endMoveRows();
    }
    ++m_revision;
    emit linesMoved(first, n, to);
    markChanged();
    return true;
}

bool Deck::load(QByteArrayList lines) {
    if (m_busy) return false;
    {
        Busy busy(m_busy);
        m_model->beginResetModel();
        m_lines = std::move(lines);
        m_model->endResetModel();
    }
    ++m_revision;
    emit reset();
    return true;
}

bool Deck::setLines(const QStringList& lines) {
    QByteArrayList bytes;
    bytes.reserve(lines.size());
    for (const QString& l : lines) bytes.append(l.toLatin1());
    return load(std::move(bytes));
}

void Deck::setFileName(const QString& name) {
    if (name == m_fileName) return;
    m_fileName = name;
    emit fileNameChanged(m_fileName);
}

void Deck::setChanged(bool changed) {
    if (changed == m_changed) return;
    m_changed = changed;
    emit changedFlagChanged(m_changed);
}
