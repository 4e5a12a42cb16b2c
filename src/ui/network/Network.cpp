/*
 * Shows the network of a deck as a zoomable picture with a status text, and exports it as PNG, SVG
 * or DOT. The live network's signal leads to networkChanged, which hands the network to the scene,
 * fits the view when needed and rewrites the status. While the window is hidden this is put off
 * until showEvent. Findings, run summaries and the current line go straight to the scene, and a
 * click on a station goes the other way, selecting its card line in the main window. Status and
 * exports read the scene's copy of the network, so they agree with what is drawn.
 */
#include "ui/network/Network.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "core/check/CardRules.h"
#include "core/check/LiveCheck.h"
#include "core/document/Deck.h"
#include "core/network/LiveNetwork.h"
#include "core/network/NetworkExport.h"
#include "core/util/Prompt.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/UiKit.h"
#include "ui/network/NetworkScene.h"
#include "ui/results/RunResults.h"

namespace {

const QString kTitle = QStringLiteral("Network");
// An exported picture of a large network is scaled down to this many pixels a side.
constexpr qreal kLargestImage = 16000;

// The item under the pointer may be a part of a node, so the parents are climbed until the node
// itself is found. The result is null for a null item or one outside a node. Callers may cast a
// result to NodeItem because its type was compared here.
QGraphicsItem* NodeAt(QGraphicsItem* item) {
    while (item && item->type() != NodeItem::Type) item = item->parentItem();
    return item;
}

}  // namespace

void NetworkView::fit() {
    if (!scene()) return;
    const QRectF r = scene()->sceneRect();
    // Before the check for an empty scene, so that an empty picture goes back to scale 1 instead
    // of keeping an old zoom.
    resetTransform();
    if (r.isEmpty()) return;
    // The size without scroll bars: the whole picture needs none.
    const QSize room = maximumViewportSize();
    // The tighter side decides, and 1.0 keeps a small picture from being enlarged. A scene of 2000
    // by 1000 in a room of 700 by 500 gives min(1, 0.35, 0.5) = 0.35.
    const qreal s = std::min({1.0, room.width() / r.width(), room.height() / r.height()});
    scale(s, s);
    centerOn(r.center());
}

void NetworkView::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y();
    // No vertical movement, as with a sideways wheel: the base class scrolls.
    if (steps == 0) return QGraphicsView::wheelEvent(e);
    // A power makes equal turns multiply the scale equally, and turning back undoes them. An
    // ordinary wheel notch is 120, which gives about 1.2; a touchpad's small steps add up to the
    // same.
    const qreal factor = std::pow(1.0015, steps);
    const qreal now = transform().m11();
    // Not so far that a station is lost in a pixel, nor larger than eight times.
    const qreal to = std::clamp(now * factor, 0.01, 8.0);
    // The point under the pointer stays where it is while the scale changes.
    setTransformationAnchor(AnchorUnderMouse);
    // scale() multiplies the present transform, so the clamped target is divided by the present
    // scale. From 7.5 one notch would reach about 9; it is held at 8, and the factor is 8 / 7.5.
    scale(to / now, to / now);
    e->accept();
}

void NetworkView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        if (auto* node = static_cast<NodeItem*>(NodeAt(itemAt(e->position().toPoint())))) {
            // The base class does not see this press, so a drag of the picture starts only beside
            // the stations.
            emit stationClicked(node->station());
            e->accept();
            return;
        }
    QGraphicsView::mousePressEvent(e);
}

bool NetworkView::viewportEvent(QEvent* e) {
    // Names and KM text are data: the tip shows them as plain text, never as markup.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        QGraphicsItem* item = itemAt(help->pos());
        // A part of a node gives way to the node, whose tip is the one wanted. Any other item
        // keeps its own tip.
        if (QGraphicsItem* n = NodeAt(item)) item = n;
        if (item && !item->toolTip().isEmpty()) {
            // The paragraph forces rich text, in which the escaped tip reads literally, and "pre"
            // keeps its line breaks and spaces.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style='white-space:pre'>%1</p>")
                                   .arg(item->toolTip().toHtmlEscaped()),
                               this);
        } else {
            QToolTip::hideText();
        }
        // Handled here even without a tip: passed on, the event would let the scene show the
        // item's tip unescaped.
        return true;
    }
    return QGraphicsView::viewportEvent(e);
}

