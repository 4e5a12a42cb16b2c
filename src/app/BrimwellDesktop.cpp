// The main window at home on a desktop: the title bar names the deck and shows whether it
// changed, the empty window says how to begin and offers the recent decks, and the message
// area says what a save did to the deck's name.

#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>

#include "app/Brimwell.h"
#include "core/cardlist/RecentDecks.h"
#include "core/document/Deck.h"
#include "core/document/DeckTitle.h"
#include "ui/cardlist/CardListView.h"
#include "ui/kit/EmptyHint.h"
#include "ui/kit/WindowPlacer.h"

void Brimwell::buildDesktopParts() {
    connect(m_deck, &Deck::fileNameChanged, this, &Brimwell::updateTitle);
    connect(m_deck, &Deck::changedFlagChanged, this, &Brimwell::updateTitle);

    statusBar()->setObjectName(QStringLiteral("MessageArea"));
    statusBar()->setSizeGripEnabled(false);
    connect(m_deck, &Deck::renamedWithoutBlanks, this,
            [this](const QString& from, const QString& to) {
                statusBar()->showMessage(DeckTitle::BlankFreeNote(from, to));
                // The recent list names the file that is the deck now.
                const QString old = QFileInfo(from).absoluteFilePath();
                if (m_recent.contains(old)) {
                    m_recent = RecentDecks::Remove(m_recent, old);
                    rememberDeck(to);
                }
            });
    // Leaving that note up for another deck would mislead.
    connect(m_deck, &Deck::reset, statusBar(), &QStatusBar::clearMessage);

    m_options = ConfigureOptions::Read(m_platform.settingsFile);
    // Chosen in Configure: every start begins with it, whatever the last session left.
    if (m_options.reformatClick)
        (*m_options.reformatClick ? ClickOption2 : ClickOption1)->setChecked(true);

    m_hint = new EmptyHint(centralWidget());
    connect(m_hint, &EmptyHint::deckChosen, this, &Brimwell::openRecent);
    placeDesktopParts();
}

void Brimwell::updateTitle() {
    const QString name = fileName();
    setWindowTitle(DeckTitle::Of(name));
    // Qt shows the mark in place of "[*]", which only a named deck's title has.
    setWindowModified(!name.isEmpty() && fileChanged());
}

void Brimwell::placeDesktopParts() {
    if (!m_hint) return;
    m_hint->setRecent(m_recent);
    m_hint->setActive(!listShown());
    if (m_hint->isActive()) m_hint->place(DataFileList1->geometry());
}

void Brimwell::openLastDeckAtStart() {
    if (!m_options.loadLastDeck || !fileName().isEmpty() || m_recent.isEmpty()) return;
    // A deck named on the command line is the one wanted, even when it was not found.
    for (const QString& a : m_args)
        if (!(a.startsWith(u'/') && a.indexOf(u'/', 1) < 0 && !QFileInfo::exists(a))) return;
    const QString last = m_recent.first();
    // One that is gone stays in the hint's list, where a click says so.
    if (QFileInfo(last).isFile()) openDeck(last);
}

void Brimwell::placeAtStart() {
    // The last session's place is restored by restoreWindowPlace(); only the first start is ours.
    if (!m_platform.settingsFile.isEmpty() &&
        QSettings(m_platform.settingsFile, QSettings::IniFormat)
            .contains(QStringLiteral("window/geometry")))
        return;
    m_placer->placeMainAtFirstStart();
}
