#pragma once

#include <QString>

// Separators become blanks and each empty field between two commas becomes the value 0:
// tab, LF and CR become a blank; ",," becomes " 0 ," (the second comma is looked at in turn);
// any other comma becomes a blank. The last character is never examined.
namespace ReformatEngine {

void FixCRLF(QString& Txt);

}  // namespace ReformatEngine
