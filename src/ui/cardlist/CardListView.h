#pragma once

#include <QListView>
#include <functional>

#include "core/cardlist/LineSearch.h"

class CardRuler;
class Deck;
class LineLengths;

// The card list's view. lineClicked() is the list's Click: raised by a user's click on any line
// (the current one too) and by the user's every change of the current line, by key or mouse.
// A line made current from code raises nothing; whoever wants the click handling then raises
// it.
//
// As a fixed-column editor it shows, inside its own rectangle, a column ruler above the lines
// and their numbers (from 1, as HEC-1's listing counts) in a gutter at the left; fixed-format
// lines get every other field on a tint, the card ID in bold, a guide after column 80 and a
// visible mark for each tab. Only the lines in sight are drawn.
class CardListView : public QListView {
    Q_OBJECT
  public:
    explicit CardListView(QWidget* parent = nullptr);
    ~CardListView() override;
    // Shown, a view that was hidden when its font changed measures it first.
    void setVisible(bool visible) override;
    void setModel(QAbstractItemModel* model) override;
    // Shows the deck's lines; its longest line sets the horizontal scroll range.
    void setDeck(Deck* deck);

    // Ruler, gutter, shading, bold IDs, tab marks and the column-80 guide; on by default.
    void setDecorated(bool on);
    bool decorated() const { return m_decorated; }

    // Per-line marks at the left edge (a checker's findings): the colour for line i, or an
    // invalid QColor for none. Called only for the lines in sight, on every repaint.
    using MarkProvider = std::function<QColor(int line)>;
    void setMarkProvider(MarkProvider provider);
    // The marks changed: repaint them.
    void refreshMarks();

    // Every occurrence of text is drawn on a highlight; the current match stronger.
    void setHighlight(const QString& text, Qt::CaseSensitivity cs);
    void setCurrentMatch(const LineSearch::Match& match);

    CardRuler* ruler() const { return m_ruler; }
    // The line numbers' band at the viewport's left edge (0 when plain); it stays put while the
    // lines scroll sideways.
    int gutterWidth() const { return m_gutterWidth; }
    // One column's width, and the x of card column c's left edge (from 1) in the viewport.
    qreal columnWidth() const { return m_charWidth; }
    qreal columnX(int column) const;
    // The longest line, in characters.
    int longestLine() const;
    // How many times every row was laid out; for tests.
    int layouts() const { return m_layouts; }

    // Lines whose text changed are drawn again where they are in sight; nothing is laid out
    // (every row is one line high, and the longest line is followed by its own count).
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void doItemsLayout() override;

  signals:
    void lineClicked();
    // Enter or F2 on the current line: the editor that follows the list should take the focus.
    void editRequested();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // A key that moves the current line takes the selection with it (Ctrl with it too), so
    // that the line commands act on the line the user sees; only Shift extends the selection.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void focusInEvent(QFocusEvent* e) override;
    void updateGeometries() override;

    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    class Delegate;
    friend class Delegate;
    template <typename Handle>
    void asUsersMove(Qt::KeyboardModifiers modifiers, Handle handle);
    void updateMetrics();
    void layoutMargins();
    // The gutter's width for line numbers of this many digits; sets the numbers' font.
    int fitGutter(int digits, int rows);
    void longestChanged();

    bool m_pressOnCurrent = false;
    bool m_built = false;
    bool m_metricsStale = false;  // hidden when the font changed: measured at the showing
    bool m_decorated = true;
    qreal m_charWidth = 8;
    QFont m_boldFont;
    int m_rowHeight = 16;
    int m_baseline = 12;  // from a row's top
    Delegate* m_delegate = nullptr;
    CardRuler* m_ruler = nullptr;
    int m_gutterWidth = 0;
    QFont m_numberFont;
    qreal m_numberWidth = 8;  // one digit of m_numberFont
    LineLengths* m_lengths = nullptr;
    const Deck* m_deck = nullptr;
    MarkProvider m_marks;
    QString m_highlight;
    Qt::CaseSensitivity m_highlightCase = Qt::CaseInsensitive;
    LineSearch::Match m_currentMatch;
    int m_layouts = 0;
};
