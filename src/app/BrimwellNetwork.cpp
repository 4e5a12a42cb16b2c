// View > Network: the stream network's window, following the deck, the card list's current
// line, the checker and the Results window.

#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>

#include "app/Brimwell.h"
#include "core/check/CardRules.h"
#include "core/util/CardUtil.h"
#include "ui/cardlist/CardListView.h"
#include "ui/kit/WindowPlacer.h"
#include "ui/network/Network.h"
#include "ui/results/RunResults.h"

// Adds the Network command to the View menu and builds its window on first use, wired to the deck,
// the checker, the card list's current line and, once both windows exist, the Results window.
// Without a menu named mView no command is added.
void Brimwell::buildNetwork() {
    QMenu* view = menuBar()->findChild<QMenu*>(QStringLiteral("mView"));
    if (!view) return;
    QAction* a = view->addAction(QStringLiteral("&Network"));
    a->setObjectName(QStringLiteral("mViewNetwork"));
    connect(a, &QAction::triggered, this, [this] {
        Network* w = network();
        w->show();
        w->raise();
        w->activateWindow();
    });
}

Network* Brimwell::network() {
    if (!m_network) {
        m_network = m_placer->manage(new Network(*m_deck, *this, *m_platform.prompt, this));
        // The card files the checker reads.
        QString why;
        std::optional<Check::CardRules> rules = Check::CardRules::Load(CardUtil::AppFolder(), &why);
        m_network->setRules(std::move(rules), why);
        m_network->followCheck(liveCheck());
        connect(DataFileList1->selectionModel(), &QItemSelectionModel::currentChanged, m_network,
                [this](const QModelIndex& now) { m_network->setCurrentLine(now.row()); });
        // currentChanged reports later moves only, so the line already current is passed once
        // here.
        m_network->setCurrentLine(ListIndex());
        linkNetworkAndResults();
    }
    return m_network;
}

// Called after either window is built: the first call finds the other one missing and does
// nothing, the second makes the link.
void Brimwell::linkNetworkAndResults() {
    if (m_network && m_runResults) m_network->followResults(*m_runResults);
}
