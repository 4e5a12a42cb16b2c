#include "ui/cardlist/CardListView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/cardlist/CardColumns.h"
#include "core/cardlist/LineLengths.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardRuler.h"

namespace {

constexpr int kTextMargin = 3;         // from the gutter's edge to column 1
constexpr int kMarkWidth = 4;          // the per-line marks at the very left
constexpr int kNumberPad = 4;          // from a line number to the gutter's edge
constexpr qreal kSmallestNumbers = 6;  // points, as the ruler's smallest

const QColor kFieldTint(226, 236, 250);
const QColor kGuide(230, 150, 150);
const QColor kTabMark(90, 120, 200);
const QColor kMatch(255, 236, 130);
const QColor kCurrentMatch(255, 170, 60);

}  // namespace

// Draws one card line with its number in the gutter. It reads the view's metrics and options,
// and draws past the item's own rectangle, which Qt narrows to the viewport. The gutter is
// drawn inside the viewport, over the line: a viewport moved right by a margin made every
// scroll step cost twice as much.
class CardListView::Delegate : public QStyledItemDelegate {
  public:
    explicit Delegate(CardListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const qreal cw = m_view->m_charWidth;
        const int longest = m_view->longestLine();
        qreal text = longest * cw + kTextMargin;
        // Lines that end by column 80 end at its guide, which needs no room of its own: a
        // column or a margin more put the list of the main window's designed size past its
        // viewport, and every deck opened with a horizontal scroll bar.
        if (m_view->m_decorated && longest <= CardColumns::kCardWidth)
            text = CardColumns::kCardWidth * cw;
        return {m_view->m_gutterWidth + int(std::ceil(kTextMargin + text)), m_view->m_rowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CardListView& v = *m_view;
        const QString text = index.data(Qt::DisplayRole).toString();
        const int row = index.row();
        const QRect r = option.rect;
        const int gutter = v.m_gutterWidth;
        const int viewWidth = v.viewport()->width();
        const QRectF band(gutter, r.top(), viewWidth - gutter, r.height());
        const qreal cw = v.m_charWidth;
        const qreal x0 = r.left() + gutter + kTextMargin;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        const auto cell = [&](qsizetype start, qsizetype length) {
            return QRectF(x0 + start * cw, r.top(), length * cw, r.height());
        };
        // Columns are the bytes HEC-1 reads: in a code page of two-byte characters each
        // character goes to the column of its first byte and a two-byte one fills two.
        const std::vector<qsizetype> columns = ByteColumns(text);
        const auto column = [&](qsizetype i) { return columns.empty() ? i : columns[size_t(i)]; };

        if (selected) {
            p->fillRect(band, option.palette.color(group, QPalette::Highlight));
        } else if (v.m_decorated && CardColumns::IsFixedFormat(text)) {
            for (const CardColumns::Span& s : CardColumns::ShadedFields())
                p->fillRect(cell(s.start, s.length), kFieldTint);
        }
        if (!v.m_highlight.isEmpty()) {
            for (qsizetype at = text.indexOf(v.m_highlight, 0, v.m_highlightCase); at >= 0;
                 at = text.indexOf(v.m_highlight, at + 1, v.m_highlightCase)) {
                const qsizetype from = column(at), to = column(at + v.m_highlight.size());
                const bool current =
                    v.m_currentMatch.line == row && v.m_currentMatch.column == from;
                p->fillRect(cell(from, to - from), current ? kCurrentMatch : kMatch);
            }
        }
        if (v.m_decorated) {
            p->setPen(kGuide);
            const qreal guide = std::round(x0 + CardColumns::kCardWidth * cw);
            p->drawLine(QPointF(guide, r.top()), QPointF(guide, r.bottom() + 1));
        }
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            p->drawRect(band.adjusted(0, 0, -1, -1));
        }

        const QColor ink =
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        p->setPen(ink);
        const qreal baseline = r.top() + v.m_baseline;
        // Only the columns in sight are drawn: text running past the viewport's edge leaves
        // the painter's quick path, and a line may be far longer than the list is wide.
        const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor((gutter - x0) / cw)));
        const qsizetype end = std::min<qsizetype>(
            columns.empty() ? text.size() : columns.back(),
            std::max<qsizetype>(0, qsizetype(std::ceil((viewWidth - x0) / cw))));
        if (!columns.empty()) {
            drawByColumns(p, text, columns, first, end, x0, baseline, cell,
                          selected ? ink : kTabMark);
        } else if (!v.m_decorated) {
            if (first < end)
                p->drawText(QPointF(x0 + first * cw, baseline),
                            first == 0 && end == text.size() ? text : text.mid(first, end - first));
        } else {
            drawDecoratedText(p, text, first, end, x0, baseline, cell, selected ? ink : kTabMark);
        }
        // The line numbers and marks are drawn over the lines afterwards, by the view.
    }

  private:
    // The byte column each character of text starts at (one more entry: the end), for a line
    // of a code page of several bytes a character that holds such characters; empty when
    // every character is one column.
    std::vector<qsizetype> ByteColumns(const QString& text) const {
        const Deck* deck = m_view->m_deck;
        if (!deck || !deck->codec().isMultiByte() ||
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
            return {};
        std::vector<qsizetype> columns(size_t(text.size()) + 1);
        qsizetype at = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            columns[size_t(i)] = at;
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size()) {
                columns[size_t(++i)] = at;
                at += deck->codec().byteLength(text.mid(i - 1, 2));
            } else {
                at += c.unicode() < 0x80 ? 1 : deck->codec().byteLength(QString(c));
            }
        }
        columns.back() = at;
        return columns;
    }

    // The same as drawDecoratedText, a character at a time at its byte column.
    template <class Cell>
    void drawByColumns(QPainter* p, const QString& text, const std::vector<qsizetype>& columns,
                       qsizetype first, qsizetype end, qreal x0, qreal baseline, const Cell& cell,
                       const QColor& tabColor) const {
        const CardListView& v = *m_view;
        const bool boldId = v.m_decorated && !text.startsWith(u'*');
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype col = columns[size_t(i)];
            if (col >= end) break;
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            if (columns[size_t(i + n)] > first) {
                if (text[i] == u'\t') {
                    if (v.m_decorated) drawTab(p, cell(col, 1), tabColor);
                } else {
                    if (boldId && i < 2) p->setFont(v.m_boldFont);
                    p->drawText(QPointF(x0 + col * v.m_charWidth, baseline), text.mid(i, n));
                    if (boldId && i < 2) p->setFont(v.font());
                }
            }
            i += n - 1;
        }
    }

    // Columns first..end - 1 of the line: the card ID in bold, the rest in runs between tabs,
    // each tab a mark in its column. Every text drawn costs a shaping pass, so a line is two
    // runs unless it holds tabs.
    template <class Cell>
    void drawDecoratedText(QPainter* p, const QString& text, qsizetype first, qsizetype end,
                           qreal x0, qreal baseline, const Cell& cell,
                           const QColor& tabColor) const {
        const CardListView& v = *m_view;
        qsizetype from = first;
        if (!text.startsWith(u'*') && first < 2 && first < end) {
            const QString id = text.mid(first, std::min<qsizetype>(2, end) - first);
            if (!id.contains(u'\t')) {
                p->setFont(v.m_boldFont);
                p->drawText(QPointF(x0 + first * v.m_charWidth, baseline), id);
                p->setFont(v.font());
                from += id.size();
            }
        }
        while (from < end) {
            qsizetype tab = text.indexOf(u'\t', from);
            if (tab < 0 || tab > end) tab = end;
            if (tab > from)
                p->drawText(QPointF(x0 + from * v.m_charWidth, baseline),
                            from == 0 && tab == text.size() ? text : text.mid(from, tab - from));
            if (tab < end) drawTab(p, cell(tab, 1), tabColor);
            from = tab + 1;
        }
    }

    // An arrow across the tab's column, so that a tab is never taken for blanks.
    static void drawTab(QPainter* p, const QRectF& c, const QColor& color) {
        p->save();
        p->setPen(QPen(color, 1));
        const qreal y = c.center().y();
        const qreal left = c.left() + 1, right = c.right() - 1;
        const qreal head = std::max(2.0, c.width() / 3);
        p->drawLine(QPointF(left, y), QPointF(right, y));
        p->drawLine(QPointF(right, y), QPointF(right - head, y - head));
        p->drawLine(QPointF(right, y), QPointF(right - head, y + head));
        p->restore();
    }

    CardListView* m_view;
};

