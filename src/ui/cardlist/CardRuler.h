#pragma once

// The column ruler above the card list: a tick for every card column, and numbered marks at
// column 1, at the first column of each field (3, 9, 17, ..., 73) and at 81, just past the card.
// It follows the list's horizontal scrolling; the list tells it where column 1 is.

#include <QWidget>

class CardRuler : public QWidget {
    Q_OBJECT
  public:
    explicit CardRuler(QWidget* parent = nullptr);

    // x of column 1's left edge in this widget and one column's width; nothing is drawn left
    // of clipLeft (the gutter's corner).
    void setColumns(qreal firstColumnX, qreal columnWidth, int clipLeft = 0);
    // x of the left edge of column c (from 1) in this widget.
    qreal columnX(int column) const { return m_origin + (column - 1) * m_width; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    qreal m_origin = 0;
    qreal m_width = 8;
    int m_clipLeft = 0;
};
