#pragma once

// The main window. It shows the deck session (core/session/DeckSession: the Deck with its
// card lines, file name and changed flag, the undo history, the recovery journal, the live
// check), which the card list DataFileList1, the file name label DataFileName and the
// FileChanged box show; the window keeps the widgets and the prompts, the session the document. The
// other windows exist once each, are created on first use and hidden rather than destroyed; each
// gets what it works on (the deck, the catalogue, the platform) and the few services of
// MainServices, never this window.
//
// The procedures are defined in src/app/:
//   Brimwell.cpp         start-up, shut-down, Exit, layout, the windows
//   BrimwellFile.cpp     LoadFile, FileSave, Open, Save, Save As
//   BrimwellLookup.cpp   GetVar, GetDes, reading the catalogue and the card rules
//   BrimwellClick.cpp    DataFileList1_Click
//   BrimwellInsert.cpp   the Insert menu
//   BrimwellEdit.cpp     the Edit menu: undo, redo, the line commands
//   BrimwellRun.cpp      Save and Run, View Output, Open .OUT, Results, LoadOutFileRTF
//   BrimwellOutside.cpp  outside editors, documents, About, output files in `write`
//   BrimwellWait.cpp     the commands held off and the bar shown while an outside editor runs
//   BrimwellResults.cpp  the Results window, Show in deck from it and from the viewer
//   BrimwellCardList.cpp the card list as an editor: find, go to line, the station outline,
//                        recent decks, dropped decks, resizing, what is remembered
//   BrimwellCheck.cpp    the deck check: Tools > Check Deck, the card list's marks, the
//                        question before a run
//   BrimwellDesktop.cpp  the title bar, the empty window's hint, the message area

#include <QMainWindow>
#include <QStringList>
#include <optional>

#include "core/cardlist/LineSearch.h"
#include "core/catalogue/Catalogue.h"
#include "core/run/ProcessRunner.h"
#include "core/session/DeckSession.h"
#include "core/util/ConfigureOptions.h"
#include "core/util/Prompt.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/Platform.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class CardListView;
class FindBar;
class QListView;
class QMenu;
class StationOutline;
class Deck;
class DeckUndo;
class RecoveryJournal;
class QAbstractListModel;
class Configure;
class HEC1cards;
class Hec1Edit;
class InsertCards;
class Lister;
class Reformat;
class RunResults;
class RunHistory;
class RunProgress;
class ZUDA_hpg;
class DeckCheck;
class Network;
class SeriesEdit;
class EmptyHint;
class WindowPlacer;
namespace Check {
class CheckMarks;
class LiveCheck;
}  // namespace Check

class Brimwell : public QMainWindow, public MainServices {
    Q_OBJECT
  public:
    // args: the command-line arguments without the program's own name.
    Brimwell(Platform& platform, QStringList args, QWidget* parent = nullptr);
    ~Brimwell() override;

    // The Load event: caption, position; then opens a deck named on the command line. The
    // catalogue and the card rules are read once the window has been painted, or at their first
    // use if that comes sooner; with /test at once, for the viewer.
    void startUp();

    Platform& platform() { return m_platform; }
    const QStringList& arguments() const { return m_args; }
    Deck& deck() { return *m_deck; }
    DeckSession& session() { return *m_session; }
    // The card list's model: the deck's lines.
    QAbstractListModel* cards() const;

    // --- the card list as an editor ---
    QStringList recentDecks() const { return m_recent; }
    // Opens a deck of the recent list as Open does; one that is gone is said so and dropped.
    void openRecent(const QString& path);
    // A file dropped on the window: a deck opens as Open does; anything else is refused.
    void openDropped(const QString& path);
    // The next or previous match of text in the deck, from the last match or the current line;
    // it is highlighted and scrolled into sight. The current line stays.
    void findInDeck(const QString& text, LineSearch::Direction direction);
    // Makes the typed line (from 1) current, as a click on it does.
    void goToLine(const QString& text);
    // Places every control for the window's size: the list grows, the buttons and frames keep
    // their places at the right edge, the box and the label stay under the list.
    void layoutControls();

    // The shared file dialog Hec1files is one object: it proposes again the file name last
    // chosen in it (or set into it).
    QString hec1filesFileName() const { return Hec1filesFileName; }
    void setHec1filesFileName(const QString& name) { Hec1filesFileName = name; }
    // Shows the shared dialog proposing that name. The chosen name is remembered, and its folder
    // is where the next dialog starts; nothing (Cancel, or an empty name) gives nullopt.
    std::optional<QString> showHec1files(Prompt::FileDialog dialog);

