#include "catalogue/Catalogue.h"

// Placeholder until the reader is built: every file gives an empty catalogue.
Catalogue Catalogue::ReadFile(const QString&) { return {}; }
Catalogue Catalogue::ReadBytes(const QByteArray&) { return {}; }
