#pragma once

// The checks of series and stations: a cumulative pattern that falls, a reservoir curve that
// does not rise, paired series of unequal counts, a series of the wrong count, and a runoff
// station without a loss, a transform or precipitation in effect.
//
// The deck is kept as stations (each KK starts one; the lines before the first are one more),
// each with its findings and the state it hands on (the format in force, whether precipitation
// was given, whether ZZ was passed). After an edit, the stations from the one before the edit
// are read again until one starts, past the edit, in the state it had before: the rest only
// move.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/check/Finding.h"

namespace Check {

struct LineFields;

class SeriesCheck {
  public:
    using LineAt = std::function<QByteArrayView(int)>;

    void checkAll(int count, const LineAt& line);
    // checkAll for a pass that reads the deck's lines in order anyway: begin(), next() with
    // each line, end(). fields: the line's fields as the line analysis read them, or null.
    // Unless keepAll, only the stations with findings are kept: enough for append, not for
    // an update.
    void begin(bool keepAll = true);
    void next(QByteArrayView line, const LineFields* fields);
    void end();
    // removed lines at first became inserted ones; lines holds the deck as it is now.
    void update(int count, const LineAt& line, int first, int removed, int inserted);
    // Appends the findings, in station order.
    void append(QList<Finding>& out) const;
    // Appends the findings checkAll and append give, keeping only the stations that have some.
    static void FindAll(int count, const LineAt& line, QList<Finding>& out);
    // Stations read by the last check or update, for tests.
    int lastRead() const { return m_read; }

  private:
    struct State {
        bool free = false;
        bool precipitation = false;
        bool afterZZ = false;
        bool operator==(const State&) const = default;
    };
    // A runoff station that lacks a part; whether missing precipitation counts is known only
    // once the whole deck is read.
    struct Runoff {
        int line = 0;  // counted from the segment's start
        bool loss = false, transform = false, precipitation = false;
    };
    struct Segment {
        int start = 0;
        int length = 0;
        State in, out;
        std::vector<Finding> findings;  // lines counted from start
        std::vector<Runoff> runoff;
        int precipitationCards = 0;
    };
    // Reads one station (or the lines before the first) a line at a time.
    class Scanner {
      public:
        void start(int line, const State& in, QByteArrayView first);
        void next(QByteArrayView l, const LineFields* fields);
        Segment finish();
        State state() const { return m_s; }

      private:
        void endRun();
        void endStation();
        struct Paired {
            QString id;
            int line;
            int count;
        };
        Segment m_seg;
        State m_s;
        bool m_station = false, m_stationEnded = false;
        bool m_area = false, m_loss = false, m_transform = false, m_other = false;
        // The run of series cards being read.
        std::uint16_t m_runId = 0;
        int m_runFirst = -1;  // counted from the segment's start
        std::vector<double> m_runValues;
        bool m_runNumbers = true;
        QList<Paired> m_paired;  // the first run of each reservoir series, in deck order
    };

    template <typename LineFn>
    static Segment Scan(int count, const LineFn& line, int start, const State& in);
    static void Append(const Segment& seg, bool anyPrecipitation, QList<Finding>& out);
    void keep(Segment seg);

    std::vector<Segment> m_segments;
    int m_total = 0;
    int m_read = 0;
    // The line by line pass.
    Scanner m_scan;
    bool m_scanning = false;
    bool m_keepAll = true;
    bool m_droppedPrecipitation = false;  // a station not kept gave precipitation
};

}  // namespace Check