    // --- the deck's name and flag (the Deck holds them), the card list ---
    QString fileName() const;
    void setFileName(const QString& path);
    bool fileChanged() const;
    void setFileChanged(bool changed);
    bool listShown() const;  // hidden until the first data file is loaded
    void showList() override;
    int ListIndex() const override;  // the current line, -1 when there is none
    // Makes line i current and raises the click handling as a user's click does, also when i
    // is already current (the list's own signals would stay silent then).
    void SetListIndex(int i) override;
    void selectLine(int i) override;
    void lineStored(int i) override;

    // --- app ---
    void ChangeButtonStatus(bool m);
    void mFileExit_Click();

    // --- document ---
    using LoadStatus = DeckSession::LoadStatus;
    // A data file replaces the card list; a name ending in ".OUT" (any case) opens in the word
    // processor instead. A missing file empties the list; a file that cannot be read is
    // reported and leaves the document as it was.
    LoadStatus LoadFile(const QString& OutFile);
    static bool isOutputName(const QString& path);
    // Writes the card list to SafeName(DataFile) with a backup of DataFile; DataFile receives
    // the name written. A failure is shown in a message box and returns false; the card list
    // and FileChanged stay as they were.
    bool FileSave(QString& DataFile);
    bool mFileSave_Click();
    bool mFileSaveAs_Click();
    void mFileOpen_Click();
    // Asks "Save file first?" when FileChanged is set. False: the user cancelled, or the save
    // that was asked for failed; the caller then does not go on.
    bool maybeSave();
    // The Open command's work once a name is chosen: LoadFile, then the label.
    void openDeck(const QString& path);
    // Ends the program at once: every window closes, nothing more is asked.
    void endProgram();

    // --- catalogue ---
    Catalogue& catalogue();
    QString GetVar(const QString& tag);
    QString GetDes(int which);

    // --- editor ---
    void DataFileList1_Click() override;
    // What a click on line index shows, the field editor opened only when openEditor is set.
    void showClickedLine(int index, bool openEditor);
    // Ends an edit open in the field editor: a changed one is stored as a click on another line
    // stores it (OK), an untouched one just closes. Commands that save, run, change lines or
    // leave the deck call this first, so that a value typed without OK is neither lost nor
    // left out.
    void storeOpenEdit();

    // --- insert ---
    void mInsert_Click();

    // --- edit ---
    DeckUndo& undoHistory();
    RecoveryJournal& journal();
    void mUndo_Click();
    void mRedo_Click();
    // The line commands act on the card list's selection (the current line when nothing is
    // selected), and only while the card list has the focus.
    void mCutLines_Click();
    void mCopyLines_Click();
    void mPasteLines_Click();
    void mDeleteLines_Click();
    void mMoveLinesUp_Click();
    void mMoveLinesDown_Click();
    // The selected lines, top first.
    QList<int> selectedLines() const;
    // Reads the deck's file again after an outside editor changed it: one undo step, and the
    // saved point, since the lines are the file's again.
    LoadStatus reloadDeck(const QString& path);

    // --- run ---
    void RunHEC1_Click();
    void LoadOutFileRTF(const QString& name);
    void ViewOutFile_Click();
    void mFileOpenOutFile_Click();

    // --- results ---
    // Any output file, chosen in the shared dialog, in the Results window.
    void mResults_Click();
    // File > Run History...: the kept runs of the deck (BrimwellRunHistory.cpp).
    void mRunHistory_Click();

    // --- outside programs ---
    void Edit_Click();
    void EditNotePad_Click();
    // While an outside editor has the deck's file (BrimwellWait.cpp): every command that
    // opens, saves, runs, inserts or edits is off, the card list's clicks too.
    bool waitingForEditor() const;
    void setWaitingForEditor(bool waiting);
    // Whether a command may change the deck now (not while an outside editor holds it): every
    // command that changes lines asks here, whether a menu, a key or a call reaches it.
    bool deckMayChange() const override;
    // The bar over the foot of the card list: a text with "Stop waiting" (which gives up the
    // wait for the editor) or "Reload" (which reads the deck again and ends the wait).
    void showWaitBar(const QString& text, bool reloadButton);
    void hideWaitBar();
    ProcessRunner::StopWaiting& editorWait() { return m_editorWait; }
    // The file the Reload button reads.
    void setReloadName(const QString& name) { m_reloadName = name; }
    void reloadAfterEditor();
    void mHelpViewPDFfile_Click();
    void mReadMe_Click();
    void mHelpAbout_Click();

