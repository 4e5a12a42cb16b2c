#pragma once

// Printing lines of text on the default printer, with no print dialog.
// BRIMWELL_PRINT_PDF names a PDF file that receives the print job instead.

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "core/cardlist/CarriageControl.h"

class QPrinter;

namespace Printing {

// The default printer, or the PDF file named by BRIMWELL_PRINT_PDF. Without either, nothing:
// a QPrinter made without a printer would quietly write a PDF nobody asked for.
std::unique_ptr<QPrinter> DefaultPrinter();

// Prints count lines, line(i) giving each, in font, top to bottom, page after page. A line
// wider than the page goes on in the next printed line rather than being cut off.
// False (with the reason) when the job could not be started.
bool PrintLines(QPrinter& printer, const QFont& font, qsizetype count,
                const std::function<QString(qsizetype)>& line, QString* error = nullptr);

// The same, each line with its carriage control already read: page breaks, empty lines and
// lines printed over the one before.
bool PrintLinesWithControl(QPrinter& printer, const QFont& font, qsizetype count,
                           const std::function<CarriageControl::PrintLine(qsizetype)>& line,
                           QString* error = nullptr);

}  // namespace Printing
