#include "core/check/DeckChecker.h"

#include <algorithm>

#include "core/check/CardRules.h"
#include "core/check/LineAnalysis.h"
#include "core/check/SeriesCheck.h"
#include "core/document/Deck.h"
#include "core/document/DeckText.h"

namespace Check {

namespace {

// A whole check fills blocks to exactly this size. Edits let them shrink, or grow to twice this
// before they are split.
constexpr int kBlockLines = 512;
// Keeps the count of waiting hydrographs well inside 32 bits, however many stations add to it.
constexpr std::int32_t kStackCap = 1 << 28;

// The structure pass's state after a line. It holds no line numbers, only the distance back
// to the station's KK, so that lines moved by an edit compare equal when nothing else changed.
enum StateFlag : std::uint16_t {
    // The next line is read in free format. The switch line itself is still read in the format
    // that held before it.
    SFree = 1,
    SSeenCard = 2,
    SSeenIT = 4,
    SSeenKK = 8,
    SAfterZZ = 16,
    // Set once a line after ZZ has been marked, so that a long tail gives one finding and not one
    // per line.
    SZZReported = 32,
    // Set from a KK until the KK or ZZ that ends its station; groupBack counts only while this is
    // set.
    SInGroup = 64,
    SComputes = 128,
    SGroupAdded = 256,
};

// All that step knows about the lines above. update compares two of these to decide whether it may
// stop, so a field that step reads must also take part in the comparison.
struct State {
    std::uint16_t flags = 0;
    std::int32_t stack = 0;      // hydrographs computed and not yet combined
    std::int32_t groupBack = 0;  // lines back to the station's KK
    bool operator==(const State&) const = default;
};

// What the structure pass and the station names found at a line.
enum Mark : std::uint16_t {
    MRead = 1,  // before ZZ: HEC-1 reads the line
    // Set by the passes over station names, not by step, which only carries it over.
    MDup = 2,
    MNoIdFirst = 4,
    MNoIt = 8,
    MBeforeKK = 16,
    MAfterZZ = 32,
    MClosesEmpty = 64,  // ends a station that computed nothing
    MHcTooMany = 128,
    MBlank = 256,
    MDosEnd = 512,  // a 0x1A line before ZZ
};
// Marks that are a finding by themselves. MRead is none, and MDup is left out because it counts
// only on a line that is read.
constexpr std::uint16_t kStructureMarks =
    MNoIdFirst | MNoIt | MBeforeKK | MAfterZZ | MClosesEmpty | MHcTooMany | MBlank | MDosEnd;
// The marks a 0x1A line loses when it is the last line: DOS editors end a file so.
constexpr std::uint16_t kDosEndMarks = MAfterZZ | MDosEnd;

// What is kept of one line. It holds no line number, so records can move within and between blocks
// unchanged.
struct Record {
    LineFacts facts;
    // update compares this with the format now in force and analyses the line again when they
    // differ, even if its text is the same.
    bool readFree = false;  // the format the facts were read in
    // Remembers what refresh last counted, so that calling it again for the same record changes
    // nothing.
    bool counted = false;   // counted in its block's `flagged`
    std::uint16_t marks = 0;
    State after;
    // Null when the line has no findings of its own; HasFindings relies on that and does not look
    // for an empty list.
    std::unique_ptr<std::vector<Finding>> local;
};

// How many KK lines of a block carry each station name: a sorted list, as a block holds a few
// dozen stations.
class NameCounts {
  public:
    void add(std::uint64_t key) {
        auto it = lower(key);
        if (it != m_v.end() && it->first == key)
            ++it->second;
        else
            m_v.insert(it, {key, 1});
    }
    void forget(std::uint64_t key) {
        auto it = lower(key);
        // The entry must go when its count reaches zero, as has() asks only whether the key is
        // present. A key that is not in the list is ignored.
        if (it != m_v.end() && it->first == key && --it->second <= 0) m_v.erase(it);
    }
    bool has(std::uint64_t key) const {
        auto it = std::lower_bound(m_v.begin(), m_v.end(), std::pair(key, 0), Less);
        return it != m_v.end() && it->first == key;
    }
    void addAll(const NameCounts& other) {
        for (const auto& [key, count] : other.m_v)
            for (int i = 0; i < count; ++i) add(key);
    }
    // For a block filled in one go: keys appended unsorted, then put in order.
    void append(std::uint64_t key) { m_v.push_back({key, 1}); }
    // Sorts and then merges equal keys in place: 7, 3, 7 becomes 3 once and 7 twice. After append
    // this must run before any lookup, since lookups search a sorted list.
    void finish() {
        std::sort(m_v.begin(), m_v.end(), Less);
        std::size_t out = 0;
        for (std::size_t i = 0; i < m_v.size(); ++i) {
            if (out > 0 && m_v[out - 1].first == m_v[i].first)
                m_v[out - 1].second += m_v[i].second;
            else
                m_v[out++] = m_v[i];
        }
        m_v.resize(out);
    }
    void clear() { m_v.clear(); }
    bool operator==(const NameCounts&) const = default;

