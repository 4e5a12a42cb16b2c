#include "app/Brimwell.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <utility>

#include "app/Configure.h"
#include "core/document/Deck.h"
#include "core/session/DeckSession.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/Prompt.h"
#include "core/util/Version.h"
#include "ui/cardlist/CardListView.h"
#include "ui/catalogue/ZUDA_hpg.h"
#include "ui/check/DeckCheck.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/insert/HEC1cards.h"
#include "ui/insert/InsertCards.h"
#include "ui/kit/Twips.h"
#include "ui/kit/UiKit.h"
#include "ui/kit/WindowPlacer.h"
#include "ui/reformat/Reformat.h"
#include "ui/run/Lister.h"

using UiKit::Make;
using UiKit::WrappedPushButton;
using UiKit::WrappedRadioButton;

namespace {

const QColor kLightBlue(192, 192, 255);

}  // namespace

Brimwell::Brimwell(Platform& platform, QStringList args, QWidget* parent)
    : QMainWindow(parent), m_platform(platform), m_args(std::move(args)) {
    setObjectName(QStringLiteral("Brimwell"));
    setWindowTitle(QStringLiteral("Brimwell"));
    // Before any other window is made: each is placed from its first showing.
    m_placer = new WindowPlacer(this, m_platform.settingsFile);
    // The session comes before the controls because buildControls connects its widgets to m_deck,
    // which points into the session.
    m_session = new DeckSession(*m_platform.prompt, this, this);
    m_deck = &m_session->deck();
    // The session asks for file names through this callback, which brings it to the same shared
    // dialog, with its remembered name, as the window uses.
    m_session->setChooseFile([this](const Prompt::FileDialog& d) { return showHec1files(d); });
    connect(m_session, &DeckSession::linesToShow, this, &Brimwell::showList);
    buildControls();
    buildMenus();
    buildCardListParts();
    buildCheck();
    buildNetwork();
    buildSeries();
    buildDesktopParts();
}

Brimwell::~Brimwell() {
    // The deck check's window reads the findings, and the field editor's boxes the deck's code
    // page as they lose the focus on closing: both were made after what they read and so would
    // go after it with the other children.
    delete m_deckCheck;
    delete m_hec1Edit;
    if (m_saveAfterPaint) saveSettings();  // never painted: the start's deck is still recent
}

QAbstractListModel* Brimwell::cards() const {
    return m_deck->model();
}