namespace {

constexpr Qt::KeyboardModifiers kChoosing = Qt::ShiftModifier | Qt::ControlModifier;

}  // namespace

CardListView::CardListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);  // a deck of a million lines opens at once
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_delegate = new Delegate(this);
    setItemDelegate(m_delegate);
    m_ruler = new CardRuler(this);
    m_built = true;
    updateMetrics();
}

CardListView::~CardListView() = default;

void CardListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    // More lines may need a wider gutter.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &CardListView::layoutMargins);
    connect(model, &QAbstractItemModel::modelReset, this, &CardListView::layoutMargins);
    layoutMargins();
}

void CardListView::setDeck(Deck* deck) {
    delete m_lengths;
    m_lengths = nullptr;
    setModel(deck->model());
    m_deck = deck;
    m_lengths = new LineLengths(*deck, this);
    connect(m_lengths, &LineLengths::longestChanged, this, &CardListView::longestChanged);
    longestChanged();
}

void CardListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    // QListView would lay out every row again for a changed one: on a long deck that is the
    // whole cost of an edit. With rows of one size nothing moves; only what is in sight is
    // painted again.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void CardListView::doItemsLayout() {
    ++m_layouts;
    QListView::doItemsLayout();
}

int CardListView::longestLine() const {
    return m_lengths ? m_lengths->longest() : 0;
}

