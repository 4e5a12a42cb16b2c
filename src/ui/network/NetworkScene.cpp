/*
 * Turns a network into symbols, texts and arrows and keeps them in step with four inputs: the
 * network, the checker's findings, the run summary and the current line. Each setter stores its
 * input and touches as little of the picture as it can. When positions or widths must change,
 * rebuild() deletes the items and lays them out again from m_net and m_summary. New stations carry
 * no mark, tip or highlight, so a rebuild has to be followed by applyFindings() and
 * setCurrentLine(). A station is known by its index, which is the same in m_net.stations, m_nodes,
 * m_messages and the layout.
 */
#include "ui/network/NetworkScene.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "core/results/ResultsText.h"
#include "ui/check/CheckMarks.h"

namespace {

constexpr qreal kMarkRadius = 5;
constexpr qreal kNameGap = 3;     // between the symbol and the name under it
constexpr qreal kRowGap = 34;     // between the texts of a row and the symbols of the next
constexpr qreal kColumnGap = 18;  // between the widest texts of two columns
constexpr qreal kHalo = 5;        // the highlight around the current station's symbol

const QColor kInk(40, 40, 40);
const QColor kDiversionInk(120, 60, 160);

QString Shown(const QString& name) {
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

// Outlines are centred on the item's origin with y pointing down, so the top of the 40 by 30 box
// is at -15. The reach is inset by h / 5 = 6 above and below, which puts its top at -9. TopAt()
// holds the same shapes as formulas: a change of an outline here needs the matching change there,
// or arrow heads stop short of the symbol or run into it.
QPainterPath Symbol(Net::Kind kind) {
    const qreal w = NodeItem::kWidth, h = NodeItem::kHeight;
    const QRectF r(-w / 2, -h / 2, w, h);
    QPainterPath p;
    switch (kind) {
        case Net::Kind::Runoff:  // a subbasin
            p.addRect(r);
            break;
        case Net::Kind::Routing:  // a reach
            p.addRoundedRect(r.adjusted(0, h / 5, 0, -h / 5), h / 4, h / 4);
            break;
        case Net::Kind::Reservoir:
            p.addPolygon(QPolygonF({r.topLeft(), r.topRight(), QPointF(0, r.bottom())}));
            // addPolygon leaves the outline open when the last point is not the first; closing it
            // draws the missing side.
            p.closeSubpath();
            break;
        case Net::Kind::Combining:  // a junction
            p.addEllipse(QPointF(0, 0), h / 2, h / 2);
            break;
        case Net::Kind::Diversion:
            p.addPolygon(QPolygonF({QPointF(0, r.top()), QPointF(r.right(), 0),
                                    QPointF(0, r.bottom()), QPointF(r.left(), 0)}));
            p.closeSubpath();
            break;
        case Net::Kind::Retrieval:
            p.addPolygon(
                QPolygonF({QPointF(0, r.top()), QPointF(r.right(), r.top() + h / 3),
                           r.bottomRight(), r.bottomLeft(), QPointF(r.left(), r.top() + h / 3)}));
            p.closeSubpath();
            break;
        case Net::Kind::Other:
            p.addRect(r.adjusted(w / 6, h / 6, -w / 6, -h / 6));
            break;
    }
    return p;
}

// Where the top of a symbol's outline is, dx from its middle: links end there.
qreal TopAt(Net::Kind kind, qreal dx) {
    // rebuild() keeps dx within 10.5 of the middle, so the flat cases hold: the reach's rounded
    // corners begin at 12.5 and the inset box ends at 13.3. On the diamond dx = 10 gives -15 + 10
    // * 30 / 40 = -7.5.
    const qreal w = NodeItem::kWidth, h = NodeItem::kHeight, ax = std::abs(dx);
    switch (kind) {
        case Net::Kind::Routing:
            return -h / 2 + h / 5;
        case Net::Kind::Other:
            return -h / 2 + h / 6;
        case Net::Kind::Combining:
            // The max keeps the root defined when dx lies beyond the radius of 15. Inside it, dx =
            // 9 gives -sqrt(225 - 81) = -12.
            return -std::sqrt(std::max<qreal>(0, h * h / 4 - ax * ax));
        case Net::Kind::Diversion:
            return -h / 2 + ax * h / w;
        case Net::Kind::Retrieval:
            return -h / 2 + ax * (h / 3) / (w / 2);
        case Net::Kind::Runoff:
        case Net::Kind::Reservoir:
            break;
    }
    return -h / 2;
}

QColor Fill(Net::Kind kind) {
    switch (kind) {
        case Net::Kind::Runoff:
            return QColor(200, 230, 190);
        case Net::Kind::Routing:
            return QColor(190, 215, 245);
        case Net::Kind::Reservoir:
            return QColor(120, 170, 230);
        case Net::Kind::Combining:
            return QColor(250, 250, 250);
        case Net::Kind::Diversion:
            return QColor(225, 205, 240);
        case Net::Kind::Retrieval:
            return QColor(240, 225, 200);
        case Net::Kind::Other:
            break;
    }
    return QColor(230, 230, 230);
}

}  // namespace

// Both texts are child items, so they move with the station and are deleted with it. The peak text
// stays empty here: rebuild() fills and places it, since its place depends on the font height the
// rows are measured with.
NodeItem::NodeItem(int station, Net::Kind kind, const QString& name)
    : m_station(station), m_kind(kind), m_name(name) {
    m_nameItem = new QGraphicsSimpleTextItem(Shown(name), this);
    m_peakItem = new QGraphicsSimpleTextItem(this);
    m_peakItem->setBrush(QColor(30, 70, 140));
    const QRectF t = m_nameItem->boundingRect();
    m_nameItem->setPos(-t.width() / 2, kHeight / 2 + kNameGap);
    setAcceptHoverEvents(true);
    setCursor(QCursor(Qt::PointingHandCursor));
}

// Leaves room for the halo and for the mark on the top right corner even while neither is shown.
// Switching them on or off therefore needs only update(), not a change of geometry.
QRectF NodeItem::boundingRect() const {
    const qreal m = std::max(kHalo, kMarkRadius) + 2;
    return QRectF(-kWidth / 2 - m, -kHeight / 2 - m, kWidth + 2 * m, kHeight + 2 * m);
}

// The bare symbol box: the halo and the part of the mark that sticks out do not catch the mouse.
// The texts are items of their own with their own shapes.
QPainterPath NodeItem::shape() const {
    QPainterPath p;
    p.addRect(QRectF(-kWidth / 2, -kHeight / 2, kWidth, kHeight));
    return p;
}

void NodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_highlighted) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 210, 60));
        painter->drawRoundedRect(QRectF(-kWidth / 2 - kHalo, -kHeight / 2 - kHalo,
                                        kWidth + 2 * kHalo, kHeight + 2 * kHalo),
                                 4, 4);
    }
    QPen pen(kInk, m_highlighted ? 2.0 : 1.2);
    if (m_kind == Net::Kind::Other) pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Fill(m_kind));
    painter->drawPath(Symbol(m_kind));
    if (m_mark) {
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(Check::CheckMarks::colour(*m_mark));
        painter->drawEllipse(QPointF(kWidth / 2, -kHeight / 2), kMarkRadius, kMarkRadius);
    }
}

