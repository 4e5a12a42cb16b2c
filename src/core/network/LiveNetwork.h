#pragma once

// The stream network of the open deck, kept current as it is edited: each change the deck
// announces is given to the builder, which reads only the lines it touched.

#include <QObject>
#include <memory>
#include <optional>

#include "core/network/StreamNetwork.h"

class Deck;

namespace Check {
class CardRules;
}

namespace Net {

class NetworkBuilder;

class LiveNetwork : public QObject {
    Q_OBJECT
  public:
    explicit LiveNetwork(const Deck& deck, QObject* parent = nullptr);
    ~LiveNetwork() override;

    // The card rules to read the deck with, and the deck is read whole. Without rules there is
    // no network.
    void setRules(std::optional<Check::CardRules> rules);
    bool available() const { return m_builder != nullptr; }

    const Network& network() const;
    // Lines read by the last change.
    int lastRead() const;

  signals:
    void networkChanged();

  private:
    void buildWhole();
    void changed(int first, int removed, int inserted);

    const Deck& m_deck;
    std::unique_ptr<Check::CardRules> m_rules;
    std::unique_ptr<NetworkBuilder> m_builder;
    Network m_empty;
};

}  // namespace Net
