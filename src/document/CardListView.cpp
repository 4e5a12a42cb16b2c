#include "document/CardListView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cmath>

#include "cardlist/CardColumns.h"
#include "cardlist/CardRuler.h"
#include "cardlist/LineLengths.h"
#include "document/Deck.h"

namespace {

constexpr int kTextMargin = 3;  // from the viewport's left edge to column 1
constexpr int kMarkWidth = 4;   // the per-line marks at the very left

const QColor kFieldTint(226, 236, 250);
const QColor kGuide(230, 150, 150);
const QColor kTabMark(90, 120, 200);
const QColor kMatch(255, 236, 130);
const QColor kCurrentMatch(255, 170, 60);

}  // namespace

// Draws one card line; it reads the view's metrics and options, and draws past the item's
// own rectangle, which Qt narrows to the viewport.
class CardListView::Delegate : public QStyledItemDelegate {
  public:
    explicit Delegate(CardListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        int columns = m_view->longestLine();
        if (m_view->m_decorated) columns = std::max(columns, CardColumns::kCardWidth + 1);
        return {int(std::ceil(2 * kTextMargin + columns * m_view->m_charWidth)),
                m_view->m_rowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CardListView& v = *m_view;
        const QString text = index.data(Qt::DisplayRole).toString();
        const int row = index.row();
        const QRect r = option.rect;
        const int viewWidth = v.viewport()->width();
        const QRectF band(0, r.top(), viewWidth, r.height());
        const qreal cw = v.m_charWidth;
        const qreal x0 = r.left() + kTextMargin;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        const auto cell = [&](qsizetype start, qsizetype length) {
            return QRectF(x0 + start * cw, r.top(), length * cw, r.height());
        };

        if (selected) {
            p->fillRect(band, option.palette.color(group, QPalette::Highlight));
        } else if (v.m_decorated && CardColumns::IsFixedFormat(text)) {
            for (const CardColumns::Span& s : CardColumns::ShadedFields())
                p->fillRect(cell(s.start, s.length), kFieldTint);
        }
        if (!v.m_highlight.isEmpty()) {
            for (qsizetype at = text.indexOf(v.m_highlight, 0, v.m_highlightCase); at >= 0;
                 at = text.indexOf(v.m_highlight, at + 1, v.m_highlightCase)) {
                const bool current = v.m_currentMatch.line == row && v.m_currentMatch.column == at;
                p->fillRect(cell(at, v.m_highlight.size()), current ? kCurrentMatch : kMatch);
            }
        }
        if (v.m_decorated) {
            p->setPen(kGuide);
            const qreal guide = std::round(x0 + CardColumns::kCardWidth * cw);
            p->drawLine(QPointF(guide, r.top()), QPointF(guide, r.bottom() + 1));
        } else if (v.m_marks) {
            if (const QColor mark = v.m_marks(row); mark.isValid())
                p->fillRect(QRect(0, r.top(), kMarkWidth, r.height()), mark);
        }
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            p->drawRect(band.adjusted(0, 0, -1, -1));
        }

        const QColor ink =
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        p->setPen(ink);
        const int baseline =
            r.top() + (r.height() - v.fontMetrics().height()) / 2 + v.fontMetrics().ascent();
        if (!v.m_decorated) {
            p->drawText(QPointF(x0, baseline), text);
            return;
        }
        // The card ID in bold, the rest in runs between tabs, each tab a mark in its column.
        qsizetype from = 0;
        if (!text.startsWith(u'*') && text.size() >= 1) {
            QFont bold = p->font();
            bold.setBold(true);
            p->save();
            p->setFont(bold);
            const QString id = text.left(2);
            for (qsizetype k = 0; k < id.size(); ++k)
                if (id[k] != u'\t') p->drawText(QPointF(x0 + k * cw, baseline), QString(id[k]));
            p->restore();
            for (qsizetype k = 0; k < id.size(); ++k)
                if (id[k] == u'\t') drawTab(p, cell(k, 1), selected ? ink : kTabMark);
            from = id.size();
        }
        while (from < text.size()) {
            qsizetype tab = text.indexOf(u'\t', from);
            if (tab < 0) tab = text.size();
            if (tab > from)
                p->drawText(QPointF(x0 + from * cw, baseline), text.mid(from, tab - from));
            if (tab < text.size()) drawTab(p, cell(tab, 1), selected ? ink : kTabMark);
            from = tab + 1;
        }
    }

