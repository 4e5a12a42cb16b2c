// The File commands of the main window: loading and saving the card list.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/document/DeckSave.h"
#include "core/document/LineEnd.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/Prompt.h"
#include "ui/undo/DeckUndo.h"

namespace {

const QString kOpenFilter = QStringLiteral(
    "Data files(*.dat)|*.dat|Output files(*.out)|*.out|Backup files (*.bak)|*.bak|All "
    "files(*.*)|*.*");
const QString kSaveAsFilter =
    QStringLiteral("Data files(*.dat)|*.dat|Output files(*.out)|*.out|All files(*.*)|*.*");

}  // namespace

std::optional<QString> Brimwell::showHec1files(Prompt::FileDialog dialog) {
    dialog.proposed = Hec1filesFileName;
    const std::optional<QString> chosen = m_platform.prompt->chooseFile(this, dialog);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    Hec1filesFileName = *chosen;
    // Choosing a file makes its folder current, where View Output looks for the output.
    QDir::setCurrent(QFileInfo(*chosen).absolutePath());
    return chosen;
}

bool Brimwell::isOutputName(const QString& path) {
    return path.right(4).toUpper() == QStringLiteral(".OUT");
}

Brimwell::LoadStatus Brimwell::LoadFile(const QString& OutFile) {
    if (isOutputName(OutFile))
        return loadOutputInWordProcessor(OutFile) ? LoadStatus::Loaded : LoadStatus::Failed;
    return readDeckFile(OutFile, false);
}

Brimwell::LoadStatus Brimwell::reloadDeck(const QString& path) {
    return readDeckFile(path, true);
}

// Opening replaces the deck and its history; a reload (asStep) changes only the lines that
// differ, as one undo step.
Brimwell::LoadStatus Brimwell::readDeckFile(const QString& OutFile, bool asStep) {
    const QString reloadText = tr("reload after outside editor");
    // Read into a buffer first, so that a file that cannot be read leaves the document as it was.
    int failures = 0;
    for (;;) {
        DeckFile::ReadResult r = DeckFile::ReadDeck(OutFile);
        if (r.status == DeckFile::ReadStatus::Ok) {
            if (asStep) {
                Deck::Edit edit(*m_deck, reloadText);
                m_deck->replaceAll(r.lines);
            } else {
                m_journal->stop();  // the deck it kept is gone
                m_deck->load(std::move(r.lines));
            }
            m_deck->setLineEnd(r.lineEnd);  // written back as it was read
            break;
        }
        if (r.status == DeckFile::ReadStatus::NotFound) {
            // A name that does not exist starts an empty deck.
            if (asStep) {
                Deck::Edit edit(*m_deck, reloadText);
                m_deck->replaceAll({});
                m_deck->setLineEnd(LineEnd::kCrLf);
            } else {
                m_journal->stop();
                m_deck->clear();
            }
            return LoadStatus::NotFound;
        }
        // Another program may still hold the file: let events run, then try again. A pipe or a
        // device stays one, so it is refused at once.
        if (r.status == DeckFile::ReadStatus::Refused || ++failures >= kMaxLoadFailures) {
            m_platform.prompt->message(
                this, tr("The file %1 could not be read:\n%2").arg(OutFile, r.error),
                QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
            return LoadStatus::Failed;
        }
        QCoreApplication::processEvents();
    }
    showList();
    setFileChanged(false);
    if (asStep) {
        // The lines are the file's again.
        m_undo->markSaved();
        m_journal->begin(OutFile, FileIdentity::OfFile(OutFile));
    }
    return LoadStatus::Loaded;
}

void Brimwell::openDeck(const QString& path) {
    const LoadStatus st = LoadFile(path);
    if (isOutputName(path) || st == LoadStatus::Failed) return;
    setFileName(path);
    if (st == LoadStatus::Loaded) rememberDeck(path);
    offerRecovery(path);
}

void Brimwell::reportSaveFailure(const QString& message) {
    m_platform.prompt->message(this, message, QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                               Prompt::Icon::Warning);
}

bool Brimwell::FileSave(QString& DataFile) {
    const DeckSave::Outcome o = DeckSave::SaveAs(*m_deck, DataFile);
    if (!o.ok) {
        reportSaveFailure(o.message);
        return false;
    }
    DataFile = o.target;
    return true;
}

bool Brimwell::mFileSave_Click() {
    if (m_waitingForEditor) return false;  // the outside editor has the file
    storeOpenEdit();
    if (fileName().isEmpty()) return mFileSaveAs_Click();
    const DeckSave::Outcome o = DeckSave::Save(*m_deck);
    if (!o.ok) reportSaveFailure(o.message);
    return o.ok;
}

bool Brimwell::mFileSaveAs_Click() {
    if (m_waitingForEditor) return false;
    storeOpenEdit();
    Prompt::FileDialog d;
    d.save = true;
    d.filter = kSaveAsFilter;
    d.title = tr("Save As");
    const std::optional<QString> chosen = showHec1files(d);
    if (!chosen) return false;
    QString name = *chosen;
    if (!FileSave(name)) return false;
    setFileName(name);
    return true;
}

void Brimwell::mFileOpen_Click() {
    if (m_waitingForEditor) return;
    Prompt::FileDialog d;
    d.filter = kOpenFilter;
    d.title = tr("Open");
    const std::optional<QString> chosen = showHec1files(d);
    if (!chosen) return;
    // An output file opens elsewhere and leaves the document alone; anything else replaces it.
    if (!isOutputName(*chosen) && !maybeSave()) return;
    openDeck(*chosen);
}
