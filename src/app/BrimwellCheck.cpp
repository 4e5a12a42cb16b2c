// The deck check in the main window: the findings follow the deck from the start, the card
// list shows them as marks, Tools > Check Deck lists them and Save and Run asks first when the
// deck has errors.

#include <QMenuBar>

#include "app/Brimwell.h"
#include "core/check/CardRules.h"
#include "core/check/CheckCommand.h"
#include "core/check/LiveCheck.h"
#include "core/session/DeckSession.h"
#include "core/util/CardUtil.h"
#include "ui/cardlist/CardListView.h"
#include "ui/check/CheckMarks.h"
#include "ui/check/DeckCheck.h"
#include "ui/kit/WindowPlacer.h"

void Brimwell::buildCheck() {
    // The marks come with the findings, once the card rules are read.
    m_checkMarks = new Check::CheckMarks(*DataFileList1, m_session->liveCheck(), this);

    mTools = new QMenu(QStringLiteral("&Tools"), this);
    mTools->setObjectName(QStringLiteral("mTools"));
    menuBar()->insertMenu(mConfigure, mTools);  // right after Insert
    mCheckDeck = mTools->addAction(QStringLiteral("Check Deck"));
    mCheckDeck->setObjectName(QStringLiteral("mCheckDeck"));
    mCheckDeck->setShortcut(QKeySequence(Qt::Key_F7));
    connect(mCheckDeck, &QAction::triggered, this, &Brimwell::mCheckDeck_Click);
}

void Brimwell::loadCardRules() {
    // The same card files as `brimwell --check` reads. Without them the deck is not checked,
    // and the DeckCheck window says why.
    QString why;
    std::optional<Check::CardRules> rules = Check::CardRules::Load(CardUtil::AppFolder(), &why);
    liveCheck().setRules(std::move(rules), why);
}

Check::LiveCheck& Brimwell::liveCheck() {
    loadCatalogue();  // with the card rules
    return m_session->liveCheck();
}

DeckCheck* Brimwell::deckCheck() {
    if (!m_deckCheck) m_deckCheck = m_placer->manage(new DeckCheck(liveCheck(), *this, this));
    return m_deckCheck;
}

void Brimwell::mCheckDeck_Click() {
    DeckCheck* window = deckCheck();
    window->show();
    window->raise();
    window->activateWindow();
}

bool Brimwell::runDespiteErrors() {
    if (!m_options.checkBeforeRun) return true;  // Configure turned the question off
    const Check::Finding* first = liveCheck().firstError();
    if (!first) return true;  // warnings alone do not hold up a run
    const QString question =
        QStringLiteral("The deck has %1 (the first: line %2: %3). Run HEC-1 anyway?")
            .arg(Check::ErrorCount(liveCheck().errorCount()))
            .arg(first->line + 1)
            .arg(first->message);
    if (m_platform.prompt->message(this, question, QStringLiteral("Brimwell"),
                                   Prompt::Buttons::YesNo,
                                   Prompt::Icon::Warning) == Prompt::Answer::Yes)
        return true;
    mCheckDeck_Click();
    deckCheck()->selectFirstError();
    return false;
}
