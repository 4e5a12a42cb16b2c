/*
 * Makes the stream network by replaying the cards in deck order, with a stack of the hydrographs
 * not yet combined. Each line is analysed into a record that is kept, and one pass over the
 * records builds stations, links, outlets and gaps afresh. An update swaps only the records of the
 * changed lines, so the pass analyses few lines again although it walks the records from the top.
 * An update that does not fit the kept records falls back to a full read.
 */
#include "core/network/NetworkBuilder.h"

#include <QHash>
#include <algorithm>

#include "core/check/CardRules.h"
#include "core/check/LineAnalysis.h"
#include "core/document/Deck.h"
#include "core/util/CardGeometry.h"

namespace Net {

namespace {

// What a card line is to the network.
enum class Op : unsigned char { None, KK, ZZ, KM, RS, DT, DR, Card };

// What is kept of a line: enough for the pass to run again without looking at the line's bytes.
struct LineRec {
    Check::LineKind kind = Check::LineKind::Blank;
    Op op = Op::None;
    std::uint8_t roles = 0;
    bool fresh = true;  // not read yet, or changed since
    // The format the line was analysed under. A switch card put in above can make the record stale
    // although the line itself did not change.
    bool readFree = false;
    std::int32_t hcCount = -1;
    char id[2] = {' ', ' '};
    QString text;  // KK: the station name; KM: its text; DT and DR: the hydrograph's name
};

// The bytes as the deck's code page reads them; control characters show as '?' (in Latin-1
// 0x80-0x9F too).
QString Printable(const DeckCodec& codec, QByteArrayView bytes) {
    QString s = codec.decode(bytes);
    for (QChar& ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f ||
            (ch.unicode() >= 0x80 && ch.unicode() < 0xa0))
            ch = u'?';
    return s;
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Field 1 as HEC-1 reads a name there: columns 3-8, or the first value of a free-format line.
QString NameInField1(const DeckCodec& codec, QByteArrayView line, bool freeFormat) {
    const char* p = line.data();
    const int n = int(std::min<qsizetype>(line.size(), CardGeometry::kLineWidth));
    // A comma in column 3 marks the line as free even where fixed format is in force.
    if (freeFormat || (n > 2 && p[2] == ',')) {
        int i = 2;
        while (i < n && IsBlank(p[i])) ++i;
        // Only one comma is skipped, so an empty first value stays empty: "DT,,X" gives no name,
        // not "X".
        if (i < n && p[i] == ',') ++i;
        while (i < n && IsBlank(p[i])) ++i;
        const int start = i;
        while (i < n && !IsBlank(p[i]) && p[i] != ',') ++i;
        // Cut to six bytes, the width field 1 has in fixed form, so that a name matches in either
        // format.
        return Printable(codec, QByteArrayView(p + start, std::min(i - start, 6)));
    }
    // Columns 3-8 are the indexes 2 to 7; a shorter line ends the range earlier.
    int a = 2, b = std::min(n, 8);
    while (a < b && IsBlank(p[a])) ++a;
    while (b > a && IsBlank(p[b - 1])) --b;
    return a < b ? Printable(codec, QByteArrayView(p + a, b - a)) : QString();
}

QString Quoted(const QString& name) {
    return name.isEmpty() ? QStringLiteral("the station without a name")
                          : QStringLiteral("station '%1'").arg(name);
}

// Station kinds, by what its cards do; the first that applies names it.
enum Does : unsigned {
    DCombines = 1,
    DReservoir = 2,
    DRoutes = 4,
    DDiverts = 8,
    DRetrieves = 16,
    DAdds = 32,
};

// The order of the tests is the ranking: a station that adds runoff and also routes has 32 + 4 =
// 36 and is named Routing.
Kind KindOf(unsigned does) {
    if (does & DCombines) return Kind::Combining;
    if (does & DReservoir) return Kind::Reservoir;
    if (does & DRoutes) return Kind::Routing;
    if (does & DDiverts) return Kind::Diversion;
    if (does & DRetrieves) return Kind::Retrieval;
    if (does & DAdds) return Kind::Runoff;
    return Kind::Other;
}

}  // namespace

// Holds the records between calls. Both buildAll and update prepare recs and leave the rest to
// pass, the one place that makes a network.
struct NetworkBuilder::Impl {
    explicit Impl(const Check::CardRules& r) : rules(r) {}