  private:
    using Entry = std::pair<std::uint64_t, int>;
    // Ignores the count, so a search entry with count 0 finds its key whatever count is stored.
    static bool Less(const Entry& a, const Entry& b) { return a.first < b.first; }
    std::vector<Entry>::iterator lower(std::uint64_t key) {
        return std::lower_bound(m_v.begin(), m_v.end(), Entry(key, 0), Less);
    }
    std::vector<Entry> m_v;
};

// Station names met so far, for a pass that keeps no records: open addressing over keys that
// are never 0.
class StationSet {
  public:
    // Sized at once for a deck of this many lines, so that a large deck's set is not made
    // again at every doubling.
    explicit StationSet(qint64 lines = 0) {
        // A station takes a few lines at least: a KK and what it computes.
        const qint64 stations = lines / 4;
        std::size_t size = 1024;
        while (qint64(size) < 2 * stations && size < (std::size_t(1) << 30)) size *= 2;
        m_slots.assign(size, 0);
    }
    // Whether key was not in the set.
    bool insert(std::uint64_t key) {
        if (2 * (m_size + 1) > m_slots.size()) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key) return false;
            if (m_slots[i] == 0) {
                m_slots[i] = key;
                ++m_size;
                return true;
            }
        }
    }

  private:
    static std::size_t Hash(std::uint64_t key) {
        return std::size_t((key * 0x9e3779b97f4a7c15ull) >> 20);
    }
    void grow() {
        std::vector<std::uint64_t> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, 0);
        m_size = 0;
        for (const std::uint64_t key : old)
            if (key) insert(key);
    }
    std::vector<std::uint64_t> m_slots;
    std::size_t m_size = 0;
};

// A run of consecutive lines. names and flagged must match recs at the end of each check or
// update: they decide which blocks are searched for a name and which are skipped when findings are
// collected.
struct Block {
    std::vector<Record> recs;
    NameCounts names;  // station names of its KK lines
    int flagged = 0;   // records with a finding
};

// Lines after ZZ keep their own findings and duplicate marks, but these count only with MRead. A
// structure mark counts either way, as MAfterZZ is set on a line that is not read.
bool HasFindings(const Record& r) {
    if (r.marks & kStructureMarks) return true;
    return (r.marks & MRead) && (r.local || (r.marks & MDup));
}

// 0 stands for no key: the line is not a KK, or its name is 0. Callers skip it, so stations
// without a name are never reported as duplicates of each other.
std::uint64_t StationKey(const Record& r) {
    return r.facts.special == Special::KK ? r.facts.name : 0;
}

// line counts from 0 here, while column counts from 1.
Finding Make(int line, Severity s, const char* rule, QString message, int column = 1) {
    return {line, column, s, QLatin1String(rule), std::move(message)};
}

QString NameForMessage(std::uint64_t name) {
    return name ? QStringLiteral("station '%1'").arg(StationName(name))
                : QStringLiteral("the station");
}

}  // namespace

struct DeckChecker::Impl {
    explicit Impl(const CardRules& r) : rules(r) {}

    const CardRules& rules;
    SeriesCheck series;
    std::vector<std::unique_ptr<Block>> blocks;  // never an empty one
    std::vector<int> starts;                     // first line of each block
    int total = 0;
    bool valid = false;
    std::vector<Finding> scratch;