void Brimwell::buildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("BrimwellClient"));
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, kLightBlue);
    central->setPalette(pal);
    central->setAutoFillBackground(true);
    central->installEventFilter(this);
    central->setFont(UiKit::Arial(8));
    setCentralWidget(central);

    Frame1 = Make<QGroupBox>(central, "Frame1", QStringLiteral("Mouse Click"));
    PlaceTwips(Frame1, 9600, 4200, 1100, 1212);
    ClickOption1 = Make<WrappedRadioButton>(Frame1, "ClickOption1", QStringLiteral("Field Editor"));
    PlaceTwips(ClickOption1, 50, 240, 972, 372);
    ClickOption1->setChecked(true);
    ClickOption2 =
        Make<WrappedRadioButton>(Frame1, "ClickOption2", QStringLiteral("Reformat Editor"));
    PlaceTwips(ClickOption2, 50, 720, 972, 372);

    InsertText = Make<WrappedPushButton>(central, "InsertText", QStringLiteral("InsertText"));
    PlaceTwips(InsertText, 9600, 5520, 1100, 492);
    ExitButton = Make<QPushButton>(central, "ExitButton", QStringLiteral("Exit"));
    PlaceTwips(ExitButton, 9960, 6240, 732, 372);

    FileChanged = Make<QCheckBox>(central, "FileChanged", QStringLiteral("File Changed"));
    PlaceTwips(FileChanged, 0, 6720, 1692, 252);
    // The box shows the deck's flag, and the user may still tick or clear it.
    connect(m_deck, &Deck::changedFlagChanged, FileChanged, &QCheckBox::setChecked);
    connect(FileChanged, &QCheckBox::toggled, m_deck, &Deck::setChanged);

    Format = Make<QGroupBox>(central, "Format", QStringLiteral("Format"));
    PlaceTwips(Format, 9600, 3240, 1100, 852);
    Fixed = Make<QRadioButton>(Format, "Fixed", QStringLiteral("Fixed"));
    PlaceTwips(Fixed, 120, 240, 732, 252);
    Fixed->setChecked(true);
    Free = Make<QRadioButton>(Format, "Free", QStringLiteral("Free"));
    PlaceTwips(Free, 120, 480, 732, 252);

    DataFileList1 = Make<CardListView>(central, "DataFileList1");
    DataFileList1->hide();  // until a deck is loaded; it measures its font when shown
    PlaceTwips(DataFileList1, 0, 120, 9495, 6576);
    DataFileList1->setFont(UiKit::Courier(9));
    DataFileList1->setDeck(m_deck);
    connect(DataFileList1, &CardListView::lineClicked, this, &Brimwell::DataFileList1_Click);

    ViewOutFile =
        Make<WrappedPushButton>(central, "ViewOutFile", QStringLiteral("View Output file"));
    PlaceTwips(ViewOutFile, 9600, 840, 1095, 615);
    Edit = Make<WrappedPushButton>(central, "Edit", QStringLiteral("Edit w/DOS Edit.com"));
    PlaceTwips(Edit, 9600, 2280, 1100, 612);
    EditNotePad =
        Make<WrappedPushButton>(central, "EditNotePad", QStringLiteral("Edit w/ Notepad"));
    PlaceTwips(EditNotePad, 9600, 1560, 1100, 612);
    RunHEC1 = Make<WrappedPushButton>(central, "RunHEC1", QStringLiteral("Save and Run HEC1"));
    PlaceTwips(RunHEC1, 9600, 120, 1100, 612);
    QFont bold = RunHEC1->font();
    bold.setBold(true);
    RunHEC1->setFont(bold);

    DataFileName = Make<QLabel>(central, "DataFileName", QStringLiteral("DataFileName"));
    DataFileName->setTextFormat(Qt::PlainText);
    PlaceTwips(DataFileName, 0, 7080, 10575, 255);
    connect(m_deck, &Deck::fileNameChanged, DataFileName, &QLabel::setText);

    connect(InsertText, &QPushButton::clicked, this, [this] {
        reformat()->show();
        reformat()->raise();
    });
    connect(ExitButton, &QPushButton::clicked, this, &Brimwell::mFileExit_Click);
    connect(ViewOutFile, &QPushButton::clicked, this, &Brimwell::ViewOutFile_Click);
    connect(Edit, &QPushButton::clicked, this, &Brimwell::Edit_Click);
    connect(EditNotePad, &QPushButton::clicked, this, &Brimwell::EditNotePad_Click);
    connect(RunHEC1, &QPushButton::clicked, this, &Brimwell::RunHEC1_Click);

    central->setMinimumSize(Twips(10752), Twips(7368));
    resize(Twips(10752), Twips(7368) + menuBar()->sizeHint().height());
}