    // Held by reference, so the rules must outlive the builder.
    const Check::CardRules& rules;
    std::vector<LineRec> recs;
    Network net;
    // False until a first pass has finished; update refuses to work before that.
    bool valid = false;
    // A member so that its buffer is reused from line to line; the findings themselves are not
    // read here.
    std::vector<Check::Finding> scratch;
    DeckCodec codec;  // the one the kept names were read in

    // Reads one line into its record under the given format. A line without a card index keeps
    // Op::None and no roles, so the pass steps over it.
    void analyse(LineRec& r, QByteArrayView line, bool free) {
        Check::LineFacts facts;
        scratch.clear();
        Check::AnalyseLine(rules, line, free, facts, scratch);
        // Starting from an empty record drops the name, count and roles of what the line held
        // before.
        r = LineRec();
        r.fresh = false;
        r.readFree = free;
        r.kind = facts.kind;
        if (facts.kind != Check::LineKind::Card || facts.card < 0) return;
        const Check::CardInfo& c = rules.card(facts.card);
        r.id[0] = c.id[0];
        r.id[1] = c.id[1];
        r.roles = c.roles;
        r.hcCount = facts.hcCount;
        const auto is = [&](const char* id) { return c.id[0] == id[0] && c.id[1] == id[1]; };
        if (facts.special == Check::Special::KK) {
            r.op = Op::KK;
            r.text = codec.recode(Check::StationName(facts.name));
        } else if (facts.special == Check::Special::ZZ) {
            r.op = Op::ZZ;
        } else if (is("KM")) {
            r.op = Op::KM;
            r.text =
                line.size() > 2
                    ? Printable(codec, line.sliced(2, std::min<qsizetype>(
                                                          line.size(), CardGeometry::kLineWidth) -
                                                          2))
                          .trimmed()
                    : QString();
        } else if (is("RS")) {
            r.op = Op::RS;
        } else if (is("DT") || is("DR")) {
            r.op = is("DT") ? Op::DT : Op::DR;
            r.text = NameInField1(codec, line, free);
        } else {
            r.op = Op::Card;
        }
    }

