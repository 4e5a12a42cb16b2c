#pragma once

// What the deck checker knows about each card: the card IDs come from the help-page file (the
// catalogue), and the field table (CARDFIELDS.TXT, beside it) says where each card belongs,
// what it does to the hydrographs and which of its fields hold text rather than numbers.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Catalogue;

namespace Check {

enum class FieldKind : std::uint8_t { Number, Text, Words };

enum CardRole : std::uint8_t {
    RoleJob = 1,        // belongs before the first KK
    RoleStation = 2,    // belongs after a KK
    RoleAdds = 4,       // brings a new hydrograph (runoff, inflow, retrieval)
    RoleRoutes = 8,     // routes the last hydrograph
    RoleCombines = 16,  // combines the last hydrographs (HC)
    RoleComputes = 32,  // other work on the station's hydrograph (diversion, pumping)
};

struct CardInfo {
    char id[2] = {0, 0};
    std::uint8_t roles = 0;
    bool listed = false;     // has a line in the field table; otherwise no field is checked
    bool wholeLine = false;  // the whole line is text
    std::array<FieldKind, 10> kinds{};
    std::array<QStringList, 10> words;  // for FieldKind::Words
    std::array<QString, 10> fieldNames;
};

class CardRules {
  public:
    static constexpr const char* kFieldTableName = "CARDFIELDS.TXT";
    static constexpr const char* kCatalogueName = "COEDHEC1.HPG";

    // The cards of the catalogue with the field table's facts. A malformed table line gives
    // nullopt and the reason in error.
    static std::optional<CardRules> Build(const Catalogue& catalogue, const QByteArray& fieldTable,
                                          QString* error = nullptr);
    // Reads both files from folder (ending in a separator or not).
    static std::optional<CardRules> Load(const QString& folder, QString* error = nullptr);

    // The card with this two-byte ID, -1 when the catalogue has none.
    int find(unsigned char a, unsigned char b) const { return m_index[(a << 8) | b]; }
    const CardInfo& card(int i) const { return m_cards[std::size_t(i)]; }
    int count() const { return int(m_cards.size()); }
    // Card IDs named in the field table that the catalogue does not have.
    const QStringList& unknownInTable() const { return m_unknownInTable; }

  private:
    std::vector<CardInfo> m_cards;
    std::vector<std::int16_t> m_index = std::vector<std::int16_t>(65536, -1);
    QStringList m_unknownInTable;
};

}  // namespace Check
