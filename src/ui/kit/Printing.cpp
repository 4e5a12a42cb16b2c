/*
 * Chooses the printer and paints text lines onto its pages. Plain lines are given a normal line
 * advance and go through the same routine as lines with carriage control, so page breaks, tabs and
 * wrapping work alike for both. That routine keeps two values per page: y, the top of the next
 * line, and blank, whether the page is still empty.
 */
#include "ui/kit/Printing.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace Printing {

std::unique_ptr<QPrinter> DefaultPrinter() {
    // Read at each call, and it goes before a real printer.
    const QString pdf = qEnvironmentVariable("BRIMWELL_PRINT_PDF");
    if (!pdf.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool PrintLines(QPrinter& printer, const QFont& font, qsizetype count,
                const std::function<QString(qsizetype)>& line, QString* error) {
    return PrintLinesWithControl(
        printer, font, count,
        [&](qsizetype i) {
            return CarriageControl::PrintLine{CarriageControl::Advance::Line, line(i)};
        },
        error);
}

bool PrintLinesWithControl(QPrinter& printer, const QFont& font, qsizetype count,
                           const std::function<CarriageControl::PrintLine(qsizetype)>& line,
                           QString* error) {
    using CarriageControl::Advance;
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QCoreApplication::translate("Printing", "The print job could not be started.");
        return false;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Measured for the printer, so that text sizes and page sizes are in the same units.
    const QFontMetricsF fm(painter.font(), &printer);
    const qreal width = printer.width();
    const qreal height = printer.height();
    const qreal lineHeight = fm.lineSpacing();
    const qreal charWidth = std::max<qreal>(1, fm.horizontalAdvance(u'M'));
    // A page 4800 wide with an M of 60 takes 80 characters, so a line of 200 prints as 80, 80 and
    // 40. The minimum of 1 keeps the wrapping loop below moving forward.
    const qsizetype perLine = std::max<qsizetype>(1, qsizetype(std::floor(width / charWidth)));
    qreal y = 0;        // top of the next printed line
    bool blank = true;  // nothing on this page yet
    const auto newPage = [&] {
        if (blank) return;  // the first page, or a page still empty: no empty page before it
        printer.newPage();
        y = 0;
        blank = true;
    };
    const auto put = [&](const QString& text) {
        // The page changes only when a line needs the room, not when the page fills up, so an
        // overprint after the last line still finds its page.
        if (y > 0 && y + lineHeight > height) newPage();
        if (!text.isEmpty()) painter.drawText(QPointF(0, y + fm.ascent()), text);
        y += lineHeight;
        blank = false;
    };
    for (qsizetype i = 0; i < count; ++i) {
        CarriageControl::PrintLine printed = line(i);
        QString& text = printed.text;
        switch (printed.advance) {
            case Advance::Page:
                newPage();
                break;
            // One empty line goes out first, then the text itself below it.
            case Advance::SkipLine:
                put(QString());
                break;
            // After a wrapped line this goes over its last piece only. On a page still empty there
            // is nothing to go back to, and y stays.
            case Advance::Overprint:
                // Over the line printed last, on the same page.
                if (y >= lineHeight && !blank) y -= lineHeight;
                break;
            case Advance::Line:
                break;
        }
        // Tabs to blanks, eight columns apart, as the screen shows them.
        if (text.contains(u'\t')) {
            // "AB", a tab and "C" give six blanks, with C in the ninth column. This comes before
            // the width test, which must count the blanks.
            QString expanded;
            for (QChar c : text)
                expanded += c == u'\t' ? QString(8 - expanded.size() % 8, u' ') : QString(c);
            text = expanded;
        }
        if (text.size() <= perLine) {
            put(text);
            continue;
        }
        for (qsizetype from = 0; from < text.size(); from += perLine) put(text.mid(from, perLine));
    }
    return painter.end();
}

}  // namespace Printing
