// Waiting for an outside editor: while it has the deck's file, nothing in the program may
// change or replace the deck, and a bar says what the program is waiting for.

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/Brimwell.h"
#include "core/session/DeckSession.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/insert/HEC1cards.h"
#include "ui/insert/InsertCards.h"
#include "ui/kit/Twips.h"
#include "ui/kit/UiKit.h"
#include "ui/reformat/Reformat.h"
#include "ui/series/SeriesEdit.h"

void Brimwell::buildWaitBar() {
    WaitBar = UiKit::Make<QFrame>(centralWidget(), "WaitBar");
    WaitBar->setFrameShape(QFrame::StyledPanel);
    WaitBar->setAutoFillBackground(true);
    QPalette pal = WaitBar->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    WaitBar->setPalette(pal);
    // Over the foot of the card list, which cannot be clicked meanwhile anyway.
    PlaceTwips(WaitBar, 0, 6216, 9495, 480);
    auto* row = new QHBoxLayout(WaitBar);
    row->setContentsMargins(6, 2, 4, 2);
    WaitText = UiKit::Make<QLabel>(WaitBar, "WaitText");
    WaitText->setTextFormat(Qt::PlainText);
    StopWaiting = UiKit::Make<QPushButton>(WaitBar, "StopWaiting", QStringLiteral("Stop waiting"));
    ReloadDeck = UiKit::Make<QPushButton>(WaitBar, "ReloadDeck", QStringLiteral("Reload"));
    row->addWidget(WaitText, 1);
    row->addWidget(StopWaiting);
    row->addWidget(ReloadDeck);
    WaitBar->hide();
    connect(StopWaiting, &QPushButton::clicked, this, [this] { m_editorWait.stop(); });
    connect(ReloadDeck, &QPushButton::clicked, this, &Brimwell::reloadAfterEditor);
}

void Brimwell::showWaitBar(const QString& text, bool reloadButton) {
    if (!WaitBar) buildWaitBar();
    WaitText->setText(text);
    StopWaiting->setVisible(!reloadButton);
    ReloadDeck->setVisible(reloadButton);
    WaitBar->show();
    WaitBar->raise();
}

void Brimwell::hideWaitBar() {
    if (WaitBar) WaitBar->hide();
}

void Brimwell::setWaitingForEditor(bool waiting) {
    m_session->setEditorHasDeck(waiting);
    // Every command that opens, saves, runs, inserts or edits; Exit and the viewers stay.
    for (QAction* a : {mFileOpen, mFileOpenOutFile, mFileSave, mFileSaveAs, mRunHEc1, mInsert})
        a->setEnabled(!waiting);
    if (mFileRecent) mFileRecent->setEnabled(!waiting && !mFileRecent->isEmpty());
    for (QWidget* b :
         std::initializer_list<QWidget*>{RunHEC1, Edit, EditNotePad, InsertText, ViewOutFile})
        b->setEnabled(!waiting);
    // The other windows that write into the deck; they still paint.
    for (QWidget* win : std::initializer_list<QWidget*>{m_hec1Edit, m_reformat, m_insertCards,
                                                        m_hec1Cards, m_seriesEdit})
        if (win) win->setEnabled(!waiting);
    // The Edit menu's commands that change lines; Copy stays.
    for (QAction* a : {mCutLines, mPasteLines, mDeleteLines, mMoveLinesUp, mMoveLinesDown})
        a->setEnabled(!waiting);
    updateUndoActions();
    if (!waiting) hideWaitBar();
}

bool Brimwell::deckMayChange() const {
    return m_session->mayChangeDeck();
}

bool Brimwell::waitingForEditor() const {
    return m_session->editorHasDeck();
}

void Brimwell::reloadAfterEditor() {
    const QString name = m_reloadName;
    m_reloadName.clear();
    setWaitingForEditor(false);
    if (!name.isEmpty()) reloadDeck(name);  // one undo step
}