    // --- deck check ---
    // The findings of the deck, following its edits.
    Check::LiveCheck& liveCheck();
    Check::CheckMarks& checkMarks() { return *m_checkMarks; }
    void mCheckDeck_Click();

    // --- the other windows, created on first use ---
    ZUDA_hpg* zudaHpg();
    Hec1Edit* hec1Edit();
    Reformat* reformat();
    InsertCards* insertCards();
    HEC1cards* hec1Cards();
    Lister* lister();
    Configure* configure();
    const ConfigureOptions& options() const { return m_options; }
    RunResults* runResults();
    DeckCheck* deckCheck();
    Network* network();  // View > Network
    SeriesEdit* seriesEdit();
    // The series editor on the series line belongs to; false when it is no series card.
    bool editSeriesAt(int line);
    void mEditSeries_Click();
    // The window if it exists, without creating it.
    Hec1Edit* hec1EditIfLoaded() const { return m_hec1Edit; }
    Reformat* reformatIfLoaded() const { return m_reformat; }
    Lister* listerIfLoaded() const { return m_lister; }
    RunResults* runResultsIfLoaded() const { return m_runResults; }
    RunHistory* runHistoryIfLoaded() const { return m_runHistory; }
    // The window shown while HEC-1 runs; made on the first run.
    RunProgress* runProgressIfLoaded() const { return m_runProgress; }
    Network* networkIfLoaded() const { return m_network; }
    // A window closed with its close box is discarded; the next use builds it anew.
    void forgetReformat();
    void forgetHec1Cards();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    // View > Text Encoding (BrimwellEncoding.cpp).
    void buildEncodingMenu(QMenu* view);
    void showCodec();
    void chooseCodec(const QString& name);
    // The deck's codec: the one remembered for the deck at path, else Latin-1.
    void useRememberedCodec(const QString& path);
    void buildCardListParts();
    void rememberDeck(const QString& path);
    void rebuildRecentMenu();
    void restoreSettings();
    void restoreWindowPlace();
    void saveSettings() const;
    void focusEditor();
    void buildMenus();
    void buildEditMenu();
    void updateUndoActions();
    // Selects the rows and makes the first current without raising the click handling.
    void showLines(const QList<int>& rows);
    bool linesHaveFocus() const;
    // Reads the catalogue and the card rules, the first time only.
    void loadCatalogue();
    bool loadOutputInWordProcessor(const QString& OutFile);  // the .OUT branch of LoadFile
    // The .OUT branch of LoadFile gives up at this many failed steps in one call.
    static constexpr int kMaxLoadFailures = 2000;
    // Save and Run's work. Busy: a run is in progress and nothing was done; Stopped: it ended
    // before HEC-1 ran (silently or with a message); Ran: HEC-1 ran and its output was dealt with.
    enum class RunOutcome { Busy, Stopped, Ran };
    RunOutcome runHec1();
    void reportRunProblem(const QString& text);
    // Show in deck: the station's KK line, or the card with that listing number, made current
    // as a click on it would; a deck without it is said so.
    void showStationInDeck(const QString& station);
    void showListingCardInDeck(int listingNumber);
    void showDeckLine(qsizetype line, const QString& missing);
    // The output's lines from line on, in the viewer.
    void showOutputLines(const QString& outputFile, qsizetype line);
    // Exit and the close box while HEC-1 runs: asks whether to stop it, then whether to save;
    // false when either answer keeps the program. Stops the run when the program is to end.
    bool mayEnd();
    // The deck check's part of the window: findings, marks, the Tools menu.
    void buildCheck();
    void buildSeries();
    void loadCardRules();  // after the catalogue, from the same folder
    // With errors in the deck, asks whether to run anyway; No shows the DeckCheck window.
    bool runDespiteErrors();

    // The controls, each also found by its object name (the member's name).
    // --- the document and the options other windows read ---
    CardListView* DataFileList1 = nullptr;
    QLabel* DataFileName = nullptr;
    QCheckBox* FileChanged = nullptr;
    QGroupBox* Format = nullptr;
    QRadioButton* Fixed = nullptr;
    QRadioButton* Free = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* ClickOption1 = nullptr;  // "Field Editor"
    QRadioButton* ClickOption2 = nullptr;  // "Reformat Editor"
    QPushButton* InsertText = nullptr;
    QPushButton* ExitButton = nullptr;
    QPushButton* ViewOutFile = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* EditNotePad = nullptr;
    QPushButton* RunHEC1 = nullptr;

