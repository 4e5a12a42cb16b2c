#pragma once

// The open deck as a document: the Deck, its undo history, its recovery journal and its live
// check, and the operations on it that need no window (open, reload after an outside editor,
// save, save as, restoring what a journal left, Save and Run). Each returns its outcome; the
// questions and reports go through the Prompt, with the window given here as their parent.
// The window keeps the widgets: it shows the deck and follows the session's signals.
//
// What may be done now is asked here in one place: while an outside editor holds the deck's
// file nothing may change or replace the deck, and while a run is in progress no second one
// starts.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/run/SaveAndRun.h"
#include "core/util/Prompt.h"

class Deck;
class DeckUndo;
struct FileIdentity;
class RecoveryJournal;
class QWidget;
namespace Check {
class LiveCheck;
}
namespace Recovery {
struct Offer;
}

class DeckSession : public QObject {
    Q_OBJECT
  public:
    // promptParent: the window the questions are asked over (forward-declared only here).
    DeckSession(Prompt& prompt, QWidget* promptParent, QObject* parent = nullptr);
    ~DeckSession() override;

    Deck& deck() { return *m_deck; }
    const Deck& deck() const { return *m_deck; }
    DeckUndo& undo() { return *m_undo; }
    RecoveryJournal& journal() { return *m_journal; }
    Check::LiveCheck& liveCheck() { return *m_liveCheck; }

    // The file dialog the session's own questions use (where to save restored lines); the
    // window gives its shared dialog. Without one the prompt's dialog is shown as it is.
    using ChooseFile = std::function<std::optional<QString>(const Prompt::FileDialog&)>;
    void setChooseFile(ChooseFile choose) { m_chooseFile = std::move(choose); }

    enum class LoadStatus { Loaded, NotFound, Failed };
    // Replaces the deck and its history by the file's lines; a missing file starts an empty
    // deck. A file that cannot be read is reported and leaves the deck as it was. The name is
    // left alone.
    LoadStatus read(const QString& path);
    // Open: read, then the deck takes the name, what its journal left is offered, and the
    // journal starts. A file that cannot be read changes nothing.
    LoadStatus open(const QString& path);
    // Reads the deck's file again after an outside editor changed it: only the lines that
    // differ change, as one undo step, and the saved point moves there.
    LoadStatus reload(const QString& path);

    // Save: the deck's own name made blank-free, with backups. A failure is reported; false.
    bool save();
    // Writes the deck under name made blank-free, keeping name's file as the backup; name
    // receives the file written. The deck keeps its own name. A failure is reported; false.
    bool saveCopy(QString& name);
    // Save As: saveCopy, and the deck takes the name written.
    bool saveAs(const QString& name);
    // A save under name made blank-free would write over another file: asked first (false: No),
    // since the backup kept of that file lasts only until the next save. Save and Run asks it
    // before its job saves.
    bool mayWriteBlankFree(const QString& name);

    // --- what may be done now ---
    // An outside editor has the deck's file: nothing may change, replace, save or run it.
    bool editorHasDeck() const { return m_editorHasDeck; }
    void setEditorHasDeck(bool has);
    // Save and Run is in progress: from its first question to its last report.
    bool runInProgress() const { return m_running; }
    // HEC-1 itself is running, waited for.
    bool hec1Running() const { return m_hec1Running; }
    bool mayChangeDeck() const { return !m_editorHasDeck; }
    bool mayRun() const { return !m_running && !m_editorHasDeck; }

    // Marks Save and Run in progress while it lives, the questions before the job included.
    class Run {
      public:
        explicit Run(DeckSession& session);
        ~Run();
        // The job on the session's deck, its steps in order; the hooks are the caller's work
        // between them.
        SaveAndRunJob::Outcome run(SaveAndRunJob& job, const SaveAndRunJob::Hooks& hooks);
        // The run is over before its reports are shown: a new one may start from them.
        void end();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

      private:
        DeckSession& m_session;
        bool m_ended = false;
    };

  signals:
    // The deck holds lines to be shown: a file was read, or a journal's changes restored.
    void linesToShow();
    // What may be done changed (an outside editor took or gave back the file, a run began or
    // ended).
    void stateChanged();

  private:
    // read: what the deck now holds was read as (the journal's base).
    LoadStatus readFile(const QString& path, bool asStep, FileIdentity& read);
    // What the journal of the deck at path left behind: offered to be restored onto the deck
    // (read: the bytes it was read as), or saved under another name when the file changed
    // since; then the journal starts.
    void offerRecovery(const QString& path, const FileIdentity& read);
    // False when nothing was saved (cancelled, or the kept version cannot be read).
    bool saveRestoredCopy(const Recovery::Offer& offer);
    void warn(const QString& text);
    std::optional<QString> chooseFile(const Prompt::FileDialog& d);

    Prompt& m_prompt;
    QWidget* m_parent;
    ChooseFile m_chooseFile;
    Deck* m_deck;
    DeckUndo* m_undo;
    RecoveryJournal* m_journal;
    Check::LiveCheck* m_liveCheck;
    bool m_editorHasDeck = false;
    bool m_running = false;
    bool m_hec1Running = false;
};
