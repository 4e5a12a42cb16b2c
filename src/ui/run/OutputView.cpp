/*
 * Draws a text in a fixed-pitch font and handles scrolling, selecting and copying. The vertical
 * scroll bar counts text lines and the horizontal one pixels, and their values are the only record
 * of the scroll position. When carriage control is read, rowsDown() says how far a line moves down
 * from the one before and hiddenColumns() whether its first character is left out; painting, mouse
 * positions and lineTop() all rely on these two and must agree. The selection runs between
 * m_anchor and m_cursor, which are indexes into the line as stored, hidden character included. A
 * change of text, font or size must be followed by updateScrollBars().
 */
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

#include "core/cardlist/CarriageControl.h"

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
    // Rows and columns are measured here first, since other methods divide by m_lineHeight and
    // m_charWidth.
    updateMetrics();
}

bool OutputView::loadFile(const QString& path, QString* error) {
    // Read into a local text, so a failed load leaves the text, selection and scroll position
    // alone.
    OutputText t;
    if (!t.load(path, error)) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Shown again (View Output after a look elsewhere, or after the next run): the reader is
    // left where they were reading.
    const bool same = absolute == m_path;
    // Taken before the text is replaced, as updateScrollBars() may cut the values down to the new
    // range.
    const int top = same ? verticalScrollBar()->value() : 0;
    const int left = same ? horizontalScrollBar()->value() : 0;
    m_text = std::move(t);
    m_path = absolute;
    // The old positions may lie outside the new text.
    m_anchor = m_cursor = {};
    updateScrollBars();
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
    viewport()->update();
    return true;
}

void OutputView::setBytes(QByteArray bytes) {
    m_text.setBytes(std::move(bytes));
    // These bytes come from no file, so a loadFile() after this starts at the top.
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

// The second position becomes the cursor, so a Shift+click afterwards extends the selection from
// the first.
void OutputView::select(OutputText::Pos from, OutputText::Pos to) {
    m_anchor = from;
    m_cursor = to;
    viewport()->update();
}

void OutputView::selectAll() {
    select({}, m_text.end());
}

void OutputView::copy() const {
    // Without a selection the clipboard keeps what it has.
    if (hasSelection()) QApplication::clipboard()->setText(selectedText());
}

qsizetype OutputView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

int OutputView::visibleLineCount() const {
    // Rows that fit whole: a viewport 303 high with rows of 15 gives 20. At least 1, so that a
    // tiny view still has a page step.
    return std::max(1, (viewport()->height() - kMargin) / m_lineHeight);
}

void OutputView::scrollToLine(qsizetype line) {
    verticalScrollBar()->setValue(int(line));
}

QRect OutputView::lineRect(qsizetype line) const {
    const qsizetype top = lineTop(line);
    // A far line's top can exceed an int; half the range leaves room to add the height without
    // overflow.
    return QRect(0, int(std::clamp<qsizetype>(top, INT_MIN / 2, INT_MAX / 2)), viewport()->width(),
                 m_lineHeight);
}

void OutputView::setReadCarriageControl(bool read) {
    if (read == m_readControl) return;
    m_readControl = read;
    // The scroll ranges count text lines and stored columns, so they do not depend on this setting
    // and a repaint is enough.
    viewport()->update();
}

// Rows from the line before down to this one. The first line has none before it and counts 1, as
// does each line in raw mode. Of a line followed by two that begin with "+", the first "+" line
// shares its row and the second goes one row down.
int OutputView::rowsDown(qsizetype line) const {
    if (!m_readControl || line <= 0 || line >= m_text.lineCount()) return 1;
    const QString first = m_text.lineMid(line, 0, 1);
    const int rows = CarriageControl::RowsDown(first.isEmpty() ? QChar() : first.front());
    // One line over another at most: a file of nothing but overprinted lines would otherwise
    // be drawn whole on one row, and every line of it painted each time.
    if (rows == 0 && m_text.lineMid(line - 1, 0, 1) == QStringLiteral("+")) return 1;
    return rows;
}

// Add the result to a screen column to get an index into the stored line, and subtract it the
// other way.
int OutputView::hiddenColumns(qsizetype line) const {
    if (!m_readControl || line < 0 || line >= m_text.lineCount()) return 0;
    const QString first = m_text.lineMid(line, 0, 1);
    return !first.isEmpty() && CarriageControl::IsControl(first.front()) ? 1 : 0;
}

qsizetype OutputView::lineTop(qsizetype line) const {
    const qsizetype first = firstVisibleLine();
    // Lines above the first in sight are taken as one row each, so two lines up is two rows above
    // the margin.
    if (line <= first) return kMargin + (line - first) * m_lineHeight;
    // Walked from the first line in sight; past the bottom the rest count one row each.
    const qsizetype bottom = viewport()->height();
    qsizetype y = kMargin;
    qsizetype l = first + 1;
    for (; l <= line && l < m_text.lineCount() && y <= bottom; ++l) y += rowsDown(l) * m_lineHeight;
    return y + (line - l + 1) * m_lineHeight;
}

// Callers must expect two results outside the text: the line before the first in sight, which is
// -1 at the very start, for a y in the top margin or above, and lineCount() when no row reached by
// the walk holds y.
qsizetype OutputView::lineAtY(int y) const {
    if (y < kMargin) return firstVisibleLine() - 1;
    const qsizetype n = m_text.lineCount();
    qsizetype top = kMargin;
    for (qsizetype l = firstVisibleLine(); l < n; ++l) {
        // The first line in sight sits at the margin whatever its control character, just as in
        // paintEvent(). Blank rows skipped before a line belong to that line.
        if (l > firstVisibleLine()) top += rowsDown(l) * m_lineHeight;
        // A line printed over this one shares its row; the first of them is taken.
        if (y < top + m_lineHeight) return l;
        if (top > viewport()->height() + m_lineHeight) break;
    }
    return n;
}

void OutputView::showMatch(OutputText::Pos from, OutputText::Pos to) {
    select(from, to);
    const qsizetype first = firstVisibleLine();
    const int lines = visibleLineCount();
    if (from.line < first || from.line >= first + lines)
        scrollToLine(std::max<qsizetype>(0, from.line - lines / 2));
    const QString line = m_text.line(from.line);
    const int hidden = hiddenColumns(from.line);
    const qreal left =
        std::max<qsizetype>(0, OutputText::IndexToColumn(line, from.index) - hidden) * m_charWidth;
    const qreal right =
        (OutputText::IndexToColumn(line, to.index) - hidden) * m_charWidth + 2 * kMargin;
    // Sideways too it moves only if the match is not wholly in sight, leaving a third of the view
    // before it: a match at 900 in a view 600 wide scrolls to 700.
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value() || right > h->value() + viewport()->width())
        h->setValue(int(std::max<qreal>(0, left - viewport()->width() / 3)));
}