void NodeItem::setName(const QString& name) {
    m_name = name;
    m_nameItem->setText(Shown(name));
    const QRectF t = m_nameItem->boundingRect();
    m_nameItem->setPos(-t.width() / 2, kHeight / 2 + kNameGap);
}

// Bold letters are wider, so the name has to be centred again after the font changes, just as
// after a change of text in setName().
void NodeItem::setHighlighted(bool on) {
    if (on == m_highlighted) return;
    m_highlighted = on;
    QFont f = m_nameItem->font();
    f.setBold(on);
    m_nameItem->setFont(f);
    const QRectF t = m_nameItem->boundingRect();
    m_nameItem->setPos(-t.width() / 2, kHeight / 2 + kNameGap);
    update();
}

void NodeItem::setMark(std::optional<Check::Severity> mark) {
    if (mark == m_mark) return;
    m_mark = mark;
    update();
}

LinkItem::LinkItem(int link, Net::LinkKind kind, const QPointF& from, const QPointF& to,
                   bool beside)
    : m_link(link), m_kind(kind) {
    m_path.moveTo(from);
    QPointF towards;  // where the line comes from at its end, for the arrow head
    if (beside) {
        // Round the stations between, out to the right.
        const qreal out = std::max<qreal>(60, std::abs(to.y() - from.y()) / 4);
        // Both control points lie to the right of the farther end, level with the start and the
        // end, so the curve leaves and arrives sideways. Ends 400 apart in height bulge by 100;
        // ends 200 apart would give 50 and get the minimum of 60.
        const QPointF c1(std::max(from.x(), to.x()) + out, from.y());
        const QPointF c2(std::max(from.x(), to.x()) + out, to.y());
        m_path.cubicTo(c1, c2, to);
        towards = c2;
    } else {
        m_path.lineTo(to);
        towards = from;
    }
    // The head is built from the tip backwards. QLineF counts angles counterclockwise as seen on
    // the screen while y grows downwards here, hence the minus sign. For a link straight down the
    // angle is 90, a is -90 degrees, and both back corners come out above the tip. For a curve the
    // last control point gives the direction in which it arrives.
    const QLineF back(to, towards);
    const qreal a = qDegreesToRadians(-back.angle());
    const qreal len = 9, spread = 0.4;
    m_head << to << to + QPointF(std::cos(a + spread), std::sin(a + spread)) * len
           << to + QPointF(std::cos(a - spread), std::sin(a - spread)) * len;
    setZValue(-1);  // under the stations
    setAcceptHoverEvents(true);
}

