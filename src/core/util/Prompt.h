#pragma once

// Every message box and file dialog goes through this interface, so that tests answer them.

#include <QString>
#include <optional>

// Only a pointer to the parent window passes through here; core needs no widgets.
class QWidget;

class Prompt {
  public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Icon { None, Information, Warning, Critical };

    struct FileDialog {
        bool save = false;       // Save form, else Open form
        QString filter;          // "Description(*.x)|*.x|..." pairs, as the program writes them
        QString proposed;        // file name proposed in the dialog
        bool mustExist = false;  // the chosen file must exist
        QString title;
        // The folder the dialog starts in when the proposed name does not say; empty: its own
        // choice. The program never moves the process's current folder to steer it.
        QString folder;
    };

    virtual ~Prompt() = default;
    virtual Answer message(QWidget* parent, const QString& text, const QString& title,
                           Buttons buttons, Icon icon = Icon::None) = 0;
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> chooseFile(QWidget* parent, const FileDialog& dialog) = 0;
};
