#include "core/session/DeckSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <thread>

#include "core/check/LiveCheck.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/document/DeckSave.h"
#include "core/document/DeckText.h"
#include "core/document/LineDiff.h"
#include "core/document/LineEnd.h"
#include "core/undo/DeckUndo.h"
#include "core/undo/Recovery.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/CardUtil.h"

namespace {

const QString kTitle = QStringLiteral("Brimwell");
// A read gives up at this many failed tries of a file another program still holds.
constexpr int kMaxLoadFailures = 2000;

}  // namespace

DeckSession::DeckSession(Prompt& prompt, QWidget* promptParent, QObject* parent)
    : QObject(parent),
      m_prompt(prompt),
      m_parent(promptParent),
      m_deck(new Deck(this)),
      m_undo(new DeckUndo(*m_deck, this)),
      m_journal(new RecoveryJournal(*m_deck, this)),
      m_liveCheck(new Check::LiveCheck(*m_deck, this)) {
    connect(m_deck, &Deck::saved, this, [this](const QString& path) {
        m_undo->markSaved();
        m_journal->begin(path, FileIdentity::OfSaved(*m_deck, path));
    });
    connect(m_journal, &RecoveryJournal::failed, this, [this](const QString& why) {
        warn(tr("Unsaved changes cannot be kept for recovery after a crash:\n%1").arg(why));
    });
}

DeckSession::~DeckSession() = default;