QRectF LinkItem::boundingRect() const {
    return m_path.boundingRect().united(m_head.boundingRect()).adjusted(-3, -3, 3, 3);
}

// A path used as a shape counts as a filled area, so the bare curve would catch the mouse over its
// whole bulge. The stroke makes it a band 6 wide along the line, which is also easier to hit than
// the thin line itself.
QPainterPath LinkItem::shape() const {
    QPainterPathStroker s;
    s.setWidth(6);
    s.setCapStyle(Qt::FlatCap);
    QPainterPath p = s.createStroke(m_path);
    p.addPolygon(m_head);
    return p;
}

void LinkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_kind == Net::LinkKind::Diversion ? kDiversionInk : kInk;
    QPen pen(ink, 1.3);
    if (m_kind == Net::LinkKind::Diversion) pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    // drawPath fills with the current brush, and a filled curve would show as a solid bulge.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_path);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawPolygon(m_head);
}

NetworkScene::NetworkScene(QObject* parent) : QGraphicsScene(parent) {
    setBackgroundBrush(Qt::white);
}

NodeItem* NetworkScene::node(int station) const {
    return station >= 0 && std::size_t(station) < m_nodes.size() ? m_nodes[std::size_t(station)]
                                                                 : nullptr;
}

bool NetworkScene::setNetwork(const Net::Network& network) {
    // renameInPlace() is tried only on a drawn picture whose shape differs, and it already changes
    // the items when it succeeds. It compares with the old names, so it must run before m_net is
    // replaced.
    const bool redraw = !m_drawn || (!m_net.sameShape(network) && !renameInPlace(network));
    // Which stations' tips change: after an edit of one value, none but the findings'.
    std::vector<bool> changed(network.stations.size(), redraw || m_net.gaps != network.gaps);
    // m_net still holds the old network here. Using one index for both relies on a network that is
    // not redrawn having as many stations as before.
    if (!redraw)
        for (std::size_t i = 0; i < changed.size(); ++i)
            if (!(m_net.stations[i] == network.stations[i])) changed[i] = true;
    // Must come before rebuild(), which reads the stations, links and names from m_net.
    m_net = network;
    if (redraw) {
        rebuild();
    } else {
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            m_nodes[i]->setLine(m_net.stations[i].line);
    }
    // The findings' lines may have moved with the stations: marks and tips follow.
    applyFindings(&changed);
    setCurrentLine(m_currentLine);
    return redraw;
}

// Finds the summary row by station name; an unnamed station has none. The index also serves for
// m_changes->rows, which runs parallel to the summary's rows. The pointer leads into m_summary and
// is good only until the next setSummary().
const SummaryRow* NetworkScene::rowOf(const QString& name, int* index) const {
    if (!m_summary || name.isEmpty()) return nullptr;
    const auto it = m_rowOfName.constFind(name);
    if (it == m_rowOfName.constEnd()) return nullptr;
    if (index) *index = *it;
    return &m_summary->rows[std::size_t(*it)];
}

