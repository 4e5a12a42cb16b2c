// The card list as an editor: the find bar and Go to line, the station outline, recent decks,
// decks dropped on the window, the layout for any window size and what is remembered between
// sessions.

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>

#include "app/Brimwell.h"
#include "core/cardlist/RecentDecks.h"
#include "core/cardlist/StationOutline.h"
#include "core/document/Deck.h"
#include "core/session/DeckSession.h"
#include "core/util/FileKind.h"
#include "ui/cardlist/CardListView.h"
#include "ui/cardlist/FindBar.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/kit/FileDrops.h"
#include "ui/kit/Twips.h"
#include "ui/reformat/Reformat.h"

namespace {

// The panel keeps this width at any window size; extra width goes to the list.
constexpr int kOutlineWidth = 150;  // pixels

// The remembered state's keys.
const QString kRecent = QStringLiteral("recentDecks");
// placeAtStart() looks for this key by its literal text to tell a first start from a later one, so
// renaming it here means renaming it there too.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kFree = QStringLiteral("options/freeFormat");
const QString kReformatClick = QStringLiteral("options/clickOpensReformat");
const QString kOutline = QStringLiteral("window/stations");

}  // namespace

// The order matters: the designed places are recorded, the bar and the panel are made, the actions
// are connected, and only then are the settings read back, because restoring them works through
// those widgets and actions.
void Brimwell::buildCardListParts() {
    QWidget* central = centralWidget();
    // Taken before the find bar and the station panel exist, so m_placed holds neither of them;
    // layoutControls() places those two by rules of their own.
    for (QWidget* w : central->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_placed.append({w, w->geometry()});

    Find = new FindBar(central);
    Find->setObjectName(QStringLiteral("Find"));  // the viewer's bar keeps "FindBar"
    connect(Find, &FindBar::findRequested, this, &Brimwell::findInDeck);
    connect(Find, &FindBar::goToLineRequested, this, &Brimwell::goToLine);
    connect(Find, &FindBar::highlightChanged, this,
            [this](const QString& text, Qt::CaseSensitivity cs) {
                // Once the text or the case choice changes, the former match is no place to go on
                // from, so it is dropped here and in the list before the new highlight is set.
                m_match = {};
                DataFileList1->setCurrentMatch(m_match);
                DataFileList1->setHighlight(text, cs);
            });
    connect(Find, &FindBar::closed, this, [this] {
        // Gives the closed bar's strip back to the list, which would otherwise keep its shortened
        // height.
        layoutControls();
        DataFileList1->setFocus();
    });

    m_outline = new StationOutline(*m_deck, this);
    Stations = new QListView(central);
    Stations->setObjectName(QStringLiteral("Stations"));
    Stations->setModel(m_outline);
    Stations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stations->setFont(font());
    Stations->hide();
    m_outline->setFollowing(false);  // read when the panel is first shown
    connect(Stations, &QListView::clicked, this, [this](const QModelIndex& i) {
        // Rows of the outline are not rows of the deck. LineRole carries the deck line, and it
        // goes to SetListIndex() unchanged.
        const int line = i.data(StationOutline::LineRole).toInt();
        SetListIndex(line);
    });

    // The keyboard moves through the list and the editor follows; Enter or F2 goes into it.
    connect(DataFileList1, &CardListView::editRequested, this, &Brimwell::focusEditor);

    // Edit: the undo commands may share this menu; whoever comes first makes it.
    QMenu* edit = menuBar()->findChild<QMenu*>(QStringLiteral("mEdit"));
    if (!edit) {
        edit = new QMenu(QStringLiteral("&Edit"), menuBar());
        edit->setObjectName(QStringLiteral("mEdit"));
        menuBar()->insertMenu(mInsert, edit);
    } else {
        edit->addSeparator();
    }
    const auto add = [this](QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& key) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    mFind = add(edit, "mFind", QStringLiteral("&Find..."), {});
    mFindNext = add(edit, "mFindNext", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));
    mFindPrevious = add(edit, "mFindPrevious", QStringLiteral("Find &Previous"),
                        QKeySequence(Qt::SHIFT | Qt::Key_F3));
    mGoToLine = add(edit, "mGoToLine", QStringLiteral("&Go to line..."),
                    QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(mFind, &QAction::triggered, this, [this] {
        Find->openFind();
        // Has to follow openFind(): the layout makes room only for a bar that is no longer hidden.
        layoutControls();
    });
    // F3 and Shift+F3 repeat a search only when the bar is open in Find mode and holds a text. In
    // any other state, Go to line included, they open the bar for typing and search nothing.
    const auto again = [this](LineSearch::Direction d) {
        if (Find->isHidden() || Find->mode() != FindBar::Mode::Find ||
            Find->FindText->text().isEmpty()) {
            Find->openFind();
            layoutControls();
            return;
        }
        findInDeck(Find->FindText->text(), d);
    };
    // The slots hold their own copy of this local lambda, which is gone by the time the menu is
    // used.
    connect(mFindNext, &QAction::triggered, this,
            [again] { again(LineSearch::Direction::Forward); });
    connect(mFindPrevious, &QAction::triggered, this,
            [again] { again(LineSearch::Direction::Backward); });
    connect(mGoToLine, &QAction::triggered, this, [this] {
        Find->openGoToLine();
        layoutControls();
    });

    QMenu* view = new QMenu(QStringLiteral("&View"), menuBar());
    view->setObjectName(QStringLiteral("mView"));
    menuBar()->insertMenu(mInsert, view);
    mViewStations = add(view, "mViewStations", QStringLiteral("&Stations"), {});
    mViewStations->setCheckable(true);
    // Also runs when restoreSettings() checks the action. The layout comes last because it asks
    // whether the panel is hidden.
    connect(mViewStations, &QAction::toggled, this, [this](bool on) {
        m_outline->setFollowing(on);
        Stations->setVisible(on);
        layoutControls();
    });
    buildEncodingMenu(view);

    QMenu* file = menuBar()->findChild<QMenu*>(QStringLiteral("mFile"));
    mFileRecent = new QMenu(QStringLiteral("Recent &Decks"), file);
    mFileRecent->setObjectName(QStringLiteral("mFileRecent"));
    // Both insertions go directly before Exit, so the second lands between the first and Exit:
    // Recent Decks, separator, Exit.
    file->insertMenu(mFileExit, mFileRecent);
    file->insertSeparator(mFileExit);

    // A file dragged onto any of the windows, a text box of the field editor included.
    new FileDrops(this, [this](const QString& path) { openDropped(path); });
    restoreSettings();
    // restoreSettings() only fills m_recent; the menu shows the decks from this call on.
    rebuildRecentMenu();
}

// Each place is worked out from the recorded design, not from where a control is now, so repeated
// calls never add up. With the central widget 40 pixels wider and 30 taller than designed, the
// button column moves 40 right, the DataFileName box moves 30 down and grows 40 wider, and the
// other controls move 30 down.
void Brimwell::layoutControls() {
    // Until buildCardListParts() has recorded the controls, Find and Stations may not exist
    // either, and both are used below.
    if (m_placed.isEmpty()) return;
    const QSize designed(Twips(10752), Twips(7368));
    // Never negative: in a window smaller than the design the controls keep their designed places
    // instead of sliding over each other.
    const int dx = std::max(0, centralWidget()->width() - designed.width());
    const int dy = std::max(0, centralWidget()->height() - designed.height());
    const int listRight = Twips(9495);  // the list's designed right edge
    for (const auto& [w, r] : m_placed) {
        // The list takes what the panel and the bar leave over, so it is placed last.
        if (w == DataFileList1) continue;
        if (r.left() >= listRight) {
            w->move(r.left() + dx, r.top());  // the button column keeps to the right edge
        } else if (w == DataFileName) {
            w->setGeometry(r.left(), r.top() + dy, r.width() + dx, r.height());
        } else {
            w->move(r.left(), r.top() + dy);  // under the list
        }
    }
    QRect list = QRect(Twips(0), Twips(120), Twips(9495), Twips(6576)).adjusted(0, 0, dx, dy);
    // isHidden() rather than isVisible(): a panel switched on while the main window itself is not
    // yet shown counts as present.
    if (!Stations->isHidden()) {
        Stations->setGeometry(list.left(), list.top(), kOutlineWidth, list.height());
        // setLeft() moves the left edge alone, so the list gets narrower by the panel's 150 pixels
        // and a gap of 2.
        list.setLeft(list.left() + kOutlineWidth + 2);
    }
    // The find bar takes its room from the list, and only while it is shown.
    if (!Find->isHidden()) {
        const int barH = Find->sizeHint().height();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 below. A list
        // covering rows 8 to 407 with a bar 30 high ends at 377, and the bar covers 378 to 407.
        list.setBottom(list.bottom() - barH);
        Find->setGeometry(list.left(), list.bottom() + 1, list.width(), barH);
        Find->raise();
    }
    DataFileList1->setGeometry(list);
    // The hint of the empty window copies the list's geometry, so this has to come after the list
    // is placed.
    placeDesktopParts();
}

// Goes on from the last match, or from the current line when there is none. The outcome is shown
// in the bar, and a match is then highlighted and scrolled into view.
void Brimwell::findInDeck(const QString& text, LineSearch::Direction direction) {
    LineSearch::Match from = m_match;
    // Lines may have been removed since the last match, which can leave it beyond the end of the
    // deck.
    if (from.line < 0 || from.line >= m_deck->count()) {
        // From the current line: forward its own matches count, backward those before it.
        from = {ListIndex(), direction == LineSearch::Direction::Forward ? -1 : 0, 0};
        // Without a current line the search starts from a default Match, not from one with a row
        // of -1 and a column set for a real line.
        if (from.line < 0) from = {};
    }
    const auto found = LineSearch::Find(*m_deck, text, from, direction, Find->caseSensitivity());
    Find->showResult(bool(found), found && found->wrapped, direction);
    // m_match stays as it was, so a failed search does not lose the place.
    if (!found) return;
    m_match = found->match;
    DataFileList1->setHighlight(text, Find->caseSensitivity());
    DataFileList1->setCurrentMatch(m_match);
    DataFileList1->scrollTo(cards()->index(int(m_match.line)));
    // Sideways too, when the match lies beyond the visible columns.
    QScrollBar* h = DataFileList1->horizontalScrollBar();
    // Adding the scroll value turns the position in the viewport into one in the whole line, which
    // can be compared with the scroll range.
    const qreal left = DataFileList1->columnX(int(m_match.column) + 1) + h->value();
    const qreal right = left + m_match.length * DataFileList1->columnWidth();
    const int width = DataFileList1->viewport()->width();
    // A match under the gutter counts as out of view. The new scroll value puts its start a third
    // of the way across: with left at 900 and a width of 600 the bar goes to 700, and the match
    // begins at 200.
    if (left - DataFileList1->gutterWidth() < h->value() || right > h->value() + width)
        h->setValue(int(std::max<qreal>(0, left - width / 3)));
}

void Brimwell::goToLine(const QString& text) {
    const auto n = LineSearch::LineNumber(text, m_deck->count());
    if (!n) {
        bool number = false;
        // Only tells a number out of range from text that is no number. One too long for 64 bits
        // fails the conversion too and gets the general note.
        text.trimmed().toLongLong(&number);
        if (m_deck->isEmpty())
            Find->showNote(tr("The deck has no lines."));
        else if (number)
            Find->showNote(tr("There is no line %1: lines run from 1 to %2.")
                               .arg(text.trimmed())
                               .arg(m_deck->count()));
        else
            Find->showNote(tr("Lines run from 1 to %1.").arg(m_deck->count()));
        return;
    }
    Find->hide();
    layoutControls();
    // The list keeps the keys: the field editor that follows the line does not take them.
    activateWindow();
    DataFileList1->setFocus();
    SetListIndex(int(*n) - 1);
}

void Brimwell::focusEditor() {
    Hec1Edit* dlg = hec1EditIfLoaded();
    // A click is replayed only if the editor is not already showing this line. When that click's
    // store is refused, the editor stays open on its former line, and the focus goes there.
    if (ClickOption1->isChecked() && (!dlg || !dlg->isVisible() || dlg->editIndex() != ListIndex()))
        DataFileList1_Click();
    if (ClickOption2->isChecked()) {
        if (Reformat* r = reformatIfLoaded(); r && r->isVisible()) r->activateWindow();
        return;
    }
    // Asked for again because the click may have just created the editor.
    dlg = hec1EditIfLoaded();
    if (!dlg || !dlg->isVisible()) return;
    dlg->raise();
    dlg->activateWindow();
    for (FieldBox* f : dlg->Field) {
        if (!f->isHidden()) {
            f->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// --- recent decks ---

void Brimwell::rememberDeck(const QString& path) {
    m_recent = RecentDecks::Add(m_recent, QFileInfo(path).absoluteFilePath());
    rebuildRecentMenu();
    // The deck named at the start is written down once the window is painted: the settings
    // file is written with a lock file and synced to disk, twice, which the first picture
    // need not wait for. An end before then saves the settings anyway.
    if (m_starting && m_readAfterPaint)
        m_saveAfterPaint = true;
    else
        saveSettings();
}

void Brimwell::rebuildRecentMenu() {
    mFileRecent->clear();
    for (int i = 0; i < m_recent.size(); ++i) {
        QAction* a = mFileRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(m_recent[i]));
        a->setObjectName(QStringLiteral("mRecent%1").arg(i + 1));
        // Each action keeps its own copy of the path, since m_recent may have changed by the time
        // it is chosen.
        const QString path = m_recent[i];
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    mFileRecent->setEnabled(!m_recent.isEmpty());
    placeDesktopParts();
}

void Brimwell::openRecent(const QString& path) {
    if (!m_session->mayChangeDeck()) return;  // the outside editor has the deck
    // Checked before maybeSave(), so nobody is asked to save for a deck that cannot be opened.
    if (!QFileInfo(path).isFile()) {
        m_platform.prompt->message(
            this, tr("The deck %1 no longer exists. It was taken off the list.").arg(path),
            QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        m_recent = RecentDecks::Remove(m_recent, path);
        rebuildRecentMenu();
        saveSettings();
        return;
    }
    if (!maybeSave()) return;
    openDeck(path);
}

// --- dropped files ---

void Brimwell::openDropped(const QString& path) {
    if (!m_session->mayChangeDeck()) return;
    // A dropped deck opens as Open opens it. Refused before anything is asked: an output file
    // (Open would send it to the word processor), a folder or device, and a file whose bytes
    // are plainly of another format (a picture); a deck with a stray NUL byte opens.
    const QFileInfo info(path);
    // Stays empty for a file that may be opened. The first test that fails sets the reason, and
    // the reasons here carry no full stop because the message adds it.
    QString why;
    if (!info.exists())
        why = tr("It does not exist");
    else if (isOutputName(path))
        why = tr("It is an output file");
    else if (why = FileKind::NotRegularReason(path); why.isEmpty())
        if (const QString other = FileKind::OtherFormat(path); !other.isEmpty())
            why = tr("It is a file of another kind (%1)").arg(other);
    if (!why.isEmpty()) {
        m_platform.prompt->message(
            this, tr("%1 is not a HEC-1 deck. Nothing was opened.\n%2.").arg(path, why),
            QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    if (!maybeSave()) return;
    openDeck(info.absoluteFilePath());
}

// --- what is remembered ---

void Brimwell::restoreSettings() {
    // An empty settings path means nothing is remembered; saveSettings() and restoreWindowPlace()
    // keep to the same rule.
    if (m_platform.settingsFile.isEmpty()) return;
    const QSettings s(m_platform.settingsFile, QSettings::IniFormat);
    m_recent = s.value(kRecent).toStringList().mid(0, RecentDecks::kMax);
    (s.value(kFree, false).toBool() ? Free : Fixed)->setChecked(true);
    (s.value(kReformatClick, false).toBool() ? ClickOption2 : ClickOption1)->setChecked(true);
    // Checking the action fires its toggled handler, which shows the panel and starts the outline.
    // A stored false changes nothing and leaves the panel hidden as built.
    mViewStations->setChecked(s.value(kOutline, false).toBool());
}

void Brimwell::restoreWindowPlace() {
    if (m_platform.settingsFile.isEmpty()) return;
    const QSettings s(m_platform.settingsFile, QSettings::IniFormat);
    const QByteArray geometry = s.value(kGeometry).toByteArray();
    // With no stored geometry the window is left alone, and placeAtStart() chooses its first
    // place.
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// Writes the whole state each time. rememberDeck() calls it too, so the window's place is stored
// whenever a deck is remembered.
void Brimwell::saveSettings() const {
    if (m_platform.settingsFile.isEmpty()) return;
    QSettings s(m_platform.settingsFile, QSettings::IniFormat);
    s.setValue(kRecent, m_recent);
    s.setValue(kGeometry, saveGeometry());
    s.setValue(kFree, Free->isChecked());
    s.setValue(kReformatClick, ClickOption2->isChecked());
    s.setValue(kOutline, mViewStations->isChecked());
}