    void rebuildStarts() {
        starts.resize(blocks.size());
        int line = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            starts[i] = line;
            line += int(blocks[i]->recs.size());
        }
    }

    int blockOf(int line) const {
        return int(std::upper_bound(starts.begin(), starts.end(), line) - starts.begin()) - 1;
    }

    Record& at(int line) {
        const int b = blockOf(line);
        return blocks[std::size_t(b)]->recs[std::size_t(line - starts[std::size_t(b)])];
    }
    const Record& at(int line) const {
        const int b = blockOf(line);
        return blocks[std::size_t(b)]->recs[std::size_t(line - starts[std::size_t(b)])];
    }

    // To be called after a change to a record's marks or local findings. It adjusts the block's
    // count by the difference from what was counted before.
    void refresh(Block& b, Record& r) {
        const bool has = HasFindings(r);
        if (has != r.counted) {
            b.flagged += has ? 1 : -1;
            r.counted = has;
        }
    }

    // Replaces what is known of the line's own text. It leaves marks and the state alone, so step
    // and refresh must follow.
    void analyse(Record& r, QByteArrayView line, bool free, LineFields* fields = nullptr) {
        scratch.clear();
        AnalyseLine(rules, line, free, r.facts, scratch, fields);
        r.readFree = free;
        if (scratch.empty())
            r.local.reset();
        else
            r.local = std::make_unique<std::vector<Finding>>(std::move(scratch));
    }

    // Works out a line's marks and the state after it from the state before it and its facts, so
    // the facts must be current. It writes only to the record, which lets update run it again from
    // any line.
    void step(const State& before, Record& r) const {
        State s = before;
        // Duplicates are found elsewhere and would be lost here if the mark were not kept; the
        // other marks are worked out afresh.
        std::uint16_t marks = r.marks & MDup;
        if (s.flags & SInGroup) ++s.groupBack;
        const LineFacts& f = r.facts;
        if (s.flags & SAfterZZ) {
            // Only a card or a 0x1A line is worth a finding after ZZ. Blank lines, comments and
            // format switches pass without one.
            if ((f.kind == LineKind::Card || f.kind == LineKind::DosEnd) &&
                !(s.flags & SZZReported)) {
                marks |= MAfterZZ;
                s.flags |= SZZReported;
            }
            r.marks = marks;
            r.after = s;
            return;
        }
        marks |= MRead;
        switch (f.kind) {
            case LineKind::Blank:
                marks |= MBlank;
                break;
            case LineKind::Comment:
                break;
            case LineKind::DosEnd:
                marks |= MDosEnd;
                break;
            case LineKind::FreeSwitch:
                s.flags |= SFree;
                break;
            case LineKind::FixSwitch:
                s.flags &= ~SFree;
                break;
            case LineKind::Card:
                // Only the first card is judged, so a deck without a leading ID card gets one
                // finding and not one per card.
                if (!(s.flags & SSeenCard)) {
                    s.flags |= SSeenCard;
                    if (f.special != Special::ID) marks |= MNoIdFirst;
                }
                if (f.special == Special::IT) {
                    s.flags |= SSeenIT;
                } else if (f.special == Special::KK || f.special == Special::ZZ) {
                    // The mark goes on the KK or ZZ that ends the station, as only there is it
                    // known that nothing was computed. report works back from it to the station's
                    // own KK.
                    if ((s.flags & SInGroup) && !(s.flags & SComputes)) marks |= MClosesEmpty;
                    s.flags &= ~(SInGroup | SComputes | SGroupAdded);
                    s.groupBack = 0;
                    if (f.special == Special::ZZ) {
                        s.flags |= SAfterZZ;
                    } else {
                        // A missing IT is reported at the first KK only.
                        if (!(s.flags & SSeenKK)) {
                            s.flags |= SSeenKK;
                            if (!(s.flags & SSeenIT)) marks |= MNoIt;
                        }
                        s.flags |= SInGroup;
                    }
                } else {
                    // A negative index has no roles, so MBeforeKK is never set for one. report
                    // relies on this when it looks up the card's ID.
                    const std::uint8_t roles = f.card >= 0 ? rules.card(f.card).roles : 0;
                    if ((roles & RoleStation) && !(s.flags & SSeenKK)) marks |= MBeforeKK;
                    if (s.flags & SInGroup) {
                        // A station adds one hydrograph however many of its cards bring one.
                        if ((roles & RoleAdds) && !(s.flags & SGroupAdded)) {
                            s.stack = std::min(s.stack + 1, kStackCap);
                            s.flags |= SGroupAdded | SComputes;
                        }
                        if (roles & RoleRoutes) {
                            if (s.stack == 0) s.stack = 1;  // routing nothing is not ours to judge
                            s.flags |= SComputes;
                        }
                        if (roles & RoleCombines) {
                            s.flags |= SComputes;
                            const int n = f.hcCount;
                            if (n >= 1) {
                                // Combining n hydrographs leaves one: with 3 waiting, an HC of 2
                                // leaves 2. If more are asked for than are waiting, the stack
                                // restarts at 1, as if the combining had worked, so that one
                                // mistake does not mark the HC cards after it too. A count below 1
                                // leaves the stack as it is.
                                if (n > s.stack) {
                                    marks |= MHcTooMany;
                                    s.stack = 1;
                                } else {
                                    s.stack -= n - 1;
                                }
                            }
                        }
                        if (roles & RoleComputes) s.flags |= SComputes;
                    }
                }
                break;
        }
        r.marks = marks;
        r.after = s;
    }

    template <typename LineFn>
    void checkAll(int count, const LineFn& line, Work& work) {
        total = std::max(count, 0);
        // The blocks of the last check are filled again, so that their memory is reused.
        const std::size_t needed = std::size_t((total + kBlockLines - 1) / kBlockLines);
        if (blocks.size() > needed) blocks.resize(needed);
        while (blocks.size() < needed) blocks.push_back(std::make_unique<Block>());
        std::vector<std::pair<std::uint64_t, int>> stations;  // name, line
        State s;
        LineFields fields;
        series.begin();
        for (std::size_t bi = 0; bi < needed; ++bi) {
            Block& b = *blocks[bi];
            const int from = int(bi) * kBlockLines;
            const int to = std::min(total, from + kBlockLines);
            b.recs.clear();
            b.recs.resize(std::size_t(to - from));
            b.names.clear();
            b.flagged = 0;
            for (int i = from; i < to; ++i) {
                Record& r = b.recs[std::size_t(i - from)];
                const auto& bytes = line(i);
                // The format comes from the state after the previous line, so lines must be
                // analysed and stepped in turn, not in two separate loops.
                analyse(r, bytes, s.flags & SFree, &fields);
                // Uses the fields object just passed to analyse, so it must come before the next
                // line is analysed.
                series.next(bytes, &fields);
                step(s, r);
                s = r.after;
                if (const std::uint64_t key = StationKey(r)) {
                    b.names.append(key);
                    stations.push_back({key, i});
                }
                refresh(b, r);
            }
            // The names were appended unsorted; no lookup in this block is valid before this.
            b.names.finish();
        }
        series.end();
        rebuildStarts();
        // Every station after the first of its name.
        std::sort(stations.begin(), stations.end());
        for (std::size_t i = 1; i < stations.size(); ++i) {
            if (stations[i].first != stations[i - 1].first) continue;
            const int l = stations[i].second;
            // Plain division finds the record only because every block but the last has just been
            // filled to kBlockLines. After an edit, blockOf is needed.
            Block& b = *blocks[std::size_t(l / kBlockLines)];
            Record& r = b.recs[std::size_t(l % kBlockLines)];
            r.marks |= MDup;
            refresh(b, r);
        }
        valid = true;
        work = {total, total};
    }

    // Removes n records at first; the station names they held go to affected.
    void erase(int first, int n, std::vector<std::uint64_t>& affected) {
        // The caller must have checked that first + n is within the deck. The names are handed
        // back because removing the first of several stations can free a later one from its
        // duplicate mark.
        if (n <= 0) return;
        int bi = blockOf(first);
        int k = first - starts[std::size_t(bi)];
        while (n > 0) {
            Block& b = *blocks[std::size_t(bi)];
            const int take = std::min(n, int(b.recs.size()) - k);
            for (int i = k; i < k + take; ++i) {
                Record& r = b.recs[std::size_t(i)];
                if (r.counted) --b.flagged;
                if (const std::uint64_t key = StationKey(r)) {
                    b.names.forget(key);
                    affected.push_back(key);
                }
            }
            b.recs.erase(b.recs.begin() + k, b.recs.begin() + k + take);
            n -= take;
            // When a block goes, the next one moves into its index, so bi advances only if the
            // block stays.
            if (b.recs.empty())
                blocks.erase(blocks.begin() + bi);
            else
                ++bi;
            k = 0;
        }
        // Many removals would leave small blocks behind: the one at the edit joins a neighbour
        // when both fit in one.
        rebuildStarts();
        // If the deck's tail was removed, first is now past the end and the last block stands in
        // for it.
        if (blocks.empty()) return;
        const int remaining = starts.back() + int(blocks.back()->recs.size());
        bi = first < remaining ? blockOf(first) : int(blocks.size()) - 1;
        if (joinNext(bi + 1) || joinNext(bi)) rebuildStarts();
    }

    // Moves block bi into the block before it when they fit in one.
    bool joinNext(int bi) {
        // There is no block before the first, and bi may be one past the last, as erase tries both
        // neighbours without checking.
        if (bi <= 0 || std::size_t(bi) >= blocks.size()) return false;
        Block& a = *blocks[std::size_t(bi) - 1];
        Block& next = *blocks[std::size_t(bi)];
        if (a.recs.size() + next.recs.size() > std::size_t(kBlockLines)) return false;
        for (Record& r : next.recs) a.recs.push_back(std::move(r));
        a.names.addAll(next.names);
        a.flagged += next.flagged;
        blocks.erase(blocks.begin() + bi);
        return true;
    }

    // Inserts n empty records at line at (at == size appends).
    void insertFresh(int at, int n) {
        // Needs starts and total as they are after the removal. New records are neither counted
        // nor named yet, so the block's counts stay as they were. starts is stale afterwards.
        if (n <= 0) return;
        if (blocks.empty()) {
            blocks.push_back(std::make_unique<Block>());
            starts = {0};
        }
        // Appending goes to the last block, where k equals its size. Elsewhere a line on a block
        // boundary goes to the front of the block that starts there.
        int bi = at >= total ? int(blocks.size()) - 1 : blockOf(at);
        const int k = at - starts[std::size_t(bi)];
        Block& b = *blocks[std::size_t(bi)];
        std::vector<Record> fresh(static_cast<std::size_t>(n));
        b.recs.insert(b.recs.begin() + k, std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
        if (b.recs.size() > std::size_t(2 * kBlockLines)) split(bi);
    }

    // Cuts a block into pieces of kBlockLines: 1025 records give 512, 512 and 1. Name counts and
    // flagged are built again for each piece, and starts is left to the caller.
    void split(int bi) {
        std::vector<Record> all = std::move(blocks[std::size_t(bi)]->recs);
        std::vector<std::unique_ptr<Block>> pieces;
        for (std::size_t i = 0; i < all.size(); i += kBlockLines) {
            auto piece = std::make_unique<Block>();
            const std::size_t end = std::min(all.size(), i + kBlockLines);
            piece->recs.reserve(end - i);
            for (std::size_t j = i; j < end; ++j) {
                Record& r = piece->recs.emplace_back(std::move(all[j]));
                if (r.counted) ++piece->flagged;
                if (const std::uint64_t key = StationKey(r)) piece->names.add(key);
            }
            pieces.push_back(std::move(piece));
        }
        blocks.erase(blocks.begin() + bi);
        blocks.insert(blocks.begin() + bi, std::make_move_iterator(pieces.begin()),
                      std::make_move_iterator(pieces.end()));
    }

    template <typename LineFn>
    bool update(int count, const LineFn& line, int first, int removed, int inserted, Work& work) {
        // Refuses an edit that cannot lead from the deck last checked to this one: 100 lines less
        // 3 plus 5 must give 102. Comparing removed with total - first avoids a sum that could
        // overflow. Nothing has been changed yet when this returns false.
        if (!valid || first < 0 || removed < 0 || inserted < 0 || first > total ||
            removed > total - first || count != total - removed + inserted)
            return false;
        work = {};
        std::vector<std::uint64_t> affected;
        erase(first, removed, affected);
        // Must come before insertFresh, which compares the position with total to tell an append.
        total -= removed;
        insertFresh(first, inserted);
        total += inserted;
        rebuildStarts();

        // The structure pass from the edit on, until it is back in step with the last pass.
        State s = first > 0 ? at(first - 1).after : State();
        // A removal at the very end leaves nothing to step through; only the station names remain
        // to be settled.
        if (first < total) {
            int bi = blockOf(first);
            int k = first - starts[std::size_t(bi)];
            for (int j = first; j < total; ++j) {
                Block& b = *blocks[std::size_t(bi)];
                Record& r = b.recs[std::size_t(k)];
                const bool fresh = j < first + inserted;
                const bool free = s.flags & SFree;
                // An edit that adds or removes a format switch reaches beyond its own lines: the
                // lines below are analysed again until the format is what they were read in.
                if (fresh || r.readFree != free) {
                    // The old name must leave the block's counts before the facts are overwritten.
                    // Both old and new names are affected, since a rename can end one duplicate
                    // and make another.
                    if (const std::uint64_t key = StationKey(r)) {
                        b.names.forget(key);
                        affected.push_back(key);
                    }
                    r.marks &= ~MDup;
                    analyse(r, line(j), free);
                    ++work.analysed;
                    if (const std::uint64_t key = StationKey(r)) {
                        b.names.add(key);
                        affected.push_back(key);
                    }
                }
                const State old = r.after;
                step(s, r);
                ++work.stepped;
                refresh(b, r);
                s = r.after;
                // From equal states the lines below would get the same marks again, and SFree is
                // part of the state, so their format holds too. A comment inserted into a station
                // makes groupBack one larger on each line after it, so the pass goes on to the
                // next KK or ZZ, where it returns to 0.
                if (!fresh && r.after == old) break;
                if (std::size_t(++k) == b.recs.size()) {
                    ++bi;
                    k = 0;
                }
            }
        }

        // Which of the stations with a changed name come after another of that name.
        std::sort(affected.begin(), affected.end());
        // A renamed station may add the same name twice, and a name needs only one pass.
        affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
        for (const std::uint64_t key : affected) {
            // The first KK of the name in deck order loses the mark and each later one gets it,
            // whatever they had before. Blocks without the name are passed over by their counts.
            bool seen = false;
            for (auto& bp : blocks) {
                Block& b = *bp;
                if (!b.names.has(key)) continue;
                for (Record& r : b.recs) {
                    if (StationKey(r) != key) continue;
                    if (seen)
                        r.marks |= MDup;
                    else
                        r.marks &= ~MDup;
                    seen = true;
                    refresh(b, r);
                }
            }
        }
        return true;
    }

    // kkName(line): the station name of the KK at that line.
    // last: whether the line is the deck's last.
    template <typename NameAt>
    void report(const Record& r, const std::vector<Finding>* local, int line, bool last,
                const State& before, const NameAt& kkName, QList<Finding>& out) const {
        if ((r.marks & MRead) && local) {
            for (Finding f : *local) {
                f.line = line;
                if (line == 0 && f.rule == QLatin1String(kByteOrderMarkRule))
                    f.message = ByteOrderMarkAtStart();
                out.append(std::move(f));
            }
        }
        std::uint16_t m = r.marks;
        if (r.facts.kind == LineKind::DosEnd && last) m &= ~kDosEndMarks;
        if (m & MBlank)
            out.append(Make(line, Severity::Warning, "blank-line",
                            QStringLiteral("a blank line: HEC-1 takes every line before ZZ for a "
                                           "card, and this one has no card ID; remove it or "
                                           "start it with '*'")));
        if (m & MNoIdFirst)
            out.append(Make(line, Severity::Warning, "no-id-first",
                            QStringLiteral("the deck does not begin with an ID card: HEC-1 "
                                           "expects the job's title cards first")));
        if (m & MNoIt)
            out.append(Make(line, Severity::Error, "no-it",
                            QStringLiteral("no IT card before the first station: HEC-1 has no "
                                           "time interval, start and length for the run")));
        if (m & MBeforeKK)
            out.append(Make(line, Severity::Warning, "station-card-before-kk",
                            QStringLiteral("%1 is a station card but comes before the first KK: "
                                           "it belongs to no station")
                                .arg(QString::fromLatin1(rules.card(r.facts.card).id, 2))));
        // Whether further jobs may follow a ZZ in one file is not certain: a warning.
        if (m & MAfterZZ)
            out.append(Make(line, Severity::Warning, "after-zz",
                            QStringLiteral("HEC-1 stops reading at the ZZ card: this line and "
                                           "every line after it are not read")));
        if (m & MDosEnd)
            out.append(Make(line, Severity::Error, "dos-end",
                            QStringLiteral("a DOS end-of-file byte (0x1A) before the ZZ card: "
                                           "HEC-1 cannot read it as a card, and may take it for "
                                           "the end of the file")));
        if (m & MClosesEmpty) {
            const int kk = line - before.groupBack - 1;
            out.append(ComputesNothing(kk, kkName(kk), false));
        }
        if (m & MHcTooMany)
            out.append(Make(line, Severity::Error, "hc-too-many",
                            QStringLiteral("HC combines %1 hydrographs, but the stations above "
                                           "leave only %2 uncombined: HEC-1 cannot combine "
                                           "hydrographs that were not computed")
                                .arg(r.facts.hcCount)
                                .arg(before.stack),
                            3));
        if ((m & MDup) && (m & MRead))
            out.append(Make(line, Severity::Warning, "station-duplicate",
                            QStringLiteral("%1 is also the name of an earlier station: HEC-1 "
                                           "computes both, but its output cannot tell them apart")
                                .arg(NameForMessage(r.facts.name)),
                            3));
    }

    static Finding ComputesNothing(int kk, std::uint64_t name, bool atEnd) {
        return Make(kk, Severity::Warning, "kk-computes-nothing",
                    QStringLiteral("%1 computes nothing: no runoff, routing, combining or "
                                   "retrieving card follows before %2, so HEC-1 has no "
                                   "hydrograph for it")
                        .arg(NameForMessage(name), atEnd ? QStringLiteral("the end of the deck")
                                                         : QStringLiteral("the next KK or ZZ")));
    }

    QList<Finding> collect() const {
        QList<Finding> out;
        series.append(out);
        if (total == 0) {
            out.append(EmptyDeck());
            return out;
        }
        const auto nameAt = [this](int kk) { return at(kk).facts.name; };
        State before;
        for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
            const Block& b = *blocks[bi];
            if (b.flagged > 0) {
                for (std::size_t k = 0; k < b.recs.size(); ++k) {
                    const Record& r = b.recs[k];
                    const int line = starts[bi] + int(k);
                    if (r.counted)
                        report(r, r.local.get(), line, line == total - 1, before, nameAt, out);
                    before = r.after;
                }
            } else {
                before = b.recs.back().after;
            }
        }
        finish(before, nameAt(total - 1 - before.groupBack), out);
        return out;
    }

    static Finding EmptyDeck() {
        return Make(0, Severity::Error, "empty-deck",
                    QStringLiteral("the deck is empty: HEC-1 has nothing to read"));
    }

    // The findings about the deck's end, then all in line and column order. lastKKName: the
    // name of the station the deck ends in.
    void finish(const State& last, std::uint64_t lastKKName, QList<Finding>& out) const {
        // step judges the first card, so a deck of nothing but comments, blank lines and switches
        // has to be caught here.
        if (!(last.flags & SSeenCard))
            out.append(Make(0, Severity::Warning, "no-id-first",
                            QStringLiteral("the deck has no cards: HEC-1 expects ID cards first")));
        if (!(last.flags & SAfterZZ))
            out.append(Make(total - 1, Severity::Error, "no-zz",
                            QStringLiteral("the deck has no ZZ card: HEC-1 reads on to the end of "
                                           "the file without finding the end of the input")));
        if ((last.flags & SInGroup) && !(last.flags & SComputes))
            out.append(ComputesNothing(total - 1 - last.groupBack, lastKKName, true));
        // Sorting is needed because a station that computes nothing is found at a later line than
        // the one it is reported on. The sort is stable, so findings at the same line and column
        // keep the order they were added in.
        std::stable_sort(out.begin(), out.end(), [](const Finding& x, const Finding& y) {
            return x.line != y.line ? x.line < y.line : x.column < y.column;
        });
    }

    // What checkAll and collect give, in one pass that keeps nothing per line: for a check
    // whose result is all that is wanted. nextLine(view) gives the deck's lines in order, false
    // past the last; lines: about how many it gives. Leaves the checker as if nothing had been
    // checked.
    template <typename NextLine>
    QList<Finding> checkOnce(const NextLine& nextLine, qint64 lines, Work& work) {
        blocks.clear();
        starts.clear();
        series = SeriesCheck();
        valid = false;
        total = 0;
        work = {};
        QByteArrayView bytes, following;
        if (!nextLine(bytes)) return {EmptyDeck()};
        SeriesCheck stations;  // only those with findings
        stations.begin(false);
        QList<Finding> found;
        StationSet seen(lines);
        State s;
        Record r;
        LineFields fields;
        std::uint64_t lastKK = 0;  // the name of the latest KK
        const auto nameAt = [&lastKK](int) { return lastKK; };
        for (int i = 0;; ++i) {
            // One line ahead: a line's report depends on whether it is the last.
            const bool more = nextLine(following);
            scratch.clear();
            AnalyseLine(rules, bytes, s.flags & SFree, r.facts, scratch, &fields);
            stations.next(bytes, &fields);
            r.marks = 0;
            if (const std::uint64_t key = StationKey(r))
                if (!seen.insert(key)) r.marks = MDup;
            step(s, r);
            // The report of a line that closes a station names that station: the KK before.
            if (HasFindings(r) || (!scratch.empty() && (r.marks & MRead)))
                report(r, scratch.empty() ? nullptr : &scratch, i, !more, s, nameAt, found);
            if (r.facts.special == Special::KK) lastKK = r.facts.name;
            s = r.after;
            if (!more) {
                total = i + 1;
                break;
            }
            bytes = following;
        }
        work = {total, total};
        stations.end();
        // The series findings first, as collect gives them.
        QList<Finding> out;
        stations.append(out);
        out.append(std::move(found));
        finish(s, lastKK, out);
        return out;
    }
};