// Gives one line for the peak and, when the compared run is comparable, a second one after a line
// break. rebuild() splits the text at that break to find the row height. A row that is not new and
// has no flow change gets no second line, even if a time change is known.
QString NetworkScene::peakText(int station) const {
    if (station < 0 || std::size_t(station) >= m_net.stations.size()) return {};
    int index = -1;
    const SummaryRow* row = rowOf(m_net.stations[std::size_t(station)].name, &index);
    if (!row || !row->peakFlow) return {};
    QString text =
        QStringLiteral("%1 %2").arg(ValueText(row->peakFlow), UnitNamesOf(m_summary->units).flow);
    if (row->peakTime) text += QStringLiteral(" at %1 h").arg(ValueText(row->peakTime));
    if (m_changes && m_changes->comparable && std::size_t(index) < m_changes->rows.size()) {
        const PeakChange& c = m_changes->rows[std::size_t(index)];
        if (c.isNew)
            text += QStringLiteral("\nnew since the compared run");
        else if (c.flow)
            text += QStringLiteral("\nchange %1 %2")
                        .arg(ChangeText(c.flow), UnitNamesOf(m_summary->units).flow) +
                    (c.time ? QStringLiteral(", %1 h").arg(ChangeText(c.time)) : QString());
    }
    return text;
}

bool NetworkScene::renameInPlace(const Net::Network& network) {
    // With peaks shown a new name may find another row of the summary, or none: drawn anew.
    if (m_summary || !m_net.sameLinks(network)) return false;
    const QFontMetricsF fm(font());
    // All names are checked before the first is changed, so a refusal leaves the picture as it
    // was. m_nameRoom is the width measured by the last rebuild(); shorter names do not narrow the
    // columns.
    for (const Net::Station& s : network.stations)
        if (fm.horizontalAdvance(Shown(s.name)) > m_nameRoom) return false;
    for (std::size_t i = 0; i < network.stations.size(); ++i)
        if (network.stations[i].name != m_net.stations[i].name)
            m_nodes[i]->setName(network.stations[i].name);
    // The links' tips quote both stations' shown names, so they are made after all names are set.
    for (LinkItem* item : m_links) {
        const Net::Link& l = network.links[std::size_t(item->link())];
        item->setToolTip(QStringLiteral("%1 -> %2")
                             .arg(m_nodes[std::size_t(l.from)]->nameItem()->text(),
                                  m_nodes[std::size_t(l.to)]->nameItem()->text()));
    }
    return true;
}

