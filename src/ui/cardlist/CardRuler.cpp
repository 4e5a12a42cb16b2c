/*
 * Paints a strip of column ticks and numbered marks that lines up with text drawn elsewhere.
 * Whoever owns the text hands over its left edge, column width and clip edge through setColumns(),
 * and a change there schedules the repaint that reads them back through columnX().
 */
#include "ui/cardlist/CardRuler.h"

#include <QPainter>
#include <QVarLengthArray>
#include <cmath>

#include "core/cardlist/CardColumns.h"

namespace {

QFont RulerFont(const QFont& base) {
    QFont f = base;
    // Two points smaller than the widget's font but not below 6: a 9 point font gives 7, a 7 point
    // one 6. A font sized in pixels reports -1 and also ends at 6.
    f.setPointSizeF(std::max(6.0, base.pointSizeF() - 2));
    return f;
}

}  // namespace

CardRuler::CardRuler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CardRuler"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void CardRuler::setColumns(qreal firstColumnX, qreal columnWidth, int clipLeft) {
    if (firstColumnX == m_origin && columnWidth == m_width && clipLeft == m_clipLeft) return;
    m_origin = firstColumnX;
    m_width = columnWidth;
    m_clipLeft = clipLeft;
    update();
}

QSize CardRuler::sizeHint() const {
    return {100, QFontMetrics(RulerFont(font())).height() + 5};
}

void CardRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont small = RulerFont(font());
    p.setFont(small);
    const QFontMetricsF fm(small);
    const int h = height();
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, h - 1, width(), h - 1);
    // Set after the base line is drawn, so that line still runs across the corner left of the
    // clip.
    p.setClipRect(QRect(m_clipLeft, 0, width() - m_clipLeft, h));
    // Short ticks for every column of the card, every fifth a little longer.
    p.setPen(palette().color(QPalette::ButtonText));
    // The lines all at once: one call each costs more than the drawing.
    QVarLengthArray<QLineF, 96> lines;
    for (int c = 1; c <= CardColumns::kCardWidth + 1; ++c) {
        const qreal x = std::round(columnX(c));
        if (x < m_clipLeft - 1 || x > width()) continue;
        const int tick = c % 5 == 0 ? 4 : 2;
        lines.append(QLineF(x, h - 1 - tick, x, h - 1));
    }
    // A label stands right of its mark, so a mark scrolled just out on the left may still have
    // digits in sight.
    const qreal labelRoom = fm.horizontalAdvance(QStringLiteral("00"));
    for (int c : CardColumns::RulerMarks()) {
        const qreal x = std::round(columnX(c));
        if (x < m_clipLeft - labelRoom || x > width()) continue;
        lines.append(QLineF(x, 1, x, h - 1));
        p.drawText(QPointF(x + 2, fm.ascent() + 1), QString::number(c));
    }
    p.drawLines(lines.constData(), int(lines.size()));
}
