#include "core/cardlist/StationOutline.h"

#include <algorithm>

#include "core/document/Deck.h"

namespace {

QString StationName(const QByteArray& kk) {
    const QString rest = QString::fromLatin1(kk.mid(2));
    if (rest.contains(u',')) return rest.section(u',', 1, 1).trimmed();
    return rest.left(6).trimmed();
}

}  // namespace

StationOutline::StationOutline(const Deck& deck, QObject* parent)
    : QAbstractListModel(parent), m_deck(deck) {
    for (auto signal : {&Deck::linesReplaced, &Deck::linesInserted, &Deck::linesRemoved})
        connect(&deck, signal, this, &StationOutline::refresh);
    connect(&deck, &Deck::linesMoved, this, &StationOutline::refresh);
    connect(&deck, &Deck::reset, this, &StationOutline::refresh);
    m_stations = Read(deck);
}

QList<StationOutline::Station> StationOutline::Read(const Deck& deck) {
    QList<Station> out;
    const int n = deck.count();
    for (int i = 0; i < n; ++i) {
        const QByteArray line = deck.lineBytes(i);
        if (line.startsWith("KK")) {
            out.append({i, StationName(line), {}});
        } else if (line.startsWith("KM") && !out.isEmpty() && out.last().line >= 0) {
            Station& s = out.last();
            const QString text = QString::fromLatin1(line.mid(2)).trimmed();
            if (!text.isEmpty())
                s.remark += (s.remark.isEmpty() ? QString() : QStringLiteral("\n")) + text;
        }
    }
    return out;
}

int StationOutline::stationOf(int line) const {
    const auto it = std::upper_bound(m_stations.begin(), m_stations.end(), line,
                                     [](int l, const Station& s) { return l < s.line; });
    return it == m_stations.begin() ? -1 : int(it - m_stations.begin()) - 1;
}

void StationOutline::refresh() {
    QList<Station> now = Read(m_deck);
    if (now == m_stations) return;
    // Same stations, only moved or renamed: the rows stay and say so; otherwise start afresh.
    if (now.size() == m_stations.size()) {
        m_stations = std::move(now);
        if (!m_stations.isEmpty()) emit dataChanged(index(0), index(int(m_stations.size()) - 1));
        return;
    }
    beginResetModel();
    m_stations = std::move(now);
    endResetModel();
}

int StationOutline::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_stations.size());
}

QVariant StationOutline::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_stations.size()) return {};
    const Station& s = m_stations.at(index.row());
    switch (role) {
        case Qt::DisplayRole: {
            // A KK card without a name is still a station; it is shown by its line.
            const QString name = s.name.isEmpty() ? tr("(line %1)").arg(s.line + 1) : s.name;
            if (s.remark.isEmpty()) return name;
            // The remarks indented under the name, so that they are not taken for stations.
            QString remark = s.remark;
            remark.replace(u'\n', QStringLiteral("\n  "));
            return name + QStringLiteral("\n  ") + remark;
        }
        case Qt::ToolTipRole:
            return tr("Line %1").arg(s.line + 1);
        case LineRole:
            return s.line;
        case NameRole:
            return s.name;
        case RemarkRole:
            return s.remark;
        default:
            return {};
    }
}