void Brimwell::buildMenus() {
    // Makes one menu entry and connects it. A null menu puts the entry straight into the menu bar,
    // as for Insert and Configure, and an empty key leaves it without a shortcut. The object name
    // is what the entry can be found by.
    auto action = [this](QMenu* menu, const char* name, const QString& caption,
                         const QKeySequence& key, std::function<void()> run) {
        QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        // The signal's checked flag is dropped here, so the handlers need no parameter for it.
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return a;
    };
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    mFileOpen = action(file, "mFileOpen", QStringLiteral("&Open .DAT file"), ctrl(Qt::Key_F),
                       [this] { mFileOpen_Click(); });
    mFileOpenOutFile = action(file, "mFileOpenOutFile", QStringLiteral("Open .OU&T file"),
                              ctrl(Qt::Key_O), [this] { mFileOpenOutFile_Click(); });
    mResults = action(file, "mResults", QStringLiteral("&Results..."), QKeySequence(Qt::Key_F8),
                      [this] { mResults_Click(); });
    mRunHistory = action(file, "mRunHistory", QStringLiteral("Run &History..."), {},
                         [this] { mRunHistory_Click(); });
    mFileSave = action(file, "mFileSave", QStringLiteral("&Save"), ctrl(Qt::Key_S),
                       [this] { mFileSave_Click(); });
    mFileSaveAs = action(file, "mFileSaveAs", QStringLiteral("Save&As"), ctrl(Qt::Key_A),
                         [this] { mFileSaveAs_Click(); });
    mRunHEc1 =
        action(file, "mRunHEc1", QStringLiteral("&Run HEC-1"), {}, [this] { RunHEC1_Click(); });
    mFileExit = action(file, "mFileExit", QStringLiteral("E&xit"), ctrl(Qt::Key_X),
                       [this] { mFileExit_Click(); });
    buildEditMenu();  // between File and Insert
    mInsert = action(nullptr, "mInsert", QStringLiteral("Insert"), {}, [this] { mInsert_Click(); });
    mConfigure = action(nullptr, "mConfigure", QStringLiteral("Configure"), {}, [this] {
        configure()->show();
        configure()->raise();
    });
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mHelp"));
    mHelpViewPDFfile = action(help, "mHelpViewPDFfile", QStringLiteral("HEC1user.PDF"), {},
                              [this] { mHelpViewPDFfile_Click(); });
    mReadMe =
        action(help, "mReadMe", QStringLiteral("&ReadMe file"), {}, [this] { mReadMe_Click(); });
    mHelpAbout =
        action(help, "mHelpAbout", QStringLiteral("About"), {}, [this] { mHelpAbout_Click(); });
}

void Brimwell::startUp() {
    m_starting = true;
    DataFileName->clear();
    updateTitle();  // the caption and the version, with the deck's name once there is one
    // The viewer stays up only for an exact "/test" argument, and is made only then: it is
    // never shown and hidden again, which would flash it on screen at every start.
    if (m_args.contains(QStringLiteral("/test")))
        zudaHpg()->show();
    else
        m_readAfterPaint = true;
    move(0, 0);
    restoreWindowPlace();  // the size and place of the last session, when there was one
    placeAtStart();
    // Beyond the Load event: a deck named on the command line opens as the Open command would.
    for (const QString& a : m_args) {
        // Switches such as /test; a path has a second separator.
        if (a.startsWith(u'/') && a.indexOf(u'/', 1) < 0 && !QFileInfo::exists(a)) continue;
        if (!QFileInfo::exists(a)) {
            m_platform.prompt->message(this, tr("The file %1 was not found.").arg(a),
                                       QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                       Prompt::Icon::Warning);
            break;
        }
        openDeck(QFileInfo(a).absoluteFilePath());
        break;
    }
    openLastDeckAtStart();
    m_starting = false;
}

// --- document state ---

QString Brimwell::fileName() const {
    return m_deck->fileName();
}
void Brimwell::setFileName(const QString& path) {
    m_deck->setFileName(path);
}
bool Brimwell::fileChanged() const {
    return m_deck->isChanged();
}
void Brimwell::setFileChanged(bool changed) {
    m_deck->setChanged(changed);
}
bool Brimwell::listShown() const {
    // Tests the list's own hidden flag rather than isVisible, which would also be false while the
    // main window itself is not on screen.
    return !DataFileList1->isHidden();
}
// The desktop parts are placed after the list is shown, when listShown already answers true.
void Brimwell::showList() {
    DataFileList1->show();
    placeDesktopParts();
}

