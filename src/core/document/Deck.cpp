#include "core/document/Deck.h"

#include <QAbstractListModel>

#include "core/document/DeckText.h"

// Qt's views must hear of a change before it is made (begin...) and after (end...); the deck
// brackets each change with these and announces it to everyone else once it is done.
class Deck::ListModel final : public QAbstractListModel {
  public:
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
    if (first < 0 || n <= 0 || first + n > count()) return out;
    out.reserve(n);
    for (int i = first; i < first + n; ++i) out.append(QString::fromLatin1(m_lines.at(i)));
    return out;
}

QByteArray Deck::fileBytes() const {
    return DeckText::JoinLines(m_lines, m_lineEnd);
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

namespace {

QByteArrayList ToBytes(const QStringList& texts) {
    QByteArrayList bytes;
    bytes.reserve(texts.size());
    for (const QString& t : texts) bytes.append(t.toLatin1());
    return bytes;
}

}  // namespace

bool Deck::replaceLines(int first, const QStringList& texts) {
    if (texts.isEmpty() || first < 0 || first + texts.size() > m_lines.size()) return false;
    return splice(first, int(texts.size()), ToBytes(texts));
}

bool Deck::insertLines(int at, const QStringList& texts) {
    if (texts.isEmpty() || at < 0 || at > m_lines.size()) return false;
    return splice(at, 0, ToBytes(texts));
}

bool Deck::removeLines(int first, int n) {
    if (n <= 0 || first < 0 || first + n > m_lines.size()) return false;
    return splice(first, n, {});
}

// The one place lines are replaced, inserted or removed. A replace of as many lines as it
// writes keeps only the span between the first and the last line that differ.
bool Deck::splice(int first, int nRemove, QByteArrayList after) {
    if (m_busy) return false;
    if (nRemove == after.size()) {
        int lead = 0, trail = 0;
        while (lead < nRemove && m_lines.at(first + lead) == after.at(lead)) ++lead;
        if (lead == nRemove) return false;
        while (m_lines.at(first + nRemove - 1 - trail) == after.at(nRemove - 1 - trail)) ++trail;
        after = after.mid(lead, nRemove - lead - trail);
        first += lead;
        nRemove = int(after.size());
    }
    if (nRemove == 0 && after.isEmpty()) return false;
    const int nAfter = int(after.size());
    const int common = std::min(nRemove, nAfter);
    QByteArrayList before = m_lines.mid(first, nRemove);
    {
        Busy busy(m_busy);
        if (common > 0) {
            for (int k = 0; k < common; ++k) m_lines[first + k] = after.at(k);
            m_model->rowsChanged(first, first + common - 1);
        }
        if (nRemove > common) {
            m_model->beginRemoveRows({}, first + common, first + nRemove - 1);
            m_lines.remove(first + common, nRemove - common);
            m_model->endRemoveRows();
        } else if (nAfter > common) {
            m_model->beginInsertRows({}, first + common, first + nAfter - 1);
            m_lines.insert(first + common, nAfter - common, QByteArray());
            for (int k = common; k < nAfter; ++k) m_lines[first + k] = after.at(k);
            m_model->endInsertRows();
        }
    }
    ++m_revision;
    emit changed(DeckChange::Splice(first, std::move(before), std::move(after)));
    if (common > 0) emit linesReplaced(first, common);
    if (nRemove > common) emit linesRemoved(first + common, nRemove - common);
    if (nAfter > common) emit linesInserted(first + common, nAfter - common);
    markChanged();
    return true;
}

bool Deck::moveLines(int first, int n, int to) {
    if (m_busy || n <= 0 || first < 0 || first + n > m_lines.size() || to < 0 ||
        to + n > m_lines.size() || to == first)
        return false;
    {
        Busy busy(m_busy);
        // Qt counts the destination in the rows before the move.
        const int destination = to > first ? to + n : to;
        m_model->beginMoveRows({}, first, first + n - 1, {}, destination);
        QByteArrayList moved = m_lines.mid(first, n);
        m_lines.remove(first, n);
        m_lines.insert(to, n, QByteArray());
        for (int k = 0; k < n; ++k) m_lines[to + k] = std::move(moved[k]);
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
    if (c.first < 0 || c.first + n > m_lines.size()) return false;
    for (int k = 0; k < n; ++k)
        if (m_lines.at(c.first + k) != c.before.at(k)) return false;
    return splice(c.first, n, c.after);
}

bool Deck::replaceAll(const QByteArrayList& lines) {
    const int n = count(), m = int(lines.size());
    int lead = 0, trail = 0;
    while (lead < n && lead < m && m_lines.at(lead) == lines.at(lead)) ++lead;
    while (trail < n - lead && trail < m - lead &&
           m_lines.at(n - 1 - trail) == lines.at(m - 1 - trail))
        ++trail;
    return splice(lead, n - lead - trail, lines.mid(lead, m - lead - trail));
}

bool Deck::load(QByteArrayList lines) {
    if (m_busy) return false;
    {
        Busy busy(m_busy);
        m_model->beginResetModel();
        m_lines = std::move(lines);
        m_lineEnd = QByteArrayLiteral("\r\n");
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

Deck::Edit::Edit(Deck& deck, const QString& text) : m_deck(deck), m_outer(deck.m_editDepth == 0) {
    ++m_deck.m_editDepth;
    if (m_outer) m_deck.m_editText = text;
}

Deck::Edit::~Edit() {
    if (--m_deck.m_editDepth == 0) emit m_deck.editEnded(std::exchange(m_deck.m_editText, {}));
}

void Deck::Edit::setText(const QString& text) {
    if (m_outer) m_deck.m_editText = text;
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