void OutputView::updateMetrics() {
    const QFontMetricsF fm(font());
    // One letter is enough for a fixed pitch. The width stays fractional, so that long lines do
    // not drift from the columns computed; the row height is rounded up to whole pixels.
    m_charWidth = std::max<qreal>(1, fm.horizontalAdvance(u'M'));
    m_lineHeight = std::max(1, int(std::ceil(fm.lineSpacing())));
    m_ascent = int(std::ceil(fm.ascent()));
    updateScrollBars();
}

void OutputView::updateScrollBars() {
    const int pageLines = visibleLineCount();
    const qsizetype lines = m_text.lineCount();
    QScrollBar* v = verticalScrollBar();
    // The last value shows a full last page: 1000 lines with 20 in sight give 0 to 980. Scroll
    // bars take an int, hence the upper limit.
    v->setRange(0, int(std::min<qsizetype>(std::max<qsizetype>(0, lines - pageLines), INT_MAX)));
    v->setPageStep(pageLines);
    v->setSingleStep(1);
    const qreal textWidth = qreal(m_text.maxColumns()) * m_charWidth + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    // 133 columns of 7.5 pixels and two margins make 1003.5, rounded up to 1004; in a viewport 600
    // wide the range ends at 404.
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
        // Measured before the repaint, which places rows and columns by these numbers.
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
    // Where column 0 lies; negative once scrolled to the right.
    const int xOff = kMargin - horizontalScrollBar()->value();
    const int top = e->rect().top(), bottom = e->rect().bottom();
    const OutputText::Pos s = selectionStart(), t = selectionEnd();
    const bool sel = hasSelection();
    // Only the columns in sight are decoded and drawn, so even a line of megabytes is cheap.
    const qsizetype firstCol =
        std::max<qsizetype>(0, qsizetype(horizontalScrollBar()->value() / m_charWidth) - 1);
    // One column more on the left and some on the right cover characters cut by the edges:
    // scrolled by 100 with columns of 8, drawing starts at column 11, and a width of 600 takes 78
    // columns.
    const qsizetype cols = qsizetype(viewport()->width() / m_charWidth) + 3;
    const bool tabs = m_text.hasTabs();
    qsizetype y = kMargin;
    for (qsizetype l = first; l < m_text.lineCount(); ++l) {
        if (l > first) y += rowsDown(l) * m_lineHeight;
        // Rows never go back up, so no later line can touch the area to be painted.
        if (y > bottom) break;
        if (y + m_lineHeight < top) continue;
        // Read carriage control: the control character is obeyed, not drawn.
        const int hidden = hiddenColumns(l);
        QString raw, shown;
        qsizetype shownFrom = 0;
        // A tab's width depends on the columns before it, so a text with tabs has each line
        // expanded from its start and drawn from column 0.
        if (tabs) {
            raw = m_text.line(l).mid(hidden);
            shown = OutputText::ExpandTabs(raw);
        } else {
            shownFrom = firstCol;
            shown = m_text.lineMid(l, firstCol + hidden, cols);
        }
        // From an index in the stored line to a column on the screen. With one hidden character
        // index 5 is column 4, and index 0 is held at column 0, so the hidden character takes no
        // width.
        const auto column = [&](qsizetype index) {
            index = std::max<qsizetype>(0, index - hidden);
            return tabs ? OutputText::IndexToColumn(raw, index) : index;
        };
        if (hidden && l > 0 && m_text.lineMid(l, 0, 1) == QStringLiteral("1")) {
            // A new page: a rule across the view above the line.
            p.setPen(QPen(pal.color(QPalette::Mid), 1, Qt::DashLine));
            p.drawLine(0, int(y) - 1, viewport()->width(), int(y) - 1);
        }
        // drawText() takes the baseline, not the top of the row, hence the ascent.
        const QPointF at(xOff + shownFrom * m_charWidth, qreal(y + m_ascent));
        p.setPen(pal.color(QPalette::Text));
        p.drawText(at, shown);
        if (sel && l >= s.line && l <= t.line) {
            const qsizetype from = l == s.line ? column(s.index) : 0;
            // A selected line end shows as one selected blank, as editors do.
            const qsizetype to = l == t.line ? column(t.index) : column(m_text.lineLength(l)) + 1;
            if (to > from) {
                const QRectF r(xOff + from * m_charWidth, qreal(y), (to - from) * m_charWidth,
                               m_lineHeight);
                p.fillRect(r, pal.color(QPalette::Highlight));
                p.setPen(pal.color(QPalette::HighlightedText));
                // The same text is drawn again over the highlight, clipped to it, so the line need
                // not be split at the selection's ends. restore() drops the clip, which would
                // otherwise cut off the lines after it.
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
    const qsizetype line = lineAtY(pt.y());
    if (line < 0) return {};
    if (line >= m_text.lineCount()) return m_text.end();
    const qreal x = pt.x() - kMargin + horizontalScrollBar()->value();
    // Rounded to the nearest gap between characters: with columns of 8, x = 19 gives column 2 and
    // x = 21 column 3.
    const qsizetype col = std::max<qsizetype>(0, qsizetype(std::lround(x / m_charWidth)));
    const int hidden = hiddenColumns(line);
    // A click right of the text lands on the line's end. The hidden character is added back, as
    // positions count it.
    if (!m_text.hasTabs()) return {line, std::min(col + hidden, m_text.lineLength(line))};
    return {line, OutputText::ColumnToIndex(m_text.line(line).mid(hidden), col) + hidden};
}

void OutputView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    const OutputText::Pos at = posAt(e->position().toPoint());
    m_cursor = at;
    // With Shift the anchor stays, so the click extends the selection instead of starting one.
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
    // Taken after scrolling, since posAt() counts from the first line in sight.
    m_cursor = posAt(pt);
    viewport()->update();
}

void OutputView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void OutputView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // Cleared before the signal, as a receiver may hide the view; a later mouse move must not
        // go on selecting.
        m_dragging = false;
        emit doubleClicked();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void OutputView::keyPressEvent(QKeyEvent* e) {
    if (e == QKeySequence::SelectAll) return selectAll();
    if (e == QKeySequence::Copy) return copy();
    // The keys below move the view only; cursor and selection stay where they are.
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
        // With Ctrl to the first line, without it to the left edge; End does the same at the other
        // ends.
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
    if (e->reason() == QContextMenuEvent::Mouse) line = lineAtY(e->pos().y());
    // Receivers add their items now, before exec() shows the menu. It lives on the stack, so they
    // must not keep the pointer. Both results of lineAtY() outside the text become -1.
    emit contextMenuAt(&menu, line >= 0 && line < m_text.lineCount() ? line : -1);
    menu.exec(e->globalPos());
}
