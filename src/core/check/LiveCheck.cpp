#include "core/check/LiveCheck.h"

#include <algorithm>
#include <cstdlib>

#include "core/check/CardRules.h"
#include "core/check/DeckChecker.h"
#include "core/document/Deck.h"

namespace Check {

LiveCheck::LiveCheck(const Deck& deck, QObject* parent) : QObject(parent), m_deck(deck) {
    // The same findings, their quotes read anew.
    connect(&deck, &Deck::codecChanged, this, &LiveCheck::findingsChanged);
    connect(&deck, &Deck::linesReplaced, this, [this](int first, int n) { changed(first, n, n); });
    connect(&deck, &Deck::linesInserted, this, [this](int first, int n) { changed(first, 0, n); });
    connect(&deck, &Deck::linesRemoved, this, [this](int first, int n) { changed(first, n, 0); });
    connect(&deck, &Deck::linesMoved, this, [this](int first, int n, int to) {
        // Everything between the old and the new place has moved: one replaced span.
        const int span = std::abs(to - first) + n;
        changed(std::min(first, to), span, span);
    });
    connect(&deck, &Deck::reset, this, &LiveCheck::checkWhole);
    connect(&deck, &Deck::fileNameChanged, this, [this] {
        if (m_deck.isEmpty()) checkWhole();
    });
}

LiveCheck::~LiveCheck() = default;

void LiveCheck::setRules(std::optional<CardRules> rules, const QString& whyNot) {
    m_checker.reset();  // it refers to the rules it was made with
    m_rules.reset();
    m_whyNot = whyNot;
    if (rules) {
        m_rules = std::make_unique<CardRules>(std::move(*rules));
        m_checker = std::make_unique<DeckChecker>(*m_rules);
        m_whyNot.clear();
    }
    take(m_checker ? m_checker->checkAll(m_deck) : QList<Finding>(), true);
}

void LiveCheck::checkWhole() {
    take(m_checker ? m_checker->checkAll(m_deck) : QList<Finding>());
}

void LiveCheck::changed(int first, int removed, int inserted) {
    if (!m_checker) return;
    take(m_checker->update(m_deck, first, removed, inserted));
}

void LiveCheck::take(QList<Finding> findings, bool always) {
    // Before a deck is opened or begun there is nothing to check; an empty file is another
    // matter (HEC-1 would have nothing to read).
    if (m_deck.isEmpty() && m_deck.fileName().isEmpty()) findings.clear();
    // A deck without findings that stays so is no news; the windows need not hear of it.
    if (!always && findings.isEmpty() && m_findings.isEmpty()) return;
    m_findings = std::move(findings);
    m_errors = int(std::count_if(m_findings.cbegin(), m_findings.cend(),
                                 [](const Finding& f) { return f.severity == Severity::Error; }));
    emit findingsChanged();
}

const Finding* LiveCheck::firstError() const {
    for (const Finding& f : m_findings)
        if (f.severity == Severity::Error) return &f;
    return nullptr;
}

std::pair<int, int> LiveCheck::onLine(int line) const {
    const auto byLine = [](const Finding& f, int l) { return f.line < l; };
    const auto from = std::lower_bound(m_findings.cbegin(), m_findings.cend(), line, byLine);
    auto to = from;
    while (to != m_findings.cend() && to->line == line) ++to;
    return {int(from - m_findings.cbegin()), int(to - m_findings.cbegin())};
}

std::optional<Severity> LiveCheck::worstOn(int line) const {
    const auto [from, to] = onLine(line);
    if (from == to) return std::nullopt;
    for (int i = from; i < to; ++i)
        if (m_findings[i].severity == Severity::Error) return Severity::Error;
    return Severity::Warning;
}

QString LiveCheck::shownMessage(const Finding& f) const {
    return m_deck.codec().recode(f.message);
}

QString LiveCheck::messagesOn(int line) const {
    const auto [from, to] = onLine(line);
    QStringList messages;
    for (int i = from; i < to; ++i) messages << shownMessage(m_findings[i]);
    return messages.join(u'\n');
}

}  // namespace Check
