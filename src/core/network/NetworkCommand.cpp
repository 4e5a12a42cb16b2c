/*
 * Runs one pass from a deck file to printed text: the format is checked first, then the card rules
 * are loaded, the deck read and the network built. A failure in any of these steps goes through
 * fail and returns 2 before out gets any text.
 */
#include "core/network/NetworkCommand.h"

#include "core/check/CardRules.h"
#include "core/document/DeckFile.h"
#include "core/network/NetworkBuilder.h"
#include "core/network/NetworkExport.h"

namespace Net {

int RunNetworkCommand(const QString& deck, const QString& format, const QString& dataFolder,
                      QTextStream& out, QTextStream& err, const DeckCodec& codec) {
    const auto fail = [&](const QString& why) {
        err << "brimwell: " << why << '\n';
        err.flush();
        return 2;
    };
    if (format != u"dot" && format != u"text")
        return fail(QStringLiteral("--network-format is dot or text, not \"%1\"").arg(format));
    QString why;
    const std::optional<Check::CardRules> rules = Check::CardRules::Load(dataFolder, &why);
    if (!rules) return fail(why);
    const DeckFile::ReadResult read = DeckFile::ReadDeck(deck);
    if (read.status != DeckFile::ReadStatus::Ok)
        return fail(QStringLiteral("cannot read %1: %2").arg(deck, read.error));
    // The builder needs the rules for its whole life; locals are destroyed in reverse order, so
    // rules has to stay declared above it.
    NetworkBuilder builder(*rules);
    builder.setCodec(codec);
    const Network& network = builder.build(read.lines);
    out << (format == u"text" ? NetworkTree(network) : NetworkDot(network));
    // Flushed before the gaps are written, so that they come after the network when both streams
    // end in one place.
    out.flush();
    for (const Gap& g : network.gaps)
        err << deck << ':' << g.line + 1 << ": error: " << g.message << '\n';
    err.flush();
    return network.gaps.empty() ? 0 : 1;
}

}  // namespace Net
