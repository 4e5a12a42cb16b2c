#pragma once

// What an output file of HEC-1 says, as far as it could be read. Every value that could not
// be read stays empty (std::nullopt) and the reason is in the notes; nothing is filled in.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class MappedFile;

enum class UnitSystem { Unknown, English, Metric };

// The operations of the runoff summary, in the words HEC-1 prints.
enum class Operation { HydrographAt, RoutedTo, CombinedAt, DivertedTo, PumpedTo };
QString OperationLabel(Operation op);  // "HYDROGRAPH AT", ...

// Something the reader saw but could not read; line is the viewer's line (0-based), -1 when
// the note concerns the whole file.
struct ReadNote {
    qsizetype line = -1;
    QString text;
};

// A card line of the input listing: its listing number and the viewer's line it is on.
struct ListingCard {
    int number = 0;
    qsizetype line = 0;
    QString text;  // the card as printed
};

struct SummaryRow {
    Operation operation = Operation::HydrographAt;
    QString station;
    std::optional<double> peakFlow, peakTime;  // time in hours from the start of the run
    std::optional<double> average6, average24, average72;
    std::optional<double> area;
    std::optional<double> maxStage, maxStageTime;  // a reservoir's
    qsizetype line = 0;                            // the viewer's line of the label
};

// The runoff summary; a plain value, so that the summary of an earlier run can be kept.
struct RunoffSummary {
    UnitSystem units = UnitSystem::Unknown;
    std::vector<SummaryRow> rows;
    bool complete = false;  // ended at a page or at the end line, not at the end of the file
};

// One station and plan of the multi-plan and multi-ratio summary: one value per ratio.
struct RatioRow {
    Operation operation = Operation::HydrographAt;
    QString station;
    std::optional<double> area;
    int plan = 0;
    std::vector<std::optional<double>> peakFlow, peakTime;
    qsizetype line = 0;
};

struct RatioSummary {
    QString appliedTo;  // "PRECIPITATION", "FLOWS", or empty when not stated
    std::vector<std::optional<double>> ratios;
    std::vector<RatioRow> rows;
};

// Where a station's hydrograph table is; its rows are decoded on demand (DecodeHydrograph).
struct HydrographTable {
    QString station;
    QString plan, ratio;  // as printed beside the station, empty when not printed
    QStringList columns;  // of one half, after DA MON HRMN ORD: "RAIN", ..., "COMP Q"
    int flowColumn = -1;  // COMP Q, else OUTFLOW, else FLOW
    int storageColumn = -1, stageColumn = -1;
    int halves = 1;                                      // ordinates side by side on a row
    qsizetype line = 0;                                  // the viewer's line of its head
    std::vector<std::pair<qsizetype, qsizetype>> spans;  // byte ranges of its rows
    qsizetype rows = 0;
};

struct FlowOrdinate {
    int ordinate = 0;
    QDateTime time;  // UTC; the year is the run's start year when known
    double flow = 0;
    std::optional<double> storage, stage;
};

struct Hydrograph {
    QString station, plan, ratio;
    std::vector<FlowOrdinate> ordinates;  // by ordinate number
    std::vector<ReadNote> notes;
};

struct RunOutput {
    QByteArray bytes;  // the file as read
    // The mapped file that bytes points into, when the file was mapped: a copy of bytes is
    // good only while this is held.
    std::shared_ptr<const MappedFile> mapping;
    qsizetype lineCount = 0;
    bool endedNormally = false;
    qsizetype endLine = -1;  // the "NORMAL END OF HEC-1" line
    UnitSystem units = UnitSystem::Unknown;
    std::vector<ListingCard> listing;  // by line
    std::optional<RunoffSummary> summary;
    std::optional<RatioSummary> ratios;
    std::vector<HydrographTable> hydrographs;
    std::optional<int> startYear;  // from the IT card of the listing
    qsizetype firstLastLine = 0;   // the viewer's line of lastLines' first
    QStringList lastLines;         // the last lines that are not blank
    std::vector<ReadNote> notes;
};
