// File > Run History...: the window of the deck's kept runs, its outputs in the viewer and a
// run's deck restored as one undo step.

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/session/DeckSession.h"
#include "ui/kit/WindowPlacer.h"
#include "ui/run/Lister.h"
#include "ui/runs/RunHistory.h"

void Brimwell::mRunHistory_Click() {
    if (!m_runHistory) {
        m_runHistory = m_placer->manage(new RunHistory(*m_platform.prompt, this));
        connect(m_runHistory, &RunHistory::openOutput, this, [this](const QString& file) {
            Lister* viewer = lister();
            if (!viewer->loadFile(file)) return;
            viewer->show();
            viewer->raise();
        });
        connect(m_runHistory, &RunHistory::restoreDeck, this,
                [this](const QByteArrayList& lines, const QString& stepName) {
                    // Not while an outside editor has the file: its reload would undo it.
                    if (!listShown() || !m_session->mayChangeDeck()) return;
                    Deck::Edit edit(*m_deck, stepName);
                    m_deck->replaceAll(lines);
                });
    }
    m_runHistory->setDeck(fileName());
    m_runHistory->show();
    m_runHistory->raise();
    m_runHistory->activateWindow();
}
