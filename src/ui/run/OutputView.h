#pragma once

// A read-only, fixed-pitch text view for output files of any size. It keeps the file's bytes
// and paints only the lines in sight, so a file of many megabytes is on the screen as soon as
// it has been read. Text can be selected with the mouse, all of it with Ctrl+A, and copied.

#include <QAbstractScrollArea>

class QMenu;

#include "core/run/OutputText.h"

class OutputView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit OutputView(QWidget* parent = nullptr);

    // Replaces the whole text with the file's. On failure the text stays and error says why.
    // The same file shown again keeps its scroll position.
    bool loadFile(const QString& path, QString* error = nullptr);
    void setBytes(QByteArray bytes);
    const OutputText& content() const { return m_text; }
    QString toPlainText() const { return m_text.allText(); }

    bool hasSelection() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    // The selection in order, start before end.
    OutputText::Pos selectionStart() const { return std::min(m_anchor, m_cursor); }
    OutputText::Pos selectionEnd() const { return std::max(m_anchor, m_cursor); }
    void select(OutputText::Pos from, OutputText::Pos to);
    void selectAll();
    void copy() const;

    qsizetype firstVisibleLine() const;
    int visibleLineCount() const;
    void scrollToLine(qsizetype line);
    // Where line is drawn, in the viewport's coordinates.
    QRect lineRect(qsizetype line) const;
    // Selects from..to and scrolls it into sight, in the middle when it was out of sight.
    void showMatch(OutputText::Pos from, OutputText::Pos to);

  signals:
    void doubleClicked();
    // The context menu is about to open on line (-1: below the text); whoever connects
    // directly may add to it.
    void contextMenuAt(QMenu* menu, qsizetype line);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

  private:
    void updateMetrics();
    void updateScrollBars();
    OutputText::Pos posAt(const QPoint& viewportPoint) const;

    OutputText m_text;
    QString m_path;  // the file shown, absolute; empty for text set from code
    OutputText::Pos m_anchor, m_cursor;
    bool m_dragging = false;
    qreal m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
};