// Impl is complete only in this file, so the constructor and the destructor, which need to delete
// it, are defined here.
DeckChecker::DeckChecker(const CardRules& rules) : d(std::make_unique<Impl>(rules)) {}
DeckChecker::~DeckChecker() = default;

QList<Finding> DeckChecker::checkAll(const QByteArrayList& lines) {
    d->checkAll(
        int(lines.size()), [&](int i) { return QByteArrayView(lines.at(i)); }, m_work);
    return d->collect();
}

QList<Finding> DeckChecker::checkAll(const Deck& deck) {
    d->checkAll(
        deck.count(), [&](int i) { return deck.lineView(i); }, m_work);
    return d->collect();
}

QList<Finding> DeckChecker::checkOnce(const QByteArrayList& lines) {
    qsizetype i = 0;
    return d->checkOnce(
        [&](QByteArrayView& line) {
            if (i == lines.size()) return false;
            line = lines.at(i++);
            return true;
        },
        lines.size(), m_work);
}

QList<Finding> DeckChecker::checkOnce(const Deck& deck) {
    int i = 0;
    return d->checkOnce(
        [&](QByteArrayView& line) {
            if (i == deck.count()) return false;
            line = deck.lineView(i++);
            return true;
        },
        deck.count(), m_work);
}

QList<Finding> DeckChecker::checkBytesOnce(QByteArrayView fileBytes) {
    DeckText::LineCursor lines(fileBytes);
    return d->checkOnce(
        [&](QByteArrayView& line) {
            DeckText::LineSpan span;
            if (!lines.next(span)) return false;
            line = lines.line(span);
            return true;
        },
        lines.mostLines(), m_work);
}

