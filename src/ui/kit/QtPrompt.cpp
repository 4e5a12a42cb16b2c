/*
 * Shows modal message boxes and file dialogs with Qt and turns their outcome into Prompt's
 * answers. Both calls build their dialog on the stack and block until the user closes it. Filter
 * text goes through QtFileFilter before the file dialog sees it.
 */
#include "ui/kit/QtPrompt.h"

#include <QFileDialog>
#include <QMessageBox>

Prompt::Answer QtPrompt::message(QWidget* parent, const QString& text, const QString& title,
                                 Buttons buttons, Icon icon) {
    QMessageBox box(parent);
    // Left to itself, the box would guess the format, and text that looks like markup would be
    // rendered as such.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            // With Yes and No alone there is no Cancel to report, so an outcome that is none of
            // the buttons above counts as No.
            return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Captions and pattern lists alternate, and a last caption without patterns is dropped.
    // Outside Windows "Logs|*.log;*.1" becomes "Logs (*.log *.LOG *.1)": "*.1" is its own upper
    // case and is not added twice.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            patterns << p;
#ifndef Q_OS_WIN
            if (p != QStringLiteral("*.*") && p.toUpper() != p) patterns << p.toUpper();
#endif
        }
        // Only when it stands alone: "*" also matches names without a dot.
        if (patterns == QStringList{QStringLiteral("*.*")}) patterns = {QStringLiteral("*")};
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

std::optional<QString> QtPrompt::chooseFile(QWidget* parent, const FileDialog& d) {
    QFileDialog dlg(parent, d.title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilters(QtFileFilter(d.filter).split(QStringLiteral(";;")));
    if (d.save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(d.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!d.folder.isEmpty()) dlg.setDirectory(d.folder);
    // After setDirectory, so that a proposed full path decides the folder, while a bare name stays
    // in d.folder.
    if (!d.proposed.isEmpty()) dlg.selectFile(d.proposed);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
}