void NetworkScene::rebuild() {
    // The items are deleted here, which leaves the pointers in m_nodes and m_links dangling until
    // the two vectors are cleared.
    clear();  // the items go with it
    m_nodes.clear();
    m_links.clear();
    m_drawn = true;
    m_layout = Net::LayOut(m_net);
    const std::size_t count = m_net.stations.size();

    // Every column as wide as the widest text, every row as high as the highest.
    const QFont f = font();
    const QFontMetricsF fm(f);
    qreal widest = NodeItem::kWidth + 2 * kMarkRadius;
    int peakLines = 0;
    std::vector<QString> peaks(count);
    for (std::size_t i = 0; i < count; ++i) {
        widest = std::max(widest, fm.horizontalAdvance(Shown(m_net.stations[i].name)));
        peaks[i] = peakText(int(i));
        if (peaks[i].isEmpty()) continue;
        const QStringList lines = peaks[i].split(u'\n');
        peakLines = std::max(peakLines, int(lines.size()));
        for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    }
    const qreal columnWidth = widest + kColumnGap;
    m_nameRoom = widest;
    // With a font height of 15 and peaks of two lines this is 30 + 3 + 15 * 3 + 34 = 112; without
    // peaks it is 82. One station with a second line makes every row that high, which keeps the
    // rows evenly spaced.
    const qreal rowHeight = NodeItem::kHeight + kNameGap + fm.height() * (1 + peakLines) + kRowGap;

    setItemIndexMethod(NoIndex);  // many items at once: the index is built once, after
    m_nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Net::Station& s = m_net.stations[i];
        auto* n = new NodeItem(int(i), s.kind, s.name);
        n->setLine(s.line);
        n->setPos(m_layout.column[i] * columnWidth, m_layout.row[i] * rowHeight);
        if (!peaks[i].isEmpty()) {
            QGraphicsSimpleTextItem* p = n->peakItem();
            p->setText(peaks[i]);
            const qreal w = p->boundingRect().width();
            p->setPos(-w / 2, NodeItem::kHeight / 2 + kNameGap + fm.height());
        }
        addItem(n);
        m_nodes.push_back(n);
    }
    const QPointF right(NodeItem::kWidth / 2, 0);
    // The links into a station end side by side on its outline, in the order of their
    // sources from the left, so that their arrow heads do not cover each other.
    std::vector<int> into(count, 0), slot(m_net.links.size(), 0);
    // Per station, the indices of the tree links that end on it. Links that go round end at the
    // symbol's right side and take no place here.
    std::vector<std::vector<int>> tails(count);
    for (std::size_t i = 0; i < m_net.links.size(); ++i) {
        const Net::Link& l = m_net.links[i];
        if (l.kind == Net::LinkKind::Flow && m_layout.parent[std::size_t(l.from)] == l.to)
            tails[std::size_t(l.to)].push_back(int(i));
    }
    for (std::vector<int>& t : tails) {
        // The stable sort keeps sources of the same column in the order of m_net.links, so a
        // redraw does not swap their arrows.
        std::stable_sort(t.begin(), t.end(), [&](int x, int y) {
            return m_layout.column[std::size_t(m_net.links[std::size_t(x)].from)] <
                   m_layout.column[std::size_t(m_net.links[std::size_t(y)].from)];
        });
        for (std::size_t k = 0; k < t.size(); ++k) slot[std::size_t(t[k])] = int(k);
        if (!t.empty()) into[std::size_t(m_net.links[std::size_t(t[0])].to)] = int(t.size());
    }
    m_links.reserve(m_net.links.size());
    for (std::size_t i = 0; i < m_net.links.size(); ++i) {
        const Net::Link& l = m_net.links[i];
        const NodeItem* a = m_nodes[std::size_t(l.from)];
        const NodeItem* b = m_nodes[std::size_t(l.to)];
        // A link of the tree joins two rows that touch; any other goes round beside them.
        const bool tree =
            l.kind == Net::LinkKind::Flow && m_layout.parent[std::size_t(l.from)] == l.to;
        // A link down the tree leaves under the station's texts, not through them.
        const QPointF under(0, a->childrenBoundingRect().bottom() + 4);
        const int k = into[std::size_t(l.to)];
        // Ends are 10 apart, or closer when that would take more than 0.7 of the symbol's height.
        // Three links get dx = -10, 0 and 10; four get a step of 21 / 3 = 7 and dx = -10.5, -3.5,
        // 3.5 and 10.5. One link ends in the middle, and k <= 1 also avoids dividing by zero.
        const qreal step = k > 1 ? std::min<qreal>(10, NodeItem::kHeight * 0.7 / (k - 1)) : 0;
        const qreal dx = (slot[i] - (k - 1) / 2.0) * step;
        const QPointF end(dx, TopAt(b->kind(), dx));
        auto* item = tree ? new LinkItem(int(i), l.kind, a->pos() + under, b->pos() + end, false)
                          : new LinkItem(int(i), l.kind, a->pos() + right, b->pos() + right, true);
        item->setToolTip(
            QStringLiteral("%1 -> %2").arg(a->nameItem()->text(), b->nameItem()->text()));
        addItem(item);
        m_links.push_back(item);
    }
    setItemIndexMethod(BspTreeIndex);
    // Set explicitly because a scene left to itself only lets its rectangle grow: a smaller
    // network would keep the room of the larger one before it.
    const QRectF all = itemsBoundingRect();
    setSceneRect(all.adjusted(-20, -20, 20, 20));
    // The highlighted item is gone. Without this setCurrentLine() could find the same station
    // index, return early and leave the new item without its highlight.
    m_current = -1;
}

void NetworkScene::setFindings(const QList<Check::Finding>& findings) {
    m_findings = findings;
    // No station's own data changed, so only those whose messages differ get a new tip.
    const std::vector<bool> none(m_net.stations.size(), false);
    applyFindings(&none);
}