QList<Finding> DeckChecker::update(const QByteArrayList& lines, int firstChanged, int removedCount,
                                   int insertedCount) {
    const auto line = [&](int i) { return QByteArrayView(lines.at(i)); };
    // checkAll runs the series check itself, while Impl::update leaves it alone, so only the
    // second branch has to pass the edit on to it. Both must be done before collect.
    if (!d->update(int(lines.size()), line, firstChanged, removedCount, insertedCount, m_work))
        d->checkAll(int(lines.size()), line, m_work);
    else
        d->series.update(int(lines.size()), line, firstChanged, removedCount, insertedCount);
    return d->collect();
}

QList<Finding> DeckChecker::update(const Deck& deck, int firstChanged, int removedCount,
                                   int insertedCount) {
    // Same steps as for a list of lines, with the text taken from the deck, which must already
    // hold the edit.
    const auto line = [&](int i) { return deck.lineView(i); };
    if (!d->update(deck.count(), line, firstChanged, removedCount, insertedCount, m_work))
        d->checkAll(deck.count(), line, m_work);
    else
        d->series.update(deck.count(), line, firstChanged, removedCount, insertedCount);
    return d->collect();
}

QList<Finding> DeckChecker::findings() const {
    return d->collect();
}

// Counts every block again from its records and stops at the first mismatch. It checks the
// bookkeeping only, not whether the marks and states are what a whole check would give.
bool DeckChecker::consistent() const {
    int line = 0;
    if (d->starts.size() != d->blocks.size()) return false;
    for (std::size_t bi = 0; bi < d->blocks.size(); ++bi) {
        const Block& b = *d->blocks[bi];
        if (b.recs.empty() || d->starts[bi] != line) return false;
        line += int(b.recs.size());
        NameCounts names;
        int flagged = 0;
        for (const Record& r : b.recs) {
            if (const std::uint64_t key = StationKey(r)) names.add(key);
            if (r.counted != HasFindings(r)) return false;
            flagged += r.counted;
        }
        if (names != b.names || flagged != b.flagged) return false;
    }
    return line == d->total;
}

}  // namespace Check
