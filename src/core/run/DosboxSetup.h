#pragma once

// The files a DOSBox run of HEC-1 is started with, written into the run's job folder: a
// configuration of our own (so DOSBox neither reads nor writes one in the user's home) whose
// autoexec mounts the job folder as C:, the program's folder as D:, and calls a batch file
// that runs HEC-1 and writes its exit status into a file, since DOSBox's own exit status does
// not carry it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Dosbox {

// Names inside the job folder.
inline constexpr char kConfig[] = "DOSBOX.CNF";
inline constexpr char kBatch[] = "RUN.BAT";
inline constexpr char kExitStatus[] = "EXITCODE.TXT";
inline constexpr char kConsole[] = "CONSOLE.TXT";
// A link to the program's folder, mounted as D:.
inline constexpr char kProgramLink[] = "PROGRAM";
// The program's name in the job folder when its own name cannot be run from DOS.
inline constexpr char kProgramCopy[] = "HEC1.EXE";

// A DOS 8.3 name: up to eight characters, optionally a dot and up to three more, from the
// characters DOS allows in names, and not a device name (CON, NUL, COM1...).
bool IsDosName(const QString& name);

// Whether a program file of this name runs from D: under its own name (a DOS name ending in
// .EXE or .COM); otherwise it is linked into the job folder as kProgramCopy.
bool RunsUnderOwnName(const QString& fileName);

// The configuration: cycles at their maximum, no sound, no MIDI, the autoexec as above.
QByteArray Config();

// The batch file: runs dosProgram (e.g. "D:\HEC1.EXE") with the arguments, its console
// output going to kConsole, then writes the exit status (0-255) to kExitStatus. Empty when an
// argument holds a blank or a character the DOS shell would interpret.
QByteArray Batch(const QString& dosProgram, const QStringList& arguments);

// The exit status from kExitStatus's text; none when the file was not written.
std::optional<int> ExitStatus(const QByteArray& text);

}  // namespace Dosbox
