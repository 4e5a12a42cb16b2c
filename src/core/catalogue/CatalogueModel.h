#pragma once

#include <QAbstractTableModel>

class Catalogue;

// The catalogue as a table for the viewer's lists: one row per entry, the columns being the
// tag, the name and the two description parts. It reads the catalogue in place, so showing
// thousands of entries copies nothing.
class CatalogueModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { TagColumn, NameColumn, Description1Column, Description2Column, ColumnCount };
    // The text exactly as stored, CR LF included.
    static constexpr int RawTextRole = Qt::UserRole;

    explicit CatalogueModel(const Catalogue* catalogue, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The catalogue was read again.
    void reset();

  private:
    const Catalogue* m_catalogue;
};
