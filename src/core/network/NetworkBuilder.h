#pragma once

// Builds the stream network of a deck and keeps it after edits. What each line is (a card and
// what it does to the stack of hydrographs, a KK's station name, KM text, the name a DT
// diverts to or a DR retrieves) is kept per line, so after an edit only the lines it touched
// are read again, with those whose *FREE or *FIX format it changed; the network is then made
// again from what is kept, which costs a pass over small records, not a reading of the deck.

#include <QByteArrayList>
#include <QByteArrayView>
#include <functional>
#include <memory>

#include "core/network/StreamNetwork.h"

class DeckCodec;

class Deck;

namespace Check {
class CardRules;
}

namespace Net {

class NetworkBuilder {
  public:
    // rules must outlive the builder.
    explicit NetworkBuilder(const Check::CardRules& rules);
    ~NetworkBuilder();
    NetworkBuilder(const NetworkBuilder&) = delete;
    NetworkBuilder& operator=(const NetworkBuilder&) = delete;

    using LineAt = std::function<QByteArray(int)>;

    // The code page build(lines) reads names in (Latin-1 unless set); a Deck brings its own.
    void setCodec(const DeckCodec& codec);
    const Network& build(const QByteArrayList& lines);
    const Network& build(const Deck& deck);
    const Network& build(int count, const LineAt& line);

    // After an edit of the deck last built: removedCount lines at firstChanged were replaced
    // by insertedCount lines; the deck as it is now. An edit that does not fit the deck last
    // built is built whole.
    const Network& update(const QByteArrayList& lines, int firstChanged, int removedCount,
                          int insertedCount);
    const Network& update(const Deck& deck, int firstChanged, int removedCount, int insertedCount);
    const Network& update(int count, const LineAt& line, int firstChanged, int removedCount,
                          int insertedCount);

    const Network& network() const;
    // Lines read by the last build or update.
    int lastRead() const { return m_read; }

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_read = 0;
};

}  // namespace Net
