#pragma once

// The picture of a stream network: one NodeItem per station (a symbol for its kind, its name
// as a child text item, its peak from the last run under that) and one LinkItem per link, laid
// out as NetworkLayout says. A network of the same shape as the one shown only changes the
// items that differ; another shape is drawn anew.

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <optional>
#include <vector>

#include "core/check/Finding.h"
#include "core/network/NetworkLayout.h"
#include "core/network/StreamNetwork.h"
#include "core/results/RunOutput.h"
#include "core/results/SummaryChange.h"

class QGraphicsSimpleTextItem;

class NodeItem : public QGraphicsItem {
  public:
    enum { Type = UserType + 1 };
    NodeItem(int station, Net::Kind kind, const QString& name);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int station() const { return m_station; }
    Net::Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }
    QGraphicsSimpleTextItem* nameItem() const { return m_nameItem; }
    QGraphicsSimpleTextItem* peakItem() const { return m_peakItem; }
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    // The checker's worst finding on the station's lines, or none.
    std::optional<Check::Severity> mark() const { return m_mark; }
    void setMark(std::optional<Check::Severity> mark);
    void setName(const QString& name);

    static constexpr qreal kWidth = 40, kHeight = 30;

  private:
    int m_station;
    Net::Kind m_kind;
    QString m_name;
    int m_line = 0;
    bool m_highlighted = false;
    std::optional<Check::Severity> m_mark;
    QGraphicsSimpleTextItem* m_nameItem;
    QGraphicsSimpleTextItem* m_peakItem;
};

class LinkItem : public QGraphicsItem {
  public:
    enum { Type = UserType + 2 };
    LinkItem(int link, Net::LinkKind kind, const QPointF& from, const QPointF& to, bool beside);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int link() const { return m_link; }
    Net::LinkKind kind() const { return m_kind; }

  private:
    int m_link;
    Net::LinkKind m_kind;
    QPainterPath m_path;
    QPolygonF m_head;
};

class NetworkScene : public QGraphicsScene {
    Q_OBJECT
  public:
    explicit NetworkScene(QObject* parent = nullptr);

    // Returns whether the picture was drawn anew (false: only items that changed were touched).
    bool setNetwork(const Net::Network& network);
    const Net::Network& network() const { return m_net; }
    // The checker's findings of the deck; each station carries its worst one.
    void setFindings(const QList<Check::Finding>& findings);
    // The runoff summary of the last run, and the one it is compared with; nullopt: no run.
    void setSummary(std::optional<RunoffSummary> summary,
                    std::optional<RunoffSummary> earlier = std::nullopt);
    // The station whose card group holds the line is highlighted.
    void setCurrentLine(int line);
    int currentStation() const { return m_current; }

    const std::vector<NodeItem*>& nodes() const { return m_nodes; }
    const std::vector<LinkItem*>& links() const { return m_links; }
    NodeItem* node(int station) const;
    // The peak text shown under a station ("123 cfs at 13.5 h"), empty without one.
    QString peakText(int station) const;

  private:
    void rebuild();
    // A station renamed, links as they were: the names change in place when they fit.
    bool renameInPlace(const Net::Network& network);
    // changed: the stations whose own data changed; null: every station's tip is made again.
    void applyFindings(const std::vector<bool>* changed = nullptr);
    void refreshTip(int station);
    const SummaryRow* rowOf(const QString& name, int* index) const;

    Net::Network m_net;
    Net::Layout m_layout;
    std::vector<NodeItem*> m_nodes;
    std::vector<LinkItem*> m_links;
    QList<Check::Finding> m_findings;
    std::vector<QStringList> m_messages;  // per station, the checker's
    std::optional<RunoffSummary> m_summary;
    std::optional<SummaryChanges> m_changes;
    QHash<QString, int> m_rowOfName;
    qreal m_nameRoom = 0;  // the widest name a column has room for
    int m_current = -1;
    int m_currentLine = -1;
    bool m_drawn = false;
};