Network::Network(const Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_deck(deck), m_main(main), m_prompt(prompt) {
    setObjectName(QStringLiteral("Network"));
    setWindowTitle(kTitle);
    setFont(UiKit::Arial(8));

    // The live network, the scene and the widgets have this window as parent, which deletes them.
    m_live = new Net::LiveNetwork(deck, this);
    m_scene = new NetworkScene(this);
    m_scene->setFont(font());
    View = new NetworkView(m_scene, this);
    View->setObjectName(QStringLiteral("NetworkView"));
    View->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    View->setDragMode(QGraphicsView::ScrollHandDrag);
    View->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);

    Fit = UiKit::Make<QPushButton>(this, "FitNetwork", QStringLiteral("&Fit"));
    ExportPng = UiKit::Make<QPushButton>(this, "ExportPng", QStringLiteral("PNG..."));
    ExportSvg = UiKit::Make<QPushButton>(this, "ExportSvg", QStringLiteral("SVG..."));
    ExportDot = UiKit::Make<QPushButton>(this, "ExportDot", QStringLiteral("DOT..."));
    Status = UiKit::Make<QLabel>(this, "NetworkStatus");
    // Gap messages and the reason given to setRules are shown literally.
    Status->setTextFormat(Qt::PlainText);
    Status->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Fit);
    buttons->addWidget(ExportPng);
    buttons->addWidget(ExportSvg);
    buttons->addWidget(ExportDot);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Status);
    layout->addWidget(View, 1);
    resize(720, 600);

    connect(m_live, &Net::LiveNetwork::networkChanged, this, &Network::networkChanged);
    connect(View, &NetworkView::stationClicked, this, [this](int s) {
        // The signal carries an index into the stations drawn, not a card line. The range check
        // keeps out an index that does not fit the present network.
        const auto& stations = m_scene->network().stations;
        if (s >= 0 && std::size_t(s) < stations.size())
            m_main.SetListIndex(stations[std::size_t(s)].line);
    });
    connect(Fit, &QPushButton::clicked, View, &NetworkView::fit);
    connect(ExportPng, &QPushButton::clicked, this, &Network::exportPng);
    connect(ExportSvg, &QPushButton::clicked, this, &Network::exportSvg);
    connect(ExportDot, &QPushButton::clicked, this, &Network::exportDot);
    // Last, since it uses the live network, the scene and the label made above.
    showStatus();
}

Network::~Network() = default;

void Network::setRules(std::optional<Check::CardRules> rules, const QString& whyNot) {
    // Stored before the rules are handed on, so that a networkChanged raised by that call already
    // finds the right reason for showStatus.
    m_whyNot = rules ? QString() : whyNot;
    m_live->setRules(std::move(rules));
}

void Network::followCheck(const Check::LiveCheck& check) {
    connect(&check, &Check::LiveCheck::findingsChanged, this,
            [this, &check] { m_scene->setFindings(check.findings()); });
    // The signal tells only of later changes; the findings already there are taken now.
    m_scene->setFindings(check.findings());
}

void Network::setCurrentLine(int line) {
    m_scene->setCurrentLine(line);
}

void Network::setSummary(std::optional<RunoffSummary> summary,
                         std::optional<RunoffSummary> earlier) {
    m_scene->setSummary(std::move(summary), std::move(earlier));
}

void Network::followResults(const RunResults& results) {
    const auto take = [this, &results] {
        setSummary(results.output().summary, results.earlierSummary());
    };
    connect(&results, &RunResults::outputShown, this, take);
    // Results shown before the connection was made are taken at once.
    take();
}

void Network::networkChanged() {
    // A hidden window draws nothing; it catches up when it is shown.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // Also needed when nothing is redrawn, as it brings the scene up to date before the status is
    // read from it.
    const bool redrawn = m_scene->setNetwork(m_live->network());
    // A deck opened or changed past recognition is shown whole again.
    if (redrawn && (!m_fitted || m_deck.count() == 0)) {
        if (isVisible()) {
            View->fit();
            // Stays false while there is no station. A deck that is emptied therefore clears it,
            // and the next network with stations is fitted again; edits in between leave the
            // user's zoom alone.
            m_fitted = !m_scene->network().stations.empty();
        }
    }
    showStatus();
}

void Network::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window already counts as visible during its show event, so this call does not put the
    // work off again.
    if (m_stale) networkChanged();
    if (!m_fitted) {
        View->fit();
        m_fitted = !m_scene->network().stations.empty();
    }
}

