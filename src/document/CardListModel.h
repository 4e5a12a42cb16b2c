#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QStringList>

// The card list: one item per line of the data file, kept exactly as read. Lines are held as
// their Latin-1 bytes, as they stand in the file: a deck of a million lines loads, shows and
// saves without decoding it whole. A character typed beyond Latin-1 is stored as '?'.
class CardListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int count() const { return int(m_lines.size()); }
    QString line(int i) const { return QString::fromLatin1(m_lines.at(i)); }
    QStringList lines() const;
    // Every line followed by CR LF: the bytes a save writes.
    QByteArray fileBytes() const;

    void setLines(const QStringList& lines);
    void setLatin1Lines(QByteArrayList lines);
    void clear() { setLatin1Lines({}); }
    void replaceLine(int i, const QString& text);
    void insertLine(int i, const QString& text) { insertLines(i, {text}); }
    // Inserts before row i; i == count() appends.
    void insertLines(int i, const QStringList& texts);

  private:
    QByteArrayList m_lines;
};