// A current index that is not valid, as in an empty list, gives -1; SetListIndex takes the same
// value to mean no line.
int Brimwell::ListIndex() const {
    const QModelIndex cur = DataFileList1->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

void Brimwell::SetListIndex(int i) {
    const QModelIndex idx = cards()->index(i);
    QItemSelectionModel* sel = DataFileList1->selectionModel();
    // Any row outside the model lands here, -1 included: the current line is cleared and no click
    // is raised.
    if (!idx.isValid()) {
        sel->clearCurrentIndex();
        return;
    }
    // A line made current from code raises nothing by itself; this is a click on it.
    sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    // The click handler takes no line number, so the current line has to be set before this signal
    // goes out.
    emit DataFileList1->lineClicked();
    DataFileList1->scrollTo(idx);
}

// --- app ---

void Brimwell::ChangeButtonStatus(bool m) {
    // Switches the three buttons that edit or run the deck. ViewOutFile and the menu entries are
    // left as they are.
    EditNotePad->setEnabled(m);
    Edit->setEnabled(m);
    RunHEC1->setEnabled(m);
}

bool Brimwell::maybeSave() {
    // Must come before the flag is read: a value still being typed in the field editor can be the
    // deck's first change, and the question would be skipped without it.
    storeOpenEdit();
    if (!fileChanged()) return true;
    switch (m_platform.prompt->message(this, QStringLiteral("Save file first?"),
                                       QStringLiteral("File was changed"),
                                       Prompt::Buttons::YesNoCancel)) {
        case Prompt::Answer::Yes:
            // The save's own result is passed on, so a save that fails or is cancelled also stops
            // the command that asked.
            return mFileSave_Click();
        case Prompt::Answer::No:
            m_session->journal().discard();  // thrown away on purpose: nothing is left to restore
            return true;
        default:
            // Any answer but Yes and No counts as Cancel, so the caller does not go on.
            return false;
    }
}

void Brimwell::mFileExit_Click() {
    if (!mayEnd()) return;
    endProgram();
}

void Brimwell::endProgram() {
    // Set before anything else: a close event that arrives from here on is accepted without a
    // question and does not call endProgram again.
    m_ending = true;
    // Only the user throws changes away (No to "Save file first?"): an end by a signal, a
    // logout or a shutdown keeps the journal of a changed deck for the next start to offer.
    storeOpenEdit();
    // Decides the journal's fate from the flag as it stands after the open edit was stored, so an
    // edit typed last is counted as well.
    if (fileChanged())
        m_session->journal().leave();
    else
        m_session->journal().stop();
    saveSettings();
    // Top-level widgets include windows that this class holds no pointer to, such as open dialogs.
    // The main window is left out and hidden last.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this) w->hide();
    hide();
    // The hook may be empty; then the windows are hidden and the call simply returns.
    if (m_platform.endProgram) m_platform.endProgram();
}

// Runs in two situations. From the close box m_ending is false, so it asks, closes the helper
// windows and calls endProgram. When endProgram is already under way it accepts the event and
// tidies up, with nothing asked.
void Brimwell::closeEvent(QCloseEvent* event) {
    // Closing the window must not throw away unsaved edits: it asks as Exit does.
    if (!m_ending && !mayEnd()) {
        // Without this the window would close although the user chose to stay.
        event->ignore();
        return;
    }
    event->accept();
    // Unload the other windows in order, then end.
    if (m_zudaHpg) m_zudaHpg->close();
    // close() sends the window a close event that its own code can act on, while hide() merely
    // takes it off the screen.
    if (m_hec1Cards) m_hec1Cards->close();
    if (m_hec1Edit) m_hec1Edit->hide();
    if (m_insertCards) m_insertCards->hide();
    if (!m_ending) endProgram();
}

bool Brimwell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Paint && m_readAfterPaint) {
        // Once the first picture of the window is on its way to the screen.
        m_readAfterPaint = false;
        QTimer::singleShot(0, this, [this] {
            loadCatalogue();
            if (std::exchange(m_saveAfterPaint, false)) saveSettings();
        });
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize) layoutControls();
    if (watched == centralWidget() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click that a label, a frame or the blank part of a check box passed on to us is
        // not on the bare background.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (centralWidget()->childAt(at)) return QMainWindow::eventFilter(watched, event);
        if (fileName().isEmpty()) mFileOpen_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- the other windows ---

namespace {

// show() alone does nothing for a window that is already open behind others; raise() brings it to
// the front.
void ShowAndRaise(QWidget* w) {
    w->show();
    w->raise();
}

}  // namespace

ZUDA_hpg* Brimwell::zudaHpg() {
    if (!m_zudaHpg) {
        // Asking for the catalogue here may be its first use, in which case it is read now, before
        // the viewer is built.
        m_zudaHpg = m_placer->manage(new ZUDA_hpg(catalogue(), this));
        m_zudaHpg->catalogueReset();
    }
    return m_zudaHpg;
}

// The pattern of the window getters: build once, hand the window to the placer, connect its
// signals, then return the same object on later calls. The connections belong inside the test,
// since connecting on each call would make one signal run its slot several times.
Hec1Edit* Brimwell::hec1Edit() {
    if (!m_hec1Edit) {
        m_hec1Edit = m_placer->manage(new Hec1Edit(*m_deck, *this, *m_platform.prompt, this));
        connect(m_hec1Edit, &Hec1Edit::seriesRequested, this, &Brimwell::editSeriesAt);
    }
    return m_hec1Edit;
}

Reformat* Brimwell::reformat() {
    if (!m_reformat) {
        m_reformat = m_placer->manage(new Reformat(*m_deck, *this, *m_platform.prompt, this));
        connect(m_reformat, &Reformat::discarded, this, &Brimwell::forgetReformat);
    }
    return m_reformat;
}

InsertCards* Brimwell::insertCards() {
    if (!m_insertCards) {
        m_insertCards = m_placer->manage(new InsertCards(*m_deck, *this, this));
        // This window and HEC1cards lead to each other. The getters are called inside the lambdas,
        // when a signal arrives, so building one does not build the other and the two cannot
        // recurse.
        connect(m_insertCards, &InsertCards::otherChosen, this,
                [this] { ShowAndRaise(hec1Cards()); });
    }
    return m_insertCards;
}

HEC1cards* Brimwell::hec1Cards() {
    if (!m_hec1Cards) {
        m_hec1Cards = m_placer->manage(new HEC1cards(catalogue(), this));
        // InsertTheCards gets the card's id in parentheses: a chosen KK is passed as "(KK)".
        connect(m_hec1Cards, &HEC1cards::cardChosen, this,
                [this](const QString& id) { insertCards()->InsertTheCards(u'(' + id + u')'); });
        connect(m_hec1Cards, &HEC1cards::backToGroups, this,
                [this] { ShowAndRaise(insertCards()); });
        connect(m_hec1Cards, &HEC1cards::discarded, this, &Brimwell::forgetHec1Cards);
    }
    return m_hec1Cards;
}

Lister* Brimwell::lister() {
    if (!m_lister) {
        m_lister = m_placer->manage(new Lister(m_platform, this));
        connect(m_lister, &Lister::showCardInDeck, this, &Brimwell::showListingCardInDeck);
    }
    return m_lister;
}

Configure* Brimwell::configure() {
    if (!m_configure)
        m_configure = m_placer->manage(
            new Configure(m_options, m_platform.settingsFile, *m_platform.prompt, this));
    return m_configure;
}

// Called from the window's own discarded signal, while its code may still be running, so the
// object is deleted later by the event loop and not on the spot. The pointer is cleared at once,
// so the next reformat() builds a new window instead of returning the one about to go.
void Brimwell::forgetReformat() {
    if (m_reformat) m_reformat->deleteLater();
    m_reformat = nullptr;
}

// Deferred for the same reason as in forgetReformat. A second call finds a null pointer and does
// nothing.
void Brimwell::forgetHec1Cards() {
    if (m_hec1Cards) m_hec1Cards->deleteLater();
    m_hec1Cards = nullptr;
}