void Network::showStatus() {
    // The first obstacle is the one reported: unread card files, then no deck, then a deck without
    // stations.
    if (!m_live->available()) {
        Status->setText(m_whyNot.isEmpty()
                            ? tr("The network cannot be drawn: the card files were not read.")
                            : tr("The network cannot be drawn: %1").arg(m_whyNot));
        return;
    }
    // A deck with cards but no file name yet counts as open.
    if (m_deck.isEmpty() && m_deck.fileName().isEmpty()) {
        Status->setText(tr("No deck is open."));
        return;
    }
    const Net::Network& n = m_scene->network();
    const auto counted = [](std::size_t k, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(k).arg(QLatin1String(k == 1 ? one : many));
    };
    QString s = n.stations.empty()
                    ? tr("No stations: the deck has no KK card.")
                    : counted(n.stations.size(), "station", "stations") + QStringLiteral(", ") +
                          counted(n.links.size(), "link", "links") + u'.';
    // The first gaps in the text; every gap is on its station's tip.
    constexpr std::size_t kShown = 3;
    // Lines are counted from 0 inside and from 1 for the user. With five gaps, three are listed
    // and "and 2 more gaps." follows.
    for (std::size_t i = 0; i < n.gaps.size() && i < kShown; ++i)
        s += QStringLiteral("\nLine %1: %2").arg(n.gaps[i].line + 1).arg(n.gaps[i].message);
    if (n.gaps.size() > kShown)
        s += QStringLiteral("\nand ") + counted(n.gaps.size() - kShown, "more gap", "more gaps") +
             u'.';
    Status->setText(s);
}

std::optional<QString> Network::chooseSaveFile(const QString& title, const QString& filter,
                                               const QString& suffix) {
    Prompt::FileDialog d;
    d.save = true;
    d.filter = filter;
    d.title = title;
    const QFileInfo deck(m_deck.fileName());
    // For "/work/run.v2.dat" and ".png" the proposal is "/work/run.v2-network.png", as only the
    // last suffix is dropped. A deck without a file gives just "network.png".
    d.proposed = m_deck.fileName().isEmpty()
                     ? QStringLiteral("network") + suffix
                     : deck.absolutePath() + u'/' + deck.completeBaseName() +
                           QStringLiteral("-network") + suffix;
    return m_prompt.chooseFile(this, d);
}

void Network::writeFailed(const QString& path, const QString& reason) {
    m_prompt.message(this, tr("%1 could not be written: %2").arg(path, reason), kTitle,
                     Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

void Network::exportPng() {
    const auto path =
        chooseSaveFile(tr("Save network as PNG"), QStringLiteral("PNG images(*.png)|*.png"),
                       QStringLiteral(".png"));
    if (!path) return;
    const QRectF r = m_scene->sceneRect();
    // Both sides shrink alike: 40000 by 10000 gives 0.4 and a picture of 16000 by 4000. The 1.0 in
    // the divisor avoids dividing by zero for an empty scene, and the sides of at least one pixel
    // below keep the image valid.
    const qreal s = std::min(1.0, kLargestImage / std::max({r.width(), r.height(), 1.0}));
    QImage image(QSize(std::max(1, qRound(r.width() * s)), std::max(1, qRound(r.height() * s))),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is written.
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_scene->render(&p, QRectF(QPointF(0, 0), image.size()), r);
    }
    // QSaveFile writes to a temporary file and replaces the chosen one only on commit, so a failed
    // export leaves an existing picture as it was.
    QSaveFile f(*path);
    if (!f.open(QIODevice::WriteOnly)) return writeFailed(*path, f.errorString());
    QImageWriter w(&f, "png");
    if (!w.write(image)) {
        f.cancelWriting();
        return writeFailed(*path, w.errorString());
    }
    if (!f.commit()) writeFailed(*path, f.errorString());
}

void Network::exportSvg() {
    const auto path =
        chooseSaveFile(tr("Save network as SVG"), QStringLiteral("SVG images(*.svg)|*.svg"),
                       QStringLiteral(".svg"));
    if (!path) return;
    QSaveFile f(*path);
    if (!f.open(QIODevice::WriteOnly)) return writeFailed(*path, f.errorString());
    const QRectF r = m_scene->sceneRect();
    QSvgGenerator svg;
    svg.setOutputDevice(&f);
    svg.setSize(r.size().toSize());
    // The drawing starts at 0,0 even when the scene's rectangle does not; render() maps one onto
    // the other at full scale.
    svg.setViewBox(QRectF(QPointF(0, 0), r.size()));
    svg.setTitle(kTitle);
    {
        // The generator writes the document out when its painter ends, so the block must close
        // before the commit.
        QPainter p(&svg);
        m_scene->render(&p, QRectF(QPointF(0, 0), r.size()), r);
    }
    if (!f.commit()) writeFailed(*path, f.errorString());
}

void Network::exportDot() {
    const auto path =
        chooseSaveFile(tr("Save network as DOT"), QStringLiteral("Graphviz files(*.dot)|*.dot"),
                       QStringLiteral(".dot"));
    if (!path) return;
    const QByteArray bytes = Net::NetworkDot(m_scene->network()).toUtf8();
    QSaveFile f(*path);
    // The steps run in this order and stop at the first failure. After a short write commit is not
    // reached, and the file's destructor discards what was written.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        writeFailed(*path, f.errorString());
}
