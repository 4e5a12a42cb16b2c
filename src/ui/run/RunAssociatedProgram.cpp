#include <QDir>

#include "core/run/ProcessRunner.h"
#include "core/run/RunAssocProg.h"
#include "core/util/Prompt.h"
#include "platform/Associations.h"
#include "ui/kit/Platform.h"

void RunAssociatedProgram(Platform& platform, QWidget* parent, const QString& document,
                          short /*windowStyle*/, QString* errorText) {
    QByteArray buffer(Associations::kBufferSize, ' ');
    const QString extension = RunAssocProg::TitleExtension(document);
    // The quotes belong to the command line, not to the name.
    QString file = document;
    if (file.size() >= 2 && file.startsWith(u'"') && file.endsWith(u'"'))
        file = file.mid(1, file.size() - 2);

    QString error = errorText ? *errorText : QString();
    const int r = platform.associations->FindExecutable(file, QString(), buffer);
    bool failed = r < 32;
    if (failed) {
        if (const QString text = RunAssocProg::ErrorText(r); !text.isEmpty()) error = text;
    } else if (const std::optional<QString> program = RunAssocProg::ProgramFromBuffer(buffer)) {
        error = *program;
        const ProcessRunner::Outcome out = platform.processes->startDetached(*program, {file});
        if (!out.started) {
            error = QStringLiteral("Error: %1 could not be started: %2").arg(*program, out.error);
            failed = true;
        }
    } else {
        // Nothing ends the path in the buffer, so it may be cut short: do not start it.
        error = QStringLiteral("Error: The associated program's path is too long");
        failed = true;
    }
    if (errorText) {
        *errorText = error;
        return;
    }
    if (failed)
        platform.prompt->message(
            parent, error + u'\n' + document,
            QStringLiteral("Program associated with extension of ") + extension,
            Prompt::Buttons::Ok, Prompt::Icon::None);
}
