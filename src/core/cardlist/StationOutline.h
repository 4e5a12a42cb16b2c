#pragma once

// The deck's stations in deck order: every KK line with its station name and the text of the KM
// lines that follow it. A list model that follows every change of the deck (undo acts through
// the deck too), for the Stations panel. A change reads again only the lines it touched and the
// station groups around them; while the panel is hidden the outline is empty and costs nothing.

#include <QAbstractListModel>
#include <QList>

class Deck;
struct DeckChange;

class StationOutline : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role { LineRole = Qt::UserRole + 1, NameRole, RemarkRole };

    struct Station {
        int line = -1;   // the KK line's index in the deck
        QString name;    // field 1 of the KK card (columns 3-8), or its first free value
        QString remark;  // the KM lines' text after the ID, one line each
        bool operator==(const Station&) const = default;
    };

    explicit StationOutline(const Deck& deck, QObject* parent = nullptr);

    const QList<Station>& stations() const { return m_stations; }
    // The station whose group holds deck line i (the last KK at or above it), -1 for none.
    int stationOf(int line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the name, and under it the KM text, indented.
    QVariant data(const QModelIndex& index, int role) const override;

    // The stations of a list of lines, as the outline shows them.
    static QList<Station> Read(const Deck& deck);

    // Whether the outline follows the deck (the default). Off, it holds no stations and
    // ignores changes; on again, it reads the deck afresh.
    void setFollowing(bool on);
    bool following() const { return m_following; }

    // Deck lines read by the last change followed; for tests.
    int lastLinesRead() const { return m_linesRead; }

  private:
    void refresh();
    void follow(const DeckChange& change);
    // Lines first to end - 1 of the deck, as stations; a KM line before the first KK is skipped.
    QList<Station> readRange(int first, int end);

    const Deck& m_deck;
    QList<Station> m_stations;
    bool m_following = true;
    int m_linesRead = 0;
};