    // The pass over the kept lines that makes the network; lines not read yet are read.
    template <typename LineFn>
    int pass(const LineFn& line) {
        // Counts the lines analysed in this pass, not the lines walked over.
        int read = 0;
        Network out;
        std::vector<int> stack;        // the station each uncombined hydrograph last came from
        QHash<QString, int> diverted;  // a DT's hydrograph name: the station that diverts it
        // Each pass starts in fixed format and lets the switch cards change it on the way down.
        bool free = false;
        int cur = -1;
        unsigned does = 0;
        bool added = false;
        std::size_t curLinks = 0;  // the first link to the current station

        // Adds a link into the current station unless it is there already. Links are only ever
        // made to the current station, so searching from curLinks on is enough to find a repeat.
        const auto link = [&](int from, LinkKind kind) {
            // A station that adds a hydrograph and then routes it finds itself on top of the
            // stack; that is no link.
            if (from == cur) return;
            const Link l{from, cur, kind};
            if (std::find(out.links.begin() + std::ptrdiff_t(curLinks), out.links.end(), l) ==
                out.links.end())
                out.links.push_back(l);
        };
        const auto gap = [&](int at, QString message) {
            out.gaps.push_back({at, cur, std::move(message)});
        };
        // The kind can be settled only here, once all the station's cards have added their flags.
        const auto close = [&](int lastLine) {
            if (cur < 0) return;
            Station& s = out.stations[std::size_t(cur)];
            s.lastLine = lastLine;
            s.kind = KindOf(does);
        };
        // The station takes the last hydrograph as its own.
        const auto takeTop = [&](int at, const char* what) {
            if (stack.empty()) {
                ++out.stations[std::size_t(cur)].missing;
                gap(at, QStringLiteral("%1 %2, but no station above leaves a hydrograph: nothing "
                                       "flows into it")
                            .arg(Quoted(out.stations[std::size_t(cur)].name), QLatin1String(what)));
                // The station is put on the stack all the same, so the stations below find a
                // hydrograph and one gap is not reported again at each of them.
                stack.push_back(cur);
                return;
            }
            link(stack.back(), LinkKind::Flow);
            // Replaced, not pushed: the hydrograph passes through the station and the stack keeps
            // its size.
            stack.back() = cur;
        };

        const int count = int(recs.size());
        int i = 0;
        for (; i < count; ++i) {
            LineRec& r = recs[std::size_t(i)];
            // A record is reused only if it was read under the format now in force.
            if (r.fresh || r.readFree != free) {
                analyse(r, line(i), free);
                ++read;
            }
            // The switch holds from the next line on; the switch card itself was read under the
            // format before it.
            if (r.kind == Check::LineKind::FreeSwitch) free = true;
            if (r.kind == Check::LineKind::FixSwitch) free = false;
            if (r.kind != Check::LineKind::Card) continue;
            // Lines below ZZ are not analysed. Those still marked fresh are read when a later pass
            // gets past this point, as after the ZZ card is deleted.
            if (r.op == Op::ZZ) break;
            if (r.op == Op::KK) {
                close(i - 1);
                cur = int(out.stations.size());
                // Both line numbers start at the KK card; close sets the last one when the next
                // station or the end is reached.
                out.stations.push_back({i, i, r.text, {}, Kind::Other, 0});
                does = 0;
                added = false;
                curLinks = out.links.size();
                continue;
            }
            if (cur < 0) {
                if (r.roles & Check::RoleStation)
                    gap(i, QStringLiteral("%1 is a station card before the first KK: it belongs "
                                          "to no station, so the network leaves it out")
                               .arg(QLatin1String(r.id, 2)));
                continue;
            }
            // The reference stays valid through the rest of the loop body, as only a KK card adds
            // to the stations.
            Station& s = out.stations[std::size_t(cur)];
            if (r.op == Op::KM) {
                // The first KM card with text gives the description; blank ones before it are
                // passed over.
                if (s.description.isEmpty()) s.description = r.text;
                continue;
            }
            // The roles are tested one after another, not as alternatives: a card with several has
            // each applied, in this order.
            if (r.roles & Check::RoleAdds) {
                // A station adds one hydrograph however many of its cards bring one.
                if (!added) stack.push_back(cur);
                added = true;
                if (r.op == Op::DR) {
                    does |= DRetrieves;
                    // The table is filled during this same pass, so only a DT higher up in the
                    // deck can be found.
                    const auto from = diverted.constFind(r.text);
                    if (from != diverted.constEnd()) {
                        link(*from, LinkKind::Diversion);
                    } else {
                        ++s.missing;
                        gap(i, QStringLiteral("DR at %1 retrieves '%2', but no DT above diverts "
                                              "a hydrograph of that name")
                                   .arg(Quoted(s.name), r.text));
                    }
                } else {
                    does |= DAdds;
                }
            }
            if (r.roles & Check::RoleRoutes) {
                does |= r.op == Op::RS ? DReservoir : DRoutes;
                takeTop(i, "routes a hydrograph");
            }
            if (r.roles & Check::RoleCombines) {
                does |= DCombines;
                const int n = r.hcCount;
                // Without a count the stack is left as it is, and this card does not put the
                // station on it.
                if (n < 1) {
                    gap(i, QStringLiteral("HC at %1 gives no number of hydrographs that can be "
                                          "read: which stations it combines is not known")
                               .arg(Quoted(s.name)));
                } else {
                    const int have = int(stack.size());
                    // Never more than the stack holds. With HC 3 and two hydrographs left, both
                    // are linked and one is counted as missing.
                    const int take = std::min(n, have);
                    // The newest hydrographs are taken, the oldest of them linked first. With
                    // stations 0, 1, 2 on the stack, HC 2 at station 3 links 1 and 2 to 3 and
                    // leaves 0, 3.
                    for (int k = have - take; k < have; ++k)
                        link(stack[std::size_t(k)], LinkKind::Flow);
                    stack.resize(std::size_t(have - take));
                    stack.push_back(cur);
                    if (take < n) {
                        s.missing += n - take;
                        gap(i, QStringLiteral("HC at %1 combines %2 hydrographs, but the stations "
                                              "above leave only %3: %4 missing")
                                   .arg(Quoted(s.name))
                                   .arg(n)
                                   .arg(take)
                                   .arg(n - take));
                    }
                }
            }
            if (r.roles & Check::RoleComputes) {
                if (r.op == Op::DT) {
                    does |= DDiverts;
                    // The diverting station stays on the stack, so the flow that is not diverted
                    // goes on to the stations below.
                    takeTop(i, "diverts part of a hydrograph");
                    // A later DT with the same name replaces the earlier one, so a DR gets the
                    // nearest above it.
                    diverted.insert(r.text, cur);
                } else {
                    takeTop(i, "works on a hydrograph");
                }
            }
        }
        // After a ZZ card i is its index, otherwise it is count; either way the last station ends
        // one line before.
        close(std::min(i, count) - 1);
        // What is left uncombined flows out of the network. A station can be on the stack twice,
        // as when it routes and then adds, but is listed as one outlet.
        for (const int s : stack)
            if (std::find(out.outlets.begin(), out.outlets.end(), s) == out.outlets.end())
                out.outlets.push_back(s);
        net = std::move(out);
        valid = true;
        return read;
    }

