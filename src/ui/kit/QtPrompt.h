#pragma once

#include "core/util/Prompt.h"

// QMessageBox and QFileDialog (non-native, so they behave alike on every desktop).
class QtPrompt : public Prompt {
  public:
    Answer message(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                   Icon icon) override;
    std::optional<QString> chooseFile(QWidget* parent, const FileDialog& dialog) override;
};

// "Data files(*.dat)|*.dat|..." to Qt's "Data files(*.dat) (*.dat *.DAT);;...".
// On Linux a pattern also matches the upper-case name.
QString QtFileFilter(const QString& filter);