  private:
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

// The line numbers, and the per-line marks at its left edge.
class CardListView::Gutter : public QWidget {
  public:
    explicit Gutter(CardListView* view) : QWidget(view), m_view(view) {
        setObjectName(QStringLiteral("CardGutter"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

    int widthFor(int rows) const {
        const int digits = int(QString::number(std::max(rows, 1)).size());
        return kMarkWidth + int(std::ceil((digits + 1) * m_view->m_charWidth)) + 4;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const CardListView& v = *m_view;
        QAbstractItemModel* model = v.model();
        if (!model || model->rowCount() == 0) return;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(width() - 1, 0, width() - 1, height());
        const QModelIndex first = v.indexAt(QPoint(kTextMargin, 0));
        int row = first.isValid() ? first.row() : 0;
        int y = first.isValid() ? v.visualRect(first).top() : 0;
        if (!first.isValid() && v.visualRect(model->index(0, 0)).top() > 0) return;
        const int rows = model->rowCount();
        p.setFont(v.font());
        p.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        for (; row < rows && y < height(); ++row, y += v.m_rowHeight) {
            const QRect band(0, y, width() - 1, v.m_rowHeight);
            if (v.m_marks) {
                if (const QColor mark = v.m_marks(row); mark.isValid())
                    p.fillRect(QRect(0, y, kMarkWidth, v.m_rowHeight), mark);
            }
            p.drawText(band.adjusted(kMarkWidth, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(row + 1));
        }
    }

  private:
    CardListView* m_view;
};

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
    m_gutter = new Gutter(this);
    updateMetrics();
}

CardListView::~CardListView() = default;

void CardListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) emit lineClicked();
            });
    // More lines may need a wider gutter.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &CardListView::layoutMargins);
    connect(model, &QAbstractItemModel::modelReset, this, &CardListView::layoutMargins);
    connect(model, &QAbstractItemModel::dataChanged, m_gutter, qOverload<>(&QWidget::update));
    layoutMargins();
}

void CardListView::setDeck(Deck* deck) {
    delete m_lengths;
    m_lengths = nullptr;
    setModel(deck->model());
    m_lengths = new LineLengths(*deck, this);
    connect(m_lengths, &LineLengths::longestChanged, this, &CardListView::longestChanged);
    longestChanged();
}

QWidget* CardListView::gutter() const {
    return m_gutter;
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
    m_gutter->update();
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
    return kTextMargin - horizontalOffset() + (column - 1) * m_charWidth;
}

void CardListView::updateMetrics() {
    const QFontMetricsF fm(font());
    m_charWidth = fm.horizontalAdvance(u'0');
    m_rowHeight = QFontMetrics(font()).height() + 2;
    m_ruler->setFont(font());
    layoutMargins();
    scheduleDelayedItemsLayout();
}

void CardListView::layoutMargins() {
    if (!m_gutter) return;  // still being built
    const int rows = model() ? model()->rowCount() : 0;
    const int gutterWidth = m_decorated ? m_gutter->widthFor(rows) : 0;
    const int rulerHeight = m_decorated ? m_ruler->sizeHint().height() : 0;
    const QMargins want(gutterWidth, rulerHeight, 0, 0);
    if (viewportMargins() != want) setViewportMargins(want);
    m_ruler->setVisible(m_decorated);
    m_gutter->setVisible(m_decorated);
    if (!m_decorated) return;
    const QRect vp = viewport()->geometry();
    // The ruler runs over the gutter's corner too; its marks stop at the lines' edge.
    m_ruler->setGeometry(vp.left() - gutterWidth, vp.top() - rulerHeight, vp.width() + gutterWidth,
                         rulerHeight);
    m_ruler->setColumns(gutterWidth + columnX(1), m_charWidth, gutterWidth);
    m_gutter->setGeometry(vp.left() - gutterWidth, vp.top(), gutterWidth, vp.height());
    m_gutter->update();
}

void CardListView::updateGeometries() {
    QListView::updateGeometries();
    layoutMargins();
}

void CardListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (!m_decorated || !m_gutter) return;
    if (dx) m_ruler->setColumns(m_gutter->width() + columnX(1), m_charWidth, m_gutter->width());
    if (dy) m_gutter->update();
}

void CardListView::changeEvent(QEvent* e) {
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange) updateMetrics();
}

void CardListView::mousePressEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    m_pressOnCurrent = at.isValid() && at == currentIndex();
    QListView::mousePressEvent(e);
}

void CardListView::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    // A click on the line that is already current changes nothing, so Qt says nothing.
    if (m_pressOnCurrent && e->button() == Qt::LeftButton &&
        indexAt(e->position().toPoint()) == currentIndex())
        emit lineClicked();
    m_pressOnCurrent = false;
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
    QListView::keyPressEvent(e);
    // Moving on from the keyboard opens the line in an editor, which takes the focus when it
    // shows; the next key belongs to the list still.
    if (!hasFocus() && isVisible()) {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void CardListView::focusInEvent(QFocusEvent* e) {
    // The item view's own handling makes the first line current when none is, which would
    // open it: focus alone chooses nothing.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}
