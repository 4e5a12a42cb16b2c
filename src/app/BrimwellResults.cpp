// The Results window, and "Show in deck" from it and from the output viewer.

#include <QDir>
#include <QFileInfo>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/results/ListingPlace.h"
#include "core/results/OutputReader.h"
#include "core/util/Prompt.h"
#include "ui/kit/WindowPlacer.h"
#include "ui/results/RunResults.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

// Builds the Results window on first use and carries its requests back to the deck and the output
// viewer. A station name or a listing card number is first turned into a deck line, and both then
// go through showDeckLine, which selects the line or explains why it can't. Requests for output
// lines go to the viewer instead.
RunResults* Brimwell::runResults() {
    if (!m_runResults) {
        m_runResults = m_placer->manage(new RunResults(*m_platform.prompt, this));
        m_runResults->setCodec(&m_deck->codec());
        connect(m_runResults, &RunResults::showInDeck, this, &Brimwell::showStationInDeck);
        connect(m_runResults, &RunResults::showOutputLines, this, &Brimwell::showOutputLines);
        linkNetworkAndResults();
    }
    return m_runResults;
}

void Brimwell::showStationInDeck(const QString& station) {
    const qsizetype line = DeckLineOfStation(m_deck->lines(), station);
    showDeckLine(line, tr("The deck has no KK card for station %1.").arg(station));
}

void Brimwell::showListingCardInDeck(int listingNumber) {
    // The card's printed text decides, not its number alone.
    // The listing's cards are read one character a byte: the deck's lines are given so too.
    QStringList asRead;
    asRead.reserve(m_deck->count());
    // Latin-1 turns each byte into one character, so a two-byte Shift_JIS character becomes two
    // here, as in the listing, and the texts can be compared.
    for (int i = 0; i < m_deck->count(); ++i) asRead << QString::fromLatin1(m_deck->lineView(i));
    const ListingPlace::Place place =
        ListingPlace::Find(asRead, lister()->listing(), listingNumber);
    QString missing;
    switch (place.kind) {
        // Found shares this text because showDeckLine ignores it when the line is zero or more.
        case ListingPlace::Kind::Found:
        case ListingPlace::Kind::Missing:
            missing = tr("The deck has no card %1 of the input listing: it has fewer cards.")
                          .arg(listingNumber);
            break;
        case ListingPlace::Kind::DeckChanged:
            missing = tr("The deck changed since the run: card %1 of the input listing is no "
                         "longer in it.")
                          .arg(listingNumber);
            break;
        case ListingPlace::Kind::OtherDeck:
            missing =
                tr("The output is of another deck: the cards of its input listing are not "
                   "those of the open deck.");
            break;
    }
    showDeckLine(place.line, missing);
}

// A negative line means not found, while 0 is the deck's first card. With no list shown the
// caller's text is replaced, since a missing card would be the wrong reason.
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
    // A file that fails to load ends here, before the title changes or the window is raised.
    if (!viewer->loadFile(outputFile)) return;
    viewer->setWindowTitle(QDir::toNativeSeparators(QFileInfo(outputFile).absoluteFilePath()));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    viewer->RichTextBox1->scrollToLine(line);
    viewer->RichTextBox1->setFocus();
}
