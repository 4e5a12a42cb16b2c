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

    // HEC-1 writes for a line printer. Read (the default), column 1 is not shown but obeyed:
    // "1" draws a page rule above the line, "0" leaves an empty row before it, "+" prints it
    // over the line before. Off: the raw text, column 1 and all, one row a line. Either way
    // the text, its lines and a selection's positions are the file's.
    void setReadCarriageControl(bool read);
    bool readsCarriageControl() const { return m_readControl; }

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
    // Rows down from the line before to line (1 unless carriage control is read). A line is
    // printed over the one before only when that one was not itself printed over another.
    int rowsDown(qsizetype line) const;
    // Columns of line not shown at its left: its control character, when it is read.
    int hiddenColumns(qsizetype line) const;
    // The top of line in the viewport; lines above the first in sight one row each.
    qsizetype lineTop(qsizetype line) const;
    // The line drawn at viewport height y: -1 above the text, lineCount() below it.
    qsizetype lineAtY(int y) const;

    OutputText m_text;
    QString m_path;  // the file shown, absolute; empty for text set from code
    OutputText::Pos m_anchor, m_cursor;
    bool m_dragging = false;
    bool m_readControl = true;
    qreal m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
};
