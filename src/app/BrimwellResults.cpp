// The Results window, and "Show in deck" from it and from the output viewer.

#include <QDir>
#include <QFileInfo>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/results/OutputReader.h"
#include "core/util/Prompt.h"
#include "ui/kit/WindowPlacer.h"
#include "ui/results/RunResults.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

RunResults* Brimwell::runResults() {
    if (!m_runResults) {
        m_runResults = m_placer->manage(new RunResults(*m_platform.prompt, this));
        connect(m_runResults, &RunResults::showInDeck, this, &Brimwell::showStationInDeck);
        connect(m_runResults, &RunResults::showOutputLines, this, &Brimwell::showOutputLines);
    }
    return m_runResults;
}

void Brimwell::showStationInDeck(const QString& station) {
    const qsizetype line = DeckLineOfStation(m_deck->lines(), station);
    showDeckLine(line, tr("The deck has no KK card for station %1.").arg(station));
}

void Brimwell::showListingCardInDeck(int listingNumber) {
    const qsizetype line = DeckLineOfListing(m_deck->lines(), listingNumber);
    showDeckLine(
        line,
        tr("The deck has no card %1 of the input listing: it has fewer cards.").arg(listingNumber));
}

void Brimwell::showDeckLine(qsizetype line, const QString& missing) {
    if (!listShown() || line < 0) {
        m_platform.prompt->message(this, listShown() ? missing : tr("No deck is open."),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Information);
        return;
    }
    raise();
    activateWindow();
    // As a click on the line: the card opens where the mouse-click option sends it.
    SetListIndex(int(line));
}

void Brimwell::showOutputLines(const QString& outputFile, qsizetype line) {
    Lister* viewer = lister();
    if (!viewer->loadFile(outputFile)) return;
    viewer->setWindowTitle(QDir::toNativeSeparators(QFileInfo(outputFile).absoluteFilePath()));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    viewer->RichTextBox1->scrollToLine(line);
    viewer->RichTextBox1->setFocus();
}
