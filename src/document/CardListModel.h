#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The card list: one item per line of the data file, kept exactly as read.
class CardListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int count() const { return int(m_lines.size()); }
    const QString& line(int i) const { return m_lines.at(i); }
    const QStringList& lines() const { return m_lines; }

    void setLines(QStringList lines);
    void clear() { setLines({}); }
    void replaceLine(int i, const QString& text);
    void insertLine(int i, const QString& text) { insertLines(i, {text}); }
    // Inserts before row i; i == count() appends.
    void insertLines(int i, const QStringList& texts);
    void removeLine(int i);

private:
    QStringList m_lines;
};