void DeckSession::warn(const QString& text) {
    m_prompt.message(m_parent, text, kTitle, Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

std::optional<QString> DeckSession::chooseFile(const Prompt::FileDialog& d) {
    if (m_chooseFile) return m_chooseFile(d);
    std::optional<QString> chosen = m_prompt.chooseFile(m_parent, d);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return chosen;
}

void DeckSession::setEditorHasDeck(bool has) {
    if (m_editorHasDeck == has) return;
    m_editorHasDeck = has;
    emit stateChanged();
}

// --- reading ---

DeckSession::LoadStatus DeckSession::read(const QString& path) {
    FileIdentity read;
    return readFile(path, false, read);
}

DeckSession::LoadStatus DeckSession::reload(const QString& path) {
    FileIdentity read;
    return readFile(path, true, read);
}

// Opening replaces the deck and its history; a reload (asStep) changes only the lines that
// differ, as one undo step.
DeckSession::LoadStatus DeckSession::readFile(const QString& path, bool asStep,
                                              FileIdentity& read) {
    const QString reloadText = tr("reload after outside editor");
    // Read into a buffer first, so that a file that cannot be read leaves the deck as it was.
    int failures = 0;
    for (;;) {
        DeckFile::ReadResult r = DeckFile::ReadDeckBytes(path);
        if (r.status == DeckFile::ReadStatus::Ok) {
            // The journal names the file by the bytes the deck takes, so the file is read once;
            // they are hashed on a second thread while the deck takes its lines.
            std::jthread hashing([&read, bytes = r.bytes, mtimeMs = r.mtimeMs] {
                read = FileIdentity::OfBytes(bytes, mtimeMs);
            });
            if (asStep) {
                // A reload compares line by line; an open takes the file whole, one buffer.
                Deck::Edit edit(*m_deck, reloadText);
                // The lines that differ only.
                LineDiff::ReplaceDiffering(*m_deck, DeckText::SplitLines(std::move(r.bytes)));
            } else {
                m_journal->stop();  // the deck it kept is gone
                m_deck->loadBytes(std::move(r.bytes));
            }
            m_deck->setLineEnd(r.lineEnd);  // written back as it was read
            hashing.join();
            break;
        }
        if (r.status == DeckFile::ReadStatus::NotFound) {
            // A name that does not exist starts an empty deck.
            read = FileIdentity::OfBytes({}, 0);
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
            warn(tr("The file %1 could not be read:\n%2").arg(path, r.error));
            return LoadStatus::Failed;
        }
        QCoreApplication::processEvents();
    }
    emit linesToShow();
    m_deck->setChanged(false);
    if (asStep) {
        // The lines are the file's again.
        m_undo->markSaved();
        m_journal->begin(path, read);
    }
    return LoadStatus::Loaded;
}

DeckSession::LoadStatus DeckSession::open(const QString& path) {
    FileIdentity read;
    const LoadStatus st = readFile(path, false, read);
    if (st == LoadStatus::Failed) return st;
    m_deck->setFileName(path);
    offerRecovery(path, read);
    return st;
}

// --- recovery ---

void DeckSession::offerRecovery(const QString& path, const FileIdentity& read) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const Recovery::Offer offer = Recovery::Look(absolute, read);
    const QString name = QFileInfo(absolute).fileName();
    const QString date = offer.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int whole = int(offer.contents.records.size());
    if (offer.state == Recovery::State::Restorable) {
        const Prompt::Answer a = m_prompt.message(
            m_parent, tr("Unsaved changes to %1 from %2 were found. Restore them?").arg(name, date),
            kTitle, Prompt::Buttons::YesNo, Prompt::Icon::None);
        if (a == Prompt::Answer::Yes) {
            const int made = Recovery::Restore(*m_deck, m_journal, absolute, offer);
            emit linesToShow();
            const int lost = offer.contents.unreadable + (whole - made);
            if (lost > 0)
                warn(tr("%1 of the changes could not be read and were not restored.").arg(lost));
            return;
        }
        Recovery::Discard(offer);  // No: thrown away on purpose
    } else if (offer.state == Recovery::State::FileChanged) {
        // The changes stay until they are saved somewhere or thrown away on purpose.
        bool kept = true;
        if (!offer.basePath.isEmpty()) {
            const Prompt::Answer a = m_prompt.message(
                m_parent,
                tr("Unsaved changes to %1 from %2 were found, but %1 has changed on disk since, "
                   "so they are not restored onto it. They were made on the version kept in %3.\n"
                   "Save that version with the changes under another name?\n"
                   "No throws the changes away; Cancel keeps them to be offered again.")
                    .arg(name, date, QFileInfo(offer.basePath).fileName()),
                kTitle, Prompt::Buttons::YesNoCancel, Prompt::Icon::None);
            kept = a == Prompt::Answer::Cancel ||
                   (a == Prompt::Answer::Yes && !saveRestoredCopy(offer));
        } else {
            kept =
                m_prompt.message(
                    m_parent,
                    tr("Unsaved changes to %1 from %2 were found, but %1 has changed on disk "
                       "since and no version they were made on is left, so they cannot be "
                       "restored.\nThrow them away? No keeps them to be offered again.")
                        .arg(name, date),
                    kTitle, Prompt::Buttons::YesNo, Prompt::Icon::Warning) != Prompt::Answer::Yes;
        }
        if (!kept)
            Recovery::Discard(offer);
        else if (!Recovery::KeepForLater(absolute, offer))
            warn(tr("The unsaved changes could not be set aside; they stay in %1.")
                     .arg(QDir::toNativeSeparators(offer.journalPath)));
    } else if (offer.state == Recovery::State::InUse) {
        warn(tr("%1 is open in another Brimwell window. Its unsaved changes are kept for "
                "recovery there; changes made in this window are not.")
                 .arg(name));
    }
    // The bytes read, not the file as it is now: it may have changed during the questions.
    m_journal->begin(absolute, read);
}

bool DeckSession::saveRestoredCopy(const Recovery::Offer& offer) {
    DeckFile::ReadResult base = DeckFile::ReadDeck(offer.basePath);
    if (base.status != DeckFile::ReadStatus::Ok) return false;
    Deck restored;
    restored.load(std::move(base.lines));
    restored.setLineEnd(base.lineEnd);
    Recovery::Restore(restored, nullptr, QString(), offer);
    Prompt::FileDialog d;
    d.save = true;
    d.filter = QStringLiteral("Data files(*.dat)|*.dat|All Files (*.*)|*.*");
    d.title = tr("Save the restored lines as");
    const QString own = QFileInfo(m_deck->fileName()).absoluteFilePath();
    for (;;) {
        const std::optional<QString> chosen = chooseFile(d);
        if (!chosen) return false;
        // The changed file keeps what is in it now.
        if (QFileInfo(*chosen).absoluteFilePath() == own ||
            QFileInfo(CardUtil::SafeName(*chosen)).absoluteFilePath() == own) {
            warn(tr("Choose another name than the deck's own."));
            continue;
        }
        const DeckSave::Outcome o =
            DeckSave::Write(restored, CardUtil::SafeName(*chosen), {*chosen});
        if (!o.ok) {
            warn(o.message);
            continue;
        }
        m_prompt.message(m_parent, tr("The restored lines were saved as %1.").arg(o.target), kTitle,
                         Prompt::Buttons::Ok, Prompt::Icon::Information);
        return true;
    }
}

// --- saving ---

bool DeckSession::mayWriteBlankFree(const QString& name) {
    const QString target = CardUtil::SafeName(name);
    if (target == name || !QFileInfo::exists(target)) return true;
    const QFileInfo t(target);
    return m_prompt.message(
               m_parent,
               tr("%1 already exists. HEC-1 wants file names without blanks, so %2 is saved "
                  "under that name; the file there now is kept as %3 only until the next save.\n"
                  "Replace it?")
                   .arg(t.fileName(), QFileInfo(name).fileName(),
                        QFileInfo(CardUtil::BackupName(target)).fileName()),
               kTitle, Prompt::Buttons::YesNo, Prompt::Icon::Warning) == Prompt::Answer::Yes;
}

bool DeckSession::save() {
    if (!mayWriteBlankFree(m_deck->fileName())) return false;
    const DeckSave::Outcome o = DeckSave::Save(*m_deck);
    if (!o.ok) warn(o.message);
    return o.ok;
}

bool DeckSession::saveCopy(QString& name) {
    if (!mayWriteBlankFree(name)) return false;
    const DeckSave::Outcome o = DeckSave::SaveAs(*m_deck, name);
    if (!o.ok) {
        warn(o.message);
        return false;
    }
    name = o.target;
    return true;
}

bool DeckSession::saveAs(const QString& name) {
    QString written = name;
    if (!saveCopy(written)) return false;
    m_deck->setFileName(written);
    return true;
}

// --- Save and Run ---

DeckSession::Run::Run(DeckSession& session) : m_session(session) {
    m_session.m_running = true;
    emit m_session.stateChanged();
}

DeckSession::Run::~Run() {
    end();
}

void DeckSession::Run::end() {
    if (m_ended) return;
    m_ended = true;
    m_session.m_running = false;
    m_session.m_hec1Running = false;
    emit m_session.stateChanged();
}

SaveAndRunJob::Outcome DeckSession::Run::run(SaveAndRunJob& job,
                                             const SaveAndRunJob::Hooks& hooks) {
    SaveAndRunJob::Hooks h = hooks;
    h.hec1Starting = [&] {
        if (hooks.hec1Starting) hooks.hec1Starting();
        m_session.m_hec1Running = true;
    };
    h.hec1Ended = [&] {
        m_session.m_hec1Running = false;
        if (hooks.hec1Ended) hooks.hec1Ended();
    };
    return job.run(h);
}
