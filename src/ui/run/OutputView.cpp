#include "ui/run/OutputView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kMargin = 3;  // pixels between the frame and the text
}

OutputView::OutputView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateMetrics();
}

bool OutputView::loadFile(const QString& path, QString* error) {
    OutputText t;
    if (!t.load(path, error)) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Shown again (View Output after a look elsewhere, or after the next run): the reader is
    // left where they were reading.
    const bool same = absolute == m_path;
    const int top = same ? verticalScrollBar()->value() : 0;
    const int left = same ? horizontalScrollBar()->value() : 0;
    m_text = std::move(t);
    m_path = absolute;
    m_anchor = m_cursor = {};
    updateScrollBars();
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
    viewport()->update();
    return true;
}

void OutputView::setBytes(QByteArray bytes) {
    m_text.setBytes(std::move(bytes));
    m_path.clear();
    m_anchor = m_cursor = {};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

QString OutputView::selectedText() const {
    return hasSelection() ? m_text.text(m_anchor, m_cursor) : QString();
}

void OutputView::select(OutputText::Pos from, OutputText::Pos to) {
    m_anchor = from;
    m_cursor = to;
    viewport()->update();
}

void OutputView::selectAll() {
    select({}, m_text.end());
}

void OutputView::copy() const {
    if (hasSelection()) QApplication::clipboard()->setText(selectedText());
}

qsizetype OutputView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

int OutputView::visibleLineCount() const {
    return std::max(1, (viewport()->height() - kMargin) / m_lineHeight);
}

void OutputView::scrollToLine(qsizetype line) {
    verticalScrollBar()->setValue(int(line));
}

QRect OutputView::lineRect(qsizetype line) const {
    const qsizetype top = kMargin + (line - firstVisibleLine()) * m_lineHeight;
    return QRect(0, int(std::clamp<qsizetype>(top, INT_MIN / 2, INT_MAX / 2)), viewport()->width(),
                 m_lineHeight);
}

void OutputView::showMatch(OutputText::Pos from, OutputText::Pos to) {
    select(from, to);
    const qsizetype first = firstVisibleLine();
    const int lines = visibleLineCount();
    if (from.line < first || from.line >= first + lines)
        scrollToLine(std::max<qsizetype>(0, from.line - lines / 2));
    const QString line = m_text.line(from.line);
    const qreal left = OutputText::IndexToColumn(line, from.index) * m_charWidth;
    const qreal right = OutputText::IndexToColumn(line, to.index) * m_charWidth + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value() || right > h->value() + viewport()->width())
        h->setValue(int(std::max<qreal>(0, left - viewport()->width() / 3)));
}

void OutputView::updateMetrics() {
    const QFontMetricsF fm(font());
    m_charWidth = std::max<qreal>(1, fm.horizontalAdvance(u'M'));
    m_lineHeight = std::max(1, int(std::ceil(fm.lineSpacing())));
    m_ascent = int(std::ceil(fm.ascent()));
    updateScrollBars();
}

void OutputView::updateScrollBars() {
    const int pageLines = visibleLineCount();
    const qsizetype lines = m_text.lineCount();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, int(std::min<qsizetype>(std::max<qsizetype>(0, lines - pageLines), INT_MAX)));
    v->setPageStep(pageLines);
    v->setSingleStep(1);
    const qreal textWidth = qreal(m_text.maxColumns()) * m_charWidth + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, int(std::clamp<qreal>(std::ceil(textWidth) - viewport()->width(), 0, INT_MAX)));
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, int(m_charWidth)));
}

void OutputView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void OutputView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        updateMetrics();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(e);
}

