#pragma once

// How a HEC-1 program is started, told from its first bytes: a Linux program or a script runs
// directly, a Windows (PE) program through wine, a DOS program through DOSBox. HEC-1 4.1 for
// the PC is a DOS-extended program, which wine does not run.

#include <QString>
#include <optional>

class QIODevice;

enum class ProgramKind { Native, Wine, Dosbox };

// Reads the header from the start of file (open for reading, seekable). "MZ" with "PE\0\0" at
// the offset stored at byte 0x3C is a Windows program; "MZ" without it a DOS one; anything else
// (ELF, "#!", too short to tell) native.
ProgramKind KindFromHeader(QIODevice& file);

// BRIMWELL_HEC1_RUNNER's values: "native", "wine", "dosbox" (any case, blanks around ignored).
std::optional<ProgramKind> KindFromName(const QString& name);
QString KindName(ProgramKind kind);

// The Debian package that provides the runner, for messages; empty for native programs.
QString RunnerPackage(ProgramKind kind);