void NetworkScene::applyFindings(const std::vector<bool>* changed) {
    const std::size_t count = m_net.stations.size();
    std::vector<std::optional<Check::Severity>> worst(count);
    std::vector<QStringList> messages(count);
    for (const Check::Finding& f : m_findings) {
        const int s = m_net.stationAt(f.line);
        if (s < 0) continue;
        auto& w = worst[std::size_t(s)];
        // An error replaces what is there; otherwise the station's first finding stands.
        if (!w || f.severity == Check::Severity::Error) w = f.severity;
        // The two texts go in with one arg call, so a percent sign and digit inside the severity
        // or message is not taken for a place marker. Lines count from 0 in the deck and from 1 in
        // the tip.
        messages[std::size_t(s)] << QStringLiteral("line %1: %2: %3")
                                        .arg(f.line + 1)
                                        .arg(Check::SeverityName(f.severity), f.message);
    }
    const bool all = !changed || m_messages.size() != count;
    // From here on messages holds the previous texts, so the loop below compares new with old. If
    // the number of stations differs, all is true and the old vector is not indexed.
    std::swap(m_messages, messages);
    for (std::size_t i = 0; i < m_nodes.size() && i < count; ++i) {
        m_nodes[i]->setMark(worst[i]);
        if (all || (*changed)[i] || m_messages[i] != messages[i]) refreshTip(int(i));
    }
}

void NetworkScene::setSummary(std::optional<RunoffSummary> summary,
                              std::optional<RunoffSummary> earlier) {
    // The changes and the name index refer to rows of the old summary and are dropped with it. An
    // earlier summary counts only together with a new one. Where a name occurs in several rows,
    // the first that is not skipped wins.
    m_summary = std::move(summary);
    m_changes.reset();
    m_rowOfName.clear();
    if (m_summary) {
        // A station's own row: a diversion's row is named after the diverted hydrograph.
        for (std::size_t i = 0; i < m_summary->rows.size(); ++i) {
            const SummaryRow& r = m_summary->rows[i];
            if (r.operation == Operation::DivertedTo || r.operation == Operation::PumpedTo)
                continue;
            if (!m_rowOfName.contains(r.station)) m_rowOfName.insert(r.station, int(i));
        }
        if (earlier) m_changes = CompareSummaries(*earlier, *m_summary);
    }
    // Peaks change the widths of the columns: drawn anew.
    if (m_drawn) {
        rebuild();
        applyFindings();
        setCurrentLine(m_currentLine);
    }
}

// The line is remembered even if no station holds it, because a later network may place a station
// there. m_current of -1 is harmless: node() answers null for it.
void NetworkScene::setCurrentLine(int line) {
    m_currentLine = line;
    const int s = line >= 0 ? m_net.stationAt(line) : -1;
    if (s == m_current) return;
    if (NodeItem* old = node(m_current)) old->setHighlighted(false);
    m_current = s;
    if (NodeItem* now = node(m_current)) now->setHighlighted(true);
}

// Reads m_net, m_messages and the summary, so those must be up to date first; applyFindings()
// swaps in the new messages before it calls this.
void NetworkScene::refreshTip(int station) {
    NodeItem* n = node(station);
    if (!n) return;
    const Net::Station& s = m_net.stations[std::size_t(station)];
    QStringList tip{QStringLiteral("%1: %2").arg(Shown(s.name), Net::KindName(s.kind))};
    if (!s.description.isEmpty()) tip << s.description;
    tip << QStringLiteral("KK on line %1").arg(s.line + 1);
    for (const Net::Gap& g : m_net.gaps)
        if (g.station == station)
            tip << QStringLiteral("line %1: %2").arg(g.line + 1).arg(g.message);
    if (std::size_t(station) < m_messages.size()) tip << m_messages[std::size_t(station)];
    int index = -1;
    if (const SummaryRow* row = rowOf(s.name, &index)) {
        const bool changes = m_changes && m_changes->comparable;
        // Heads and cells are matched by position, so the same condition decides about the change
        // columns in both. The station column is left out since the tip already starts with the
        // name, and empty cells are skipped.
        const QStringList heads = SummaryHeads(m_summary->units, changes);
        const QStringList cells =
            SummaryCells(*row, changes && std::size_t(index) < m_changes->rows.size()
                                   ? &m_changes->rows[std::size_t(index)]
                                   : nullptr);
        tip << QStringLiteral("Last run:");
        for (qsizetype c = 0; c < heads.size() && c < cells.size(); ++c)
            if (c != kStation && !cells[c].isEmpty())
                tip << heads[c] + QStringLiteral(": ") + cells[c];
    }
    n->setToolTip(tip.join(u'\n'));
}