void CardListView::longestChanged() {
    // The uniform item size is worked out again only by a new layout.
    scheduleDelayedItemsLayout();
}

void CardListView::setDecorated(bool on) {
    if (on == m_decorated) return;
    m_decorated = on;
    layoutMargins();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void CardListView::setMarkProvider(MarkProvider provider) {
    m_marks = std::move(provider);
    refreshMarks();
}

void CardListView::refreshMarks() {
    viewport()->update();
}

void CardListView::setHighlight(const QString& text, Qt::CaseSensitivity cs) {
    if (text == m_highlight && cs == m_highlightCase) return;
    m_highlight = text;
    m_highlightCase = cs;
    viewport()->update();
}

void CardListView::setCurrentMatch(const LineSearch::Match& match) {
    m_currentMatch = match;
    viewport()->update();
}

qreal CardListView::columnX(int column) const {
    return m_gutterWidth + kTextMargin - horizontalOffset() + (column - 1) * m_charWidth;
}

void CardListView::updateMetrics() {
    // A view hidden on purpose (the main window's until a deck is open) measures as it is
    // shown: a window that never shows it loads none of its fonts.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden()) {
        m_metricsStale = true;
        return;
    }
    m_metricsStale = false;
    const QFontMetricsF fm(font());
    m_charWidth = fm.horizontalAdvance(u'0');
    m_boldFont = font();
    m_boldFont.setBold(true);
    const QFontMetrics whole(font());
    m_rowHeight = whole.height() + 2;
    m_baseline = (m_rowHeight - whole.height()) / 2 + whole.ascent();
    m_ruler->setFont(font());
    m_gutterWidth = -1;  // measured again
    layoutMargins();
    scheduleDelayedItemsLayout();
}

void CardListView::layoutMargins() {
    if (!m_built) return;  // the base class lays out before the ruler exists
    // Not yet given a size or shown, the view would measure its numbers against a room it
    // will not have (trying every smaller size, each a font to load) and its ruler in a font
    // it may not keep; its first resize or showing lays the margins out.
    if (m_metricsStale || (!testAttribute(Qt::WA_Resized) && !isVisible())) return;
    const int rows = model() ? model()->rowCount() : 0;
    // Never narrower than four digits, so that the lines do not jump sideways while a deck
    // grows, and no wider than the count needs.
    const int gutter =
        m_decorated ? fitGutter(std::max(4, int(QString::number(rows).size())), rows) : 0;
    if (gutter != m_gutterWidth) {
        m_gutterWidth = gutter;
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
    const int rulerHeight = m_decorated ? m_ruler->sizeHint().height() : 0;
    const QMargins want(0, rulerHeight, 0, 0);
    if (viewportMargins() != want) setViewportMargins(want);
    m_ruler->setVisible(m_decorated);
    if (!m_decorated) return;
    const QRect vp = viewport()->geometry();
    m_ruler->setGeometry(vp.left(), vp.top() - rulerHeight, vp.width(), rulerHeight);
    // Above the gutter the ruler stays blank.
    m_ruler->setColumns(columnX(1), m_charWidth, m_gutterWidth);
}

int CardListView::fitGutter(int digits, int rows) {
    const auto width = [digits](qreal digitWidth) {
        return kMarkWidth + int(std::ceil(digits * digitWidth)) + kNumberPad;
    };
    m_numberFont = font();
    m_numberWidth = m_charWidth;
    // A whole card and its guide should be in sight beside the numbers. The room is worked out
    // from the list's own size and the rows it will hold, not from the viewport of the moment,
    // which the vertical scroll bar has not narrowed yet while a deck loads: a gutter changed
    // after the layout would lay a long deck out twice.
    const QSize most = maximumViewportSize();
    int room = most.width() - int(std::ceil(kTextMargin + CardColumns::kCardWidth * m_charWidth));
    if (qint64(rows) * m_rowHeight > most.height())
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (width(m_charWidth) <= room || font().pointSizeF() <= 0) return width(m_charWidth);
    // A deck long enough for its numbers to push the card's end out of sight gets smaller
    // numbers, down to a size still read at a glance; where even those do not leave room,
    // they stay whole.
    QFont small = font();
    for (qreal size = font().pointSizeF() - 0.5; size >= kSmallestNumbers; size -= 0.5) {
        small.setPointSizeF(size);
        const qreal digitWidth = QFontMetricsF(small).horizontalAdvance(u'0');
        if (width(digitWidth) <= room) {
            m_numberFont = small;
            m_numberWidth = digitWidth;
            return width(digitWidth);
        }
    }
    return width(m_charWidth);
}

void CardListView::updateGeometries() {
    QListView::updateGeometries();
    layoutMargins();
}

void CardListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (!dx || !m_decorated) return;
    // Scrolled sideways the lines move but the gutter stays: draw it all again.
    viewport()->update();
    m_ruler->setColumns(columnX(1), m_charWidth, m_gutterWidth);
}

