#include "core/cardlist/StationOutline.h"

#include <algorithm>

#include "core/document/Deck.h"
#include "core/document/DeckChange.h"

namespace {

QString StationName(const DeckCodec& codec, QByteArrayView kk) {
    // Columns 3-8 are bytes: cut before decoding, so a two-byte name counts as HEC-1 counts.
    const QByteArrayView rest = kk.sliced(2);
    if (rest.contains(',')) return codec.decode(rest).section(u',', 1, 1).trimmed();
    return codec.decode(rest.first(std::min<qsizetype>(6, rest.size()))).trimmed();
}

void ReadLines(const Deck& deck, int first, int end, QList<StationOutline::Station>& out) {
    const qsizetype own = out.size();  // stations before these lines are not added to
    for (int i = first; i < end; ++i) {
        const QByteArrayView line = deck.lineView(i);
        if (line.startsWith("KK")) {
            out.append({i, StationName(deck.codec(), line), {}});
        } else if (line.startsWith("KM") && out.size() > own) {
            StationOutline::Station& s = out.last();
            const QString text = deck.codec().decode(line.sliced(2)).trimmed();
            if (!text.isEmpty())
                s.remark += (s.remark.isEmpty() ? QString() : QStringLiteral("\n")) + text;
        }
    }
}

}  // namespace

StationOutline::StationOutline(const Deck& deck, QObject* parent)
    : QAbstractListModel(parent), m_deck(deck) {
    connect(&deck, &Deck::changed, this, &StationOutline::follow);
    connect(&deck, &Deck::reset, this, &StationOutline::refresh);
    connect(&deck, &Deck::codecChanged, this, &StationOutline::refresh);
    m_stations = Read(deck);
}

QList<StationOutline::Station> StationOutline::Read(const Deck& deck) {
    QList<Station> out;
    ReadLines(deck, 0, deck.count(), out);
    return out;
}

QList<StationOutline::Station> StationOutline::readRange(int first, int end) {
    QList<Station> out;
    ReadLines(m_deck, first, end, out);
    m_linesRead += end - first;
    return out;
}

void StationOutline::setFollowing(bool on) {
    if (on == m_following) return;
    m_following = on;
    beginResetModel();
    m_stations = on ? Read(m_deck) : QList<Station>();
    endResetModel();
}

// A change of lines first to first + removed - 1 into inserted lines: the stations from the
// one whose group holds the first line up to the first KK after the change are read again;
// those further down only move.
void StationOutline::follow(const DeckChange& change) {
    m_linesRead = 0;
    if (!m_following) return;
    int first = change.first, removed = int(change.before.size()),
        inserted = int(change.after.size());
    if (change.kind == DeckChange::Kind::Move) {
        // As a replace of every line between the block's old and new place.
        first = std::min(change.first, change.to);
        removed = inserted = std::abs(change.first - change.to) + change.count;
    }
    const int delta = inserted - removed;
    const auto lineBelow = [&](int line) {
        return int(std::lower_bound(m_stations.begin(), m_stations.end(), line,
                                    [](const Station& s, int l) { return s.line < l; }) -
                   m_stations.begin());
    };
    // The station above the change, whose group may gain or lose KM lines, down to the first
    // one after the change.
    const int below = lineBelow(first);
    const int from = std::max(0, below - 1);
    const int to = lineBelow(first + removed);
    const int start = below > 0 ? m_stations.at(from).line : first;
    const int end = to < m_stations.size() ? m_stations.at(to).line + delta : m_deck.count();
    QList<Station> now = readRange(start, end);
    const int oldCount = to - from, newCount = int(now.size());
    const int common = std::min(oldCount, newCount);
    int lastChanged = -1, firstChanged = -1;
    for (int k = 0; k < common; ++k) {
        if (m_stations.at(from + k) == now.at(k)) continue;
        m_stations[from + k] = std::move(now[k]);
        if (firstChanged < 0) firstChanged = from + k;
        lastChanged = from + k;
    }
    if (oldCount > common) {
        beginRemoveRows({}, from + common, from + oldCount - 1);
        m_stations.remove(from + common, oldCount - common);
        endRemoveRows();
    } else if (newCount > common) {
        beginInsertRows({}, from + common, from + newCount - 1);
        m_stations.insert(from + common, newCount - common, Station());
        for (int k = common; k < newCount; ++k) m_stations[from + k] = std::move(now[k]);
        endInsertRows();
    }
    // Those below moved with the lines: their line numbers (shown for an unnamed KK) changed.
    const int tail = from + newCount;
    if (delta != 0 && tail < m_stations.size()) {
        for (qsizetype k = tail; k < m_stations.size(); ++k) m_stations[k].line += delta;
        if (firstChanged < 0) firstChanged = tail;
        lastChanged = int(m_stations.size()) - 1;
    }
    if (firstChanged >= 0) emit dataChanged(index(firstChanged), index(lastChanged));
}

int StationOutline::stationOf(int line) const {
    const auto it = std::upper_bound(m_stations.begin(), m_stations.end(), line,
                                     [](int l, const Station& s) { return l < s.line; });
    return it == m_stations.begin() ? -1 : int(it - m_stations.begin()) - 1;
}

void StationOutline::refresh() {
    m_linesRead = 0;
    if (!m_following) return;
    QList<Station> now = Read(m_deck);
    m_linesRead = m_deck.count();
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