void OutputView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const qsizetype first = firstVisibleLine();
    const int xOff = kMargin - horizontalScrollBar()->value();
    const int top = e->rect().top(), bottom = e->rect().bottom();
    const OutputText::Pos s = selectionStart(), t = selectionEnd();
    const bool sel = hasSelection();
    // Only the columns in sight are decoded and drawn, so even a line of megabytes is cheap.
    const qsizetype firstCol =
        std::max<qsizetype>(0, qsizetype(horizontalScrollBar()->value() / m_charWidth) - 1);
    const qsizetype cols = qsizetype(viewport()->width() / m_charWidth) + 3;
    const bool tabs = m_text.hasTabs();
    for (qsizetype l = first + std::max(0, (top - kMargin) / m_lineHeight); l < m_text.lineCount();
         ++l) {
        const int y = kMargin + int(l - first) * m_lineHeight;
        if (y > bottom) break;
        QString raw, shown;
        qsizetype shownFrom = 0;
        if (tabs) {
            raw = m_text.line(l);
            shown = OutputText::ExpandTabs(raw);
        } else {
            shownFrom = firstCol;
            shown = m_text.lineMid(l, firstCol, cols);
        }
        const auto column = [&](qsizetype index) {
            return tabs ? OutputText::IndexToColumn(raw, index) : index;
        };
        const QPointF at(xOff + shownFrom * m_charWidth, y + m_ascent);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(at, shown);
        if (sel && l >= s.line && l <= t.line) {
            const qsizetype from = l == s.line ? column(s.index) : 0;
            // A selected line end shows as one selected blank, as editors do.
            const qsizetype to = l == t.line ? column(t.index) : column(m_text.lineLength(l)) + 1;
            if (to > from) {
                const QRectF r(xOff + from * m_charWidth, y, (to - from) * m_charWidth,
                               m_lineHeight);
                p.fillRect(r, pal.color(QPalette::Highlight));
                p.setPen(pal.color(QPalette::HighlightedText));
                p.save();
                p.setClipRect(r);
                p.drawText(at, shown);
                p.restore();
            }
        }
    }
}

OutputText::Pos OutputView::posAt(const QPoint& pt) const {
    if (m_text.lineCount() == 0) return {};
    qsizetype line = firstVisibleLine() + (pt.y() - kMargin) / m_lineHeight;
    if (pt.y() < kMargin) line = firstVisibleLine() - 1;
    if (line < 0) return {};
    if (line >= m_text.lineCount()) return m_text.end();
    const qreal x = pt.x() - kMargin + horizontalScrollBar()->value();
    const qsizetype col = std::max<qsizetype>(0, qsizetype(std::lround(x / m_charWidth)));
    if (!m_text.hasTabs()) return {line, std::min(col, m_text.lineLength(line))};
    return {line, OutputText::ColumnToIndex(m_text.line(line), col)};
}

void OutputView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    const OutputText::Pos at = posAt(e->position().toPoint());
    m_cursor = at;
    if (!(e->modifiers() & Qt::ShiftModifier)) m_anchor = at;
    m_dragging = true;
    viewport()->update();
}

void OutputView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return QAbstractScrollArea::mouseMoveEvent(e);
    const QPoint pt = e->position().toPoint();
    // Dragging past the top or bottom edge scrolls on.
    if (pt.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (pt.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    m_cursor = posAt(pt);
    viewport()->update();
}

void OutputView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void OutputView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
        emit doubleClicked();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void OutputView::keyPressEvent(QKeyEvent* e) {
    if (e == QKeySequence::SelectAll) return selectAll();
    if (e == QKeySequence::Copy) return copy();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
        case Qt::Key_Up:
            v->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Down:
            v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        case Qt::Key_PageUp:
            v->triggerAction(QAbstractSlider::SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            v->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return;
        case Qt::Key_Left:
            h->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Right:
            h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        case Qt::Key_Home:
            (ctrl ? v : h)->setValue(0);
            return;
        case Qt::Key_End:
            ctrl ? v->setValue(v->maximum()) : h->setValue(h->maximum());
            return;
        default:
            QAbstractScrollArea::keyPressEvent(e);
    }
}

void OutputView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* copyAct = menu.addAction(tr("&Copy"), this, &OutputView::copy);
    copyAct->setEnabled(hasSelection());
    menu.addAction(tr("Select &All"), this, &OutputView::selectAll);
    qsizetype line = m_cursor.line;  // from the keyboard: the cursor's line
    if (e->reason() == QContextMenuEvent::Mouse) {
        const qsizetype y = e->pos().y() - kMargin;
        line = y < 0 ? -1 : firstVisibleLine() + y / m_lineHeight;
    }
    emit contextMenuAt(&menu, line >= 0 && line < m_text.lineCount() ? line : -1);
    menu.exec(e->globalPos());
}
