/*
 * Writes a finished network as text in two ways, without changing it. Both take station names from
 * ids(), so two stations that share a name stay distinct. The DOT form lists stations and then
 * links as they are stored, while the tree first groups the links by the station they end at and
 * then walks upstream from the outlets.
 */
#include "core/network/NetworkExport.h"

#include <QStringList>
#include <vector>

namespace Net {

namespace {

// Quotes s for DOT, so a"b becomes "a\"b". Backslashes are doubled too: a name ending in one would
// otherwise escape the closing quote.
QString DotString(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : s) {
        if (ch == u'"' || ch == u'\\') out += u'\\';
        out += ch;
    }
    return out + u'"';
}

// Graphviz shapes that recall the symbols of the picture.
const char* ShapeOf(Kind kind) {
    switch (kind) {
        case Kind::Runoff:
            return "box";
        case Kind::Routing:
            return "ellipse";
        case Kind::Reservoir:
            return "invtriangle";
        case Kind::Combining:
            return "circle";
        case Kind::Diversion:
            return "diamond";
        case Kind::Retrieval:
            return "house";
        case Kind::Other:
            break;
    }
    return "plaintext";
}

}  // namespace

QString NetworkDot(const Network& n) {
    const std::vector<QString> ids = n.ids();
    QString out = QStringLiteral("digraph network {\n    rankdir=TB;\n");
    for (const Gap& g : n.gaps)
        out += QStringLiteral("    // line %1: %2\n").arg(g.line + 1).arg(g.message);
    for (std::size_t i = 0; i < n.stations.size(); ++i) {
        const Station& s = n.stations[i];
        out += QStringLiteral("    %1 [label=%2, kind=%3, line=%4, shape=%5];\n")
                   .arg(DotString(ids[i]), DotString(s.name), KindName(s.kind))
                   .arg(s.line + 1)
                   .arg(QLatin1String(ShapeOf(s.kind)));
    }
    for (const Link& l : n.links) {
        // Both ids go into one arg call, so a "%2" inside the first is not taken for the second
        // marker.
        out += QStringLiteral("    %1 -> %2")
                   .arg(DotString(ids[std::size_t(l.from)]), DotString(ids[std::size_t(l.to)]));
        out += l.kind == LinkKind::Diversion ? QStringLiteral(" [style=dashed];\n")
                                             : QStringLiteral(";\n");
    }
    return out + QStringLiteral("}\n");
}

QString NetworkTree(const Network& n) {
    const std::vector<QString> ids = n.ids();
    const std::size_t count = n.stations.size();
    // Grouped once here, since linksTo would go through all links again for each station. Link
    // order is kept within each group.
    std::vector<std::vector<int>> into(count);  // link indexes into each station
    for (std::size_t i = 0; i < n.links.size(); ++i)
        into[std::size_t(n.links[i].to)].push_back(int(i));
    std::vector<std::vector<const Gap*>> gaps(count);
    for (const Gap& g : n.gaps)
        if (g.station >= 0) gaps[std::size_t(g.station)].push_back(&g);

    const auto head = [&](int s) {
        const Station& st = n.stations[std::size_t(s)];
        return QStringLiteral("%1 (%2, line %3)")
            .arg(ids[std::size_t(s)], KindName(st.kind))
            .arg(st.line + 1);
    };
    QString out;
    // Set when a station's full entry is printed. It is shared by all walks, so a station reached
    // from two outlets is expanded under the first only, and the walk ends even if links led back
    // to a station.
    std::vector<bool> shown(count, false);
    // An explicit stack: a chain of stations may be as long as the deck.
    struct Entry {
        int station;
        int depth;
        bool diverted;
    };
    std::vector<Entry> todo;
    // Prints root and everything upstream of it, each station before those it takes from.
    const auto walk = [&](int root) {
        todo.push_back({root, 0, false});
        while (!todo.empty()) {
            const Entry e = todo.back();
            todo.pop_back();
            const QString indent(2 * e.depth, u' ');
            // Tested before shown and without setting it: the diverted line is only a mention, and
            // the station still gets its full entry where its own flow leads or in the later pass.
            if (e.diverted) {
                out +=
                    indent + QStringLiteral("<= %1 (diverted)\n").arg(ids[std::size_t(e.station)]);
                continue;
            }
            if (shown[std::size_t(e.station)]) {
                out += indent + QStringLiteral("%1 (see above)\n").arg(ids[std::size_t(e.station)]);
                continue;
            }
            shown[std::size_t(e.station)] = true;
            out += indent + head(e.station) + u'\n';
            // Two spaces deeper than the station, level with the stations under it: at depth 1 the
            // station is indented by 2 and its gaps by 4.
            for (const Gap* g : gaps[std::size_t(e.station)])
                out += indent + QStringLiteral("  ? %1\n").arg(g->message);
            const std::vector<int>& links = into[std::size_t(e.station)];
            // Pushed last to first because the stack pops the newest entry: with links from A and
            // then B, A and its whole upstream are printed before B.
            for (auto it = links.rbegin(); it != links.rend(); ++it) {
                const Link& l = n.links[std::size_t(*it)];
                todo.push_back({l.from, e.depth + 1, l.kind == LinkKind::Diversion});
            }
        }
    };
    for (const int o : n.outlets)
        if (!shown[std::size_t(o)]) walk(o);
    // Picks up what no outlet led to, in deck order. If station 2 flows into 5 and neither was
    // shown, 2 is printed as a root first and then appears under 5 as "(see above)".
    for (std::size_t s = 0; s < count; ++s)
        if (!shown[s]) walk(int(s));
    // These belong to no station and so were left out of the groups above; they close the text.
    for (const Gap& g : n.gaps)
        if (g.station < 0) out += QStringLiteral("? line %1: %2\n").arg(g.line + 1).arg(g.message);
    return out;
}

}  // namespace Net