    QAction* mFileOpen = nullptr;
    QAction* mFileOpenOutFile = nullptr;
    QAction* mResults = nullptr;
    QAction* mRunHistory = nullptr;
    QAction* mFileSave = nullptr;
    QAction* mFileSaveAs = nullptr;
    QAction* mRunHEc1 = nullptr;
    QAction* mFileExit = nullptr;
    QMenu* mEdit = nullptr;
    QAction* mUndo = nullptr;
    QAction* mRedo = nullptr;
    QAction* mCutLines = nullptr;
    QAction* mCopyLines = nullptr;
    QAction* mPasteLines = nullptr;
    QAction* mDeleteLines = nullptr;
    QAction* mMoveLinesUp = nullptr;
    QAction* mMoveLinesDown = nullptr;
    QAction* mInsert = nullptr;
    QAction* mConfigure = nullptr;
    QAction* mHelpViewPDFfile = nullptr;
    QAction* mReadMe = nullptr;
    QAction* mHelpAbout = nullptr;
    QMenu* mTools = nullptr;
    QAction* mCheckDeck = nullptr;   // "Check Deck", F7
    QAction* mEditSeries = nullptr;  // "Edit Series...", also in the card list's context menu

    // --- the card list as an editor ---
    FindBar* Find = nullptr;           // under the card list while shown; also "Go to line"
    QListView* Stations = nullptr;     // the station outline, at the left while shown
    QAction* mFind = nullptr;          // "&Find..." (Ctrl+F stays Open)
    QAction* mFindNext = nullptr;      // F3
    QAction* mFindPrevious = nullptr;  // Shift+F3
    QAction* mGoToLine = nullptr;      // Ctrl+G
    QAction* mViewStations = nullptr;
    QMenu* mViewTextEncoding = nullptr;  // one checkable entry per code page offered
    QMenu* mFileRecent = nullptr;        // the last decks opened, newest first
    // The wait bar, built on first use.
    QFrame* WaitBar = nullptr;
    QLabel* WaitText = nullptr;
    QPushButton* StopWaiting = nullptr;
    QPushButton* ReloadDeck = nullptr;
    QString Hec1filesFileName;  // the name the shared file dialog proposes next

    Platform& m_platform;
    QStringList m_args;
    DeckSession* m_session = nullptr;
    Deck* m_deck = nullptr;  // the session's
    Catalogue m_catalogue;
    bool m_catalogueRead = false;
    bool m_readAfterPaint = false;  // started up: the first paint has the catalogue read
    bool m_saveAfterPaint = false;  // and the settings saved (the start's deck is recent)
    bool m_starting = false;        // in startUp()
    bool m_ending = false;
    ProcessRunner::StopWaiting m_editorWait;
    QString m_reloadName;
    QString m_dialogFolder;  // where the shared dialog starts: the last file's or run's folder
    void buildWaitBar();

    ZUDA_hpg* m_zudaHpg = nullptr;
    Hec1Edit* m_hec1Edit = nullptr;
    Reformat* m_reformat = nullptr;
    InsertCards* m_insertCards = nullptr;
    HEC1cards* m_hec1Cards = nullptr;
    Lister* m_lister = nullptr;
    Configure* m_configure = nullptr;
    RunResults* m_runResults = nullptr;
    RunHistory* m_runHistory = nullptr;
    RunProgress* m_runProgress = nullptr;

    StationOutline* m_outline = nullptr;
    QList<QPair<QWidget*, QRect>> m_placed;  // each control's place at the designed size
    QStringList m_recent;
    LineSearch::Match m_match;  // the find bar's last match
    Check::CheckMarks* m_checkMarks = nullptr;
    DeckCheck* m_deckCheck = nullptr;
    // The stream network (BrimwellNetwork.cpp): the View menu's entry, and the window's link to
    // the Results window once both exist.
    void buildNetwork();
    void linkNetworkAndResults();
    Network* m_network = nullptr;
    SeriesEdit* m_seriesEdit = nullptr;

    // At home on a desktop (BrimwellDesktop.cpp): the title, the hint of the empty window,
    // the message area.
    void buildDesktopParts();
    void updateTitle();
    void placeDesktopParts();
    // A start without a deck named opens the last deck, when Configure says so.
    void openLastDeckAtStart();
    // The first start puts the whole window on the pointer's screen; later ones where it was.
    void placeAtStart();
    EmptyHint* m_hint = nullptr;
    WindowPlacer* m_placer = nullptr;
    ConfigureOptions m_options;  // Configure's, from the settings file
};
