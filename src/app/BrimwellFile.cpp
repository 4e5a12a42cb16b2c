// The File commands of the main window: the dialogs, then the session opens or saves.

#include <QFileInfo>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/session/DeckSession.h"
#include "core/util/Prompt.h"

namespace {

const QString kOpenFilter = QStringLiteral(
    "Data files(*.dat)|*.dat|Output files(*.out)|*.out|Backup files (*.bak)|*.bak|All "
    "files(*.*)|*.*");
const QString kSaveAsFilter =
    QStringLiteral("Data files(*.dat)|*.dat|Output files(*.out)|*.out|All files(*.*)|*.*");

}  // namespace

std::optional<QString> Brimwell::showHec1files(Prompt::FileDialog dialog) {
    dialog.proposed = Hec1filesFileName;
    dialog.folder = m_dialogFolder;
    const std::optional<QString> chosen = m_platform.prompt->chooseFile(this, dialog);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    Hec1filesFileName = *chosen;
    // The next dialog starts beside the file chosen last.
    m_dialogFolder = QFileInfo(*chosen).absolutePath();
    return chosen;
}

bool Brimwell::isOutputName(const QString& path) {
    return path.right(4).toUpper() == QStringLiteral(".OUT");
}

Brimwell::LoadStatus Brimwell::LoadFile(const QString& OutFile) {
    if (isOutputName(OutFile))
        return loadOutputInWordProcessor(OutFile) ? LoadStatus::Loaded : LoadStatus::Failed;
    return m_session->read(OutFile);
}

Brimwell::LoadStatus Brimwell::reloadDeck(const QString& path) {
    return m_session->reload(path);
}

void Brimwell::openDeck(const QString& path) {
    // An output file opens in the word processor and leaves the deck alone.
    if (isOutputName(path)) {
        loadOutputInWordProcessor(path);
        return;
    }
    // The deck's own code page before its lines are shown; a file not opened leaves the deck
    // as it was, its code page too.
    const DeckCodec before = m_deck->codec();
    useRememberedCodec(path);
    if (m_session->open(path) == DeckSession::LoadStatus::Loaded)
        rememberDeck(path);
    else
        m_deck->setCodec(before);
}

bool Brimwell::FileSave(QString& DataFile) {
    return m_session->saveCopy(DataFile);
}

bool Brimwell::mFileSave_Click() {
    if (!m_session->mayChangeDeck()) return false;  // the outside editor has the file
    storeOpenEdit();
    if (fileName().isEmpty()) return mFileSaveAs_Click();
    return m_session->save();
}

bool Brimwell::mFileSaveAs_Click() {
    if (!m_session->mayChangeDeck()) return false;
    storeOpenEdit();
    Prompt::FileDialog d;
    d.save = true;
    d.filter = kSaveAsFilter;
    d.title = tr("Save As");
    const std::optional<QString> chosen = showHec1files(d);
    if (!chosen) return false;
    if (!m_session->saveAs(*chosen)) return false;
    // The deck under its new name keeps its code page.
    RememberCodec(m_platform.settingsFile, fileName(), m_deck->codec());
    return true;
}

void Brimwell::mFileOpen_Click() {
    if (!m_session->mayChangeDeck()) return;
    Prompt::FileDialog d;
    d.filter = kOpenFilter;
    d.title = tr("Open");
    const std::optional<QString> chosen = showHec1files(d);
    if (!chosen) return;
    // An output file opens elsewhere and leaves the document alone; anything else replaces it.
    if (!isOutputName(*chosen) && !maybeSave()) return;
    openDeck(*chosen);
}
