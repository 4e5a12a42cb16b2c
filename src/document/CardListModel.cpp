/*
 * Hands the stored Latin-1 lines to Qt's views, which get a line as text through data when they
 * ask for its row. setLines encodes its texts and passes them to setLatin1Lines, which resets the
 * model, so attached views lose their current row and selection. replaceLine and insertLines
 * announce just the rows they touch and ignore an index out of range.
 */
#include "document/CardListModel.h"

#include "document/DeckText.h"

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return line(index.row());
    return {};
}

QStringList CardListModel::lines() const {
    QStringList out;
    out.reserve(m_lines.size());
    for (const QByteArray& l : m_lines) out.append(QString::fromLatin1(l));
    return out;
}

QByteArray CardListModel::fileBytes() const {
    return DeckText::JoinLines(m_lines);
}

void CardListModel::setLines(const QStringList& lines) {
    QByteArrayList bytes;
    bytes.reserve(lines.size());
    for (const QString& l : lines) bytes.append(l.toLatin1());
    setLatin1Lines(std::move(bytes));
}

void CardListModel::setLatin1Lines(QByteArrayList lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void CardListModel::replaceLine(int i, const QString& text) {
    if (i < 0 || i >= m_lines.size()) return;
    m_lines[i] = text.toLatin1();
    const QModelIndex idx = index(i);
    emit dataChanged(idx, idx);
}

void CardListModel::insertLines(int i, const QStringList& texts) {
    if (texts.isEmpty() || i < 0 || i > m_lines.size()) return;
    // Qt takes the last row inclusively: three texts at row 5 are announced as rows 5 to 7.
    beginInsertRows({}, i, i + int(texts.size()) - 1);
    for (qsizetype k = 0; k < texts.size(); ++k) m_lines.insert(i + k, texts[k].toLatin1());
    endInsertRows();
}
