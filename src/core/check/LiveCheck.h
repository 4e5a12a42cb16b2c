#pragma once

// The findings of the open deck, kept current as it is edited: every change the deck announces
// is re-checked (only what it touched), so the card list's marks, the DeckCheck window and Save
// and Run all read the same findings without checking the deck again.

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "core/check/Finding.h"

class Deck;

namespace Check {

class CardRules;
class DeckChecker;

class LiveCheck : public QObject {
    Q_OBJECT
  public:
    explicit LiveCheck(const Deck& deck, QObject* parent = nullptr);
    ~LiveCheck() override;

    // The card rules to check with, and the deck is checked whole. Without rules (the card
    // files could not be read: whyNot says why) nothing is checked and there are no findings.
    void setRules(std::optional<CardRules> rules, const QString& whyNot = {});
    bool available() const { return m_checker != nullptr; }
    QString unavailableReason() const { return m_whyNot; }

    // In line and column order.
    const QList<Finding>& findings() const { return m_findings; }
    int errorCount() const { return m_errors; }
    int warningCount() const { return int(m_findings.size()) - m_errors; }
    // The first error in the deck, or nullptr.
    const Finding* firstError() const;

    // The findings on one line, as [first, end) indexes into findings().
    std::pair<int, int> onLine(int line) const;
    // The worst finding's severity on a line, nullopt for a line without one.
    std::optional<Severity> worstOn(int line) const;
    // Every message on a line, one a line of text.
    QString messagesOn(int line) const;
    // A finding's message as shown: the deck text it quotes read in the deck's code page.
    QString shownMessage(const Finding& f) const;

  signals:
    void findingsChanged();

  private:
    void checkWhole();
    void changed(int first, int removed, int inserted);
    void take(QList<Finding> findings, bool always = false);

    const Deck& m_deck;
    std::unique_ptr<CardRules> m_rules;
    std::unique_ptr<DeckChecker> m_checker;
    QString m_whyNot;
    QList<Finding> m_findings;
    int m_errors = 0;
};

}  // namespace Check