    template <typename LineFn>
    int buildAll(int count, const LineFn& line) {
        // New records are fresh, which makes the pass read each line it reaches.
        recs.assign(std::size_t(std::max(count, 0)), LineRec());
        return pass(line);
    }

    template <typename LineFn>
    bool update(int count, const LineFn& line, int first, int removed, int inserted, int* read) {
        // The change must fit the records kept: 10 lines with 2 replaced by 3 must now be 11. A
        // false return comes before anything is altered, and the caller then reads the whole deck.
        const int total = int(recs.size());
        if (!valid || first < 0 || removed < 0 || inserted < 0 || first > total ||
            removed > total - first || count != total - removed + inserted)
            return false;
        // Erasing and inserting keeps record i in step with line i, which the pass relies on when
        // it fetches a line.
        recs.erase(recs.begin() + first, recs.begin() + first + removed);
        recs.insert(recs.begin() + first, std::size_t(inserted), LineRec());
        *read = pass(line);
        return true;
    }
};

NetworkBuilder::NetworkBuilder(const Check::CardRules& rules) : d(std::make_unique<Impl>(rules)) {}
NetworkBuilder::~NetworkBuilder() = default;

// Applies to lines read from now on; names already kept stay as they were decoded until their
// lines are read again.
void NetworkBuilder::setCodec(const DeckCodec& codec) {
    d->codec = codec;
}

const Network& NetworkBuilder::build(const QByteArrayList& lines) {
    m_read = d->buildAll(int(lines.size()), [&](int i) { return QByteArrayView(lines.at(i)); });
    return d->net;
}

const Network& NetworkBuilder::build(const Deck& deck) {
    // Set before the read, because analyse decodes the names with it.
    d->codec = deck.codec();
    m_read = d->buildAll(deck.count(), [&](int i) { return deck.lineBytes(i); });
    return d->net;
}

const Network& NetworkBuilder::build(int count, const LineAt& line) {
    m_read = d->buildAll(count, line);
    return d->net;
}

const Network& NetworkBuilder::update(const QByteArrayList& lines, int firstChanged,
                                      int removedCount, int insertedCount) {
    const auto line = [&](int i) { return QByteArrayView(lines.at(i)); };
    if (!d->update(int(lines.size()), line, firstChanged, removedCount, insertedCount, &m_read))
        m_read = d->buildAll(int(lines.size()), line);
    return d->net;
}

const Network& NetworkBuilder::update(const Deck& deck, int firstChanged, int removedCount,
                                      int insertedCount) {
    const auto line = [&](int i) { return deck.lineBytes(i); };
    // The names kept were read in another code page: all are read again.
    if (!(d->codec == deck.codec())) return build(deck);
    if (!d->update(deck.count(), line, firstChanged, removedCount, insertedCount, &m_read))
        m_read = d->buildAll(deck.count(), line);
    return d->net;
}

const Network& NetworkBuilder::update(int count, const LineAt& line, int firstChanged,
                                      int removedCount, int insertedCount) {
    if (!d->update(count, line, firstChanged, removedCount, insertedCount, &m_read))
        m_read = d->buildAll(count, line);
    return d->net;
}

// Empty before the first build. Each later build or update replaces the contents behind this
// reference.
const Network& NetworkBuilder::network() const {
    return d->net;
}

}  // namespace Net
