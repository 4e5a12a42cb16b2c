/*
 * Turns each signal of the deck into a range of lines removed and inserted, passes it to the
 * builder and then emits networkChanged. A reset, a new code page or new rules lead to a whole
 * read instead.
 */
#include "core/network/LiveNetwork.h"

#include <cstdlib>

#include "core/check/CardRules.h"
#include "core/document/Deck.h"
#include "core/network/NetworkBuilder.h"

namespace Net {

LiveNetwork::LiveNetwork(const Deck& deck, QObject* parent) : QObject(parent), m_deck(deck) {
    connect(&deck, &Deck::linesReplaced, this, [this](int first, int n) { changed(first, n, n); });
    connect(&deck, &Deck::linesInserted, this, [this](int first, int n) { changed(first, 0, n); });
    connect(&deck, &Deck::linesRemoved, this, [this](int first, int n) { changed(first, n, 0); });
    connect(&deck, &Deck::linesMoved, this, [this](int first, int n, int to) {
        const int span = std::abs(to - first) + n;
        changed(std::min(first, to), span, span);
    });
    connect(&deck, &Deck::reset, this, &LiveNetwork::buildWhole);
    connect(&deck, &Deck::codecChanged, this, &LiveNetwork::buildWhole);
}

LiveNetwork::~LiveNetwork() = default;

void LiveNetwork::setRules(std::optional<Check::CardRules> rules) {
    // The builder goes first because it holds a reference to the rules.
    m_builder.reset();
    m_rules.reset();
    if (rules) {
        m_rules = std::make_unique<Check::CardRules>(std::move(*rules));
        m_builder = std::make_unique<NetworkBuilder>(*m_rules);
    }
    buildWhole();
}

const Network& LiveNetwork::network() const {
    return m_builder ? m_builder->network() : m_empty;
}

int LiveNetwork::lastRead() const {
    return m_builder ? m_builder->lastRead() : 0;
}

void LiveNetwork::buildWhole() {
    if (m_builder) m_builder->build(m_deck);
    // Emitted without a builder too, so that listeners learn the network is now empty.
    emit networkChanged();
}

void LiveNetwork::changed(int first, int removed, int inserted) {
    if (!m_builder) return;
    m_builder->update(m_deck, first, removed, inserted);
    emit networkChanged();
}

}  // namespace Net
