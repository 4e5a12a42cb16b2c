#include "core/catalogue/CatalogueModel.h"

#include "core/catalogue/Catalogue.h"

namespace {

// A list row shows one line: the CR LF between description lines is drawn as a mark, and a
// very long text is cut for display (the stored text stays whole).
constexpr qsizetype kDisplayLength = 1000;

QString OneLine(const QString& text) {
    QString shown = text.size() > kDisplayLength ? text.left(kDisplayLength) + QChar(0x2026) : text;
    shown.replace(QLatin1String("\r\n"), QStringLiteral(" \u21B5 "));
    return shown;
}

const QString& Field(const CatalogueEntry& e, int column) {
    switch (column) {
        case CatalogueModel::TagColumn:
            return e.tag;
        case CatalogueModel::NameColumn:
            return e.name;
        case CatalogueModel::Description1Column:
            return e.description1;
        default:
            return e.description2;
    }
}

}  // namespace

CatalogueModel::CatalogueModel(const Catalogue* catalogue, QObject* parent)
    : QAbstractTableModel(parent), m_catalogue(catalogue) {}

int CatalogueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_catalogue->count();
}

int CatalogueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_catalogue->count()) return {};
    const QString& text = Field(m_catalogue->at(index.row()), index.column());
    switch (role) {
        case Qt::DisplayRole:
            return OneLine(text);
        case RawTextRole:
            return text;
        default:
            return {};
    }
}

void CatalogueModel::reset() {
    beginResetModel();
    endResetModel();
}