void CardListView::setVisible(bool visible) {
    QListView::setVisible(visible);
    if (visible && m_metricsStale) updateMetrics();
}

void CardListView::changeEvent(QEvent* e) {
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange && m_built) updateMetrics();
}

// Runs the item view's own handling of a user's key or mouse event. A new current line is the
// user's move: it raises lineClicked, once the view has taken the event whole. Lines made
// current by code, or moved along with lines that come and go, raise nothing.
template <typename Handle>
void CardListView::asUsersMove(Qt::KeyboardModifiers modifiers, Handle handle) {
    const QPersistentModelIndex before = currentIndex();
    handle();
    const QModelIndex now = currentIndex();
    // Shift and Ctrl with a click or an arrow only choose lines for the line commands: they
    // open nothing, and the card list keeps the focus.
    if (now.isValid() && now != before && !(modifiers & kChoosing)) emit lineClicked();
}

void CardListView::mousePressEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    m_pressOnCurrent = at.isValid() && at == currentIndex();
    asUsersMove(e->modifiers(), [&] { QListView::mousePressEvent(e); });
}

void CardListView::mouseMoveEvent(QMouseEvent* e) {
    // Dragging over the lines moves the current line with the pointer.
    asUsersMove(e->modifiers(), [&] { QListView::mouseMoveEvent(e); });
}

void CardListView::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    // A click on the line that is already current changes nothing, so Qt says nothing.
    if (m_pressOnCurrent && e->button() == Qt::LeftButton && !(e->modifiers() & kChoosing) &&
        indexAt(e->position().toPoint()) == currentIndex())
        emit lineClicked();
    m_pressOnCurrent = false;
}

QItemSelectionModel::SelectionFlags CardListView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    if (event && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<const QKeyEvent*>(event);
        switch (k->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // Qt moves only the current line with Ctrl, leaving the selection behind, and
                // with Ctrl and Shift adds just the new line.
                if (k->modifiers() & Qt::ShiftModifier)
                    return QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows;
                if (k->modifiers() & Qt::ControlModifier)
                    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
                break;
            default:
                break;
        }
    }
    return QListView::selectionCommand(index, event);
}

void CardListView::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            if (e->modifiers() & ~Qt::KeypadModifier) break;
            if (currentIndex().isValid()) emit editRequested();
            e->accept();
            return;
        default:
            break;
    }
    asUsersMove(e->modifiers(), [&] { QListView::keyPressEvent(e); });
    // Moving on from the keyboard opens the line in an editor, which takes the focus when it
    // shows; the next key belongs to the list still.
    if (!hasFocus() && isVisible()) {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void CardListView::paintEvent(QPaintEvent* e) {
    QListView::paintEvent(e);
    const int gutter = m_gutterWidth;
    if (gutter <= 0 && !m_marks) return;
    // The gutter in one pass over the lines in the damaged band: its ground and edge once,
    // then a number and a mark per line, rather than every line setting it all up again.
    QPainter p(viewport());
    const QRect band = e->rect();
    const bool numbers = gutter > 0 && band.left() < gutter;
    if (numbers) {
        p.fillRect(QRect(0, band.top(), gutter, band.height()), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(gutter - 1, band.top(), gutter - 1, band.bottom());
        p.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.setFont(m_numberFont);
    }
    const QModelIndex top = indexAt(QPoint(gutter, band.top()));
    if (!top.isValid()) return;
    const int rows = model()->rowCount();
    for (int row = top.row(); row < rows; ++row) {
        const QRect r = visualRect(model()->index(row, 0));
        if (r.top() > band.bottom()) break;
        if (numbers) {
            // Digits are all of one width in this font: no measuring needed.
            const QString number = QString::number(row + 1);
            p.drawText(
                QPointF(gutter - kNumberPad - number.size() * m_numberWidth, r.top() + m_baseline),
                number);
        }
        if (m_marks) {
            if (const QColor mark = m_marks(row); mark.isValid())
                p.fillRect(QRect(0, r.top(), kMarkWidth, r.height()), mark);
        }
    }
}

void CardListView::focusInEvent(QFocusEvent* e) {
    // The item view's own handling makes the first line current when none is, which would
    // open it: focus alone chooses nothing.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}
