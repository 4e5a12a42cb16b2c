/*
 * Offers card groups as radio buttons and inserts the chosen group's cards into the deck. The
 * checked button's caption travels as plain text from OK_Click to InsertTheCards, which reads the
 * card IDs out of it. Changing a caption here therefore changes what is inserted. Insertion needs
 * a deck that may change, a caption that yields IDs and a current line; if one is missing, the
 * deck stays as it is and OK still hides the dialog.
 */
#include "ui/insert/InsertCards.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <exception>

#include "core/document/Deck.h"
#include "core/insert/CardGroups.h"
#include "core/undo/DeckStep.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/Twips.h"

InsertCards::InsertCards(Deck& deck, MainServices& main, QWidget* parent)
    : QWidget(parent, Qt::Window), m_deck(deck), m_main(main) {
    setObjectName(QStringLiteral("InsertCards"));
    setWindowTitle(QStringLiteral("Insert HEC1 Card group"));
    SizeTwips(this, 9180, 5868);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    PlaceTwips(Frame1, 120, 60, 8940, 4980);
    m_options = new QButtonGroup(this);  // one frame: at most one option of both columns

    int row = 0;
    // Each call takes the next row of the left column: the third button has row 2 and so stands at
    // 180 + 420 * 2 = 1020 twips. The order of the calls below is the order on screen.
    const auto left = [&](const char* name, const char* caption) {
        auto* b = new QRadioButton(QLatin1String(caption), Frame1);
        b->setObjectName(QLatin1String(name));
        PlaceTwips(b, 150, 180 + 420 * row++, 5400, 360);
        m_options->addButton(b);
        return b;
    };
    // A repeated ID stands for a repeated card: this caption lists ID three times.
    ProjectID = left("ProjectID", "Project description (ID ID ID )");
    insert_24hr = left("insert_24hr", "24-hr Runoff [SCS24hr.txt] (KK KM BA PB IN PC LS UD )");
    insert_6hr = left("insert_6hr", "6-hr Runoff [SCS6hr.txt] (KK KM BA PB IN PC LS UD )");
    SubArea = left("SubArea", "Subarea Runoff (KK KM BA LS UD )");
    CombineHydrographs = left("CombineHydrographs", "Combine Hydrographs (KK KM HC )");
    DamData = left("DamData", "Dam Data (KK KM RS SE SQ SV )");
    Overtopping = left("Overtopping", "Overtopping Flow (ST )");
    DamBreak = left("DamBreak", "Dam Breach (SB )");
    ReachRoute = left("ReachRoute", "Reach Routing Section (* KK KM RS RC RX RY )");
    ZZ = left("ZZ", "End of data set (ZZ )");
    Other = left("Other", "Other-select from alphabetical list");

    const char* controls[] = {"List ( *LIST )",      "No List ( *NOLIST )",
                              "Freeform ( *FREE )",  "Fixed Format ( *FIX )",
                              "Comment ( * )",       "Stream Network ( *DIAGRAM )",
                              "Message ( *MESSAGE )"};
    // ControlCards counts from 1 and controls from 0, hence the i - 1; ControlCards[0] stays null.
    for (int i = 1; i <= 7; ++i) {
        auto* b = new QRadioButton(QLatin1String(controls[i - 1]), Frame1);
        b->setObjectName(QStringLiteral("ControlCards%1").arg(i));
        PlaceTwips(b, 5760, 180 + 420 * (i - 1), 3060, 360);
        m_options->addButton(b);
        ControlCards[i] = b;
    }

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    PlaceTwips(OK, 2880, 5220, 1215, 420);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    PlaceTwips(Cancel, 4920, 5220, 1215, 420);

    connect(OK, &QPushButton::clicked, this, &InsertCards::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &QWidget::hide);
    // Connected to clicked, not toggled, so a click on Other works even when it is already checked
    // from an earlier use.
    connect(Other, &QRadioButton::clicked, this, &InsertCards::chooseOther);
}

void InsertCards::chooseOther() {
    hide();
    emit otherChosen();
}

void InsertCards::OK_Click() {
    m_main.showList();
    QAbstractButton* chosen = m_options->checkedButton();
    // Hiding the dialog does not clear the options, so Other can still be checked when the dialog
    // is shown again and OK is pressed. It has no card IDs to insert and must not reach
    // InsertTheCards.
    if (chosen == Other) {
        chooseOther();
        return;
    }
    if (chosen) {
        // A failure while inserting or opening the editor ends the insertion; the dialog hides.
        try {
            InsertTheCards(chosen->text());
        } catch (const std::exception&) {
        }
    }
    hide();
}

void InsertCards::InsertTheCards(const QString& CaptionTxt) {
    if (!m_main.deckMayChange()) return;
    const std::optional<QStringList> ids = CardGroups::CaptionCardIds(CaptionTxt);
    if (!ids) return;
    const int s = m_main.ListIndex();
    if (s < 0) return;  // no current line: nowhere to insert
    // One undo step with whatever the click handling below stores, named after the group or
    // the card from the alphabetical list.
    QString group = CaptionTxt.left(CaptionTxt.indexOf(u'(')).trimmed();
    // "Dam Data (KK KM RS SE SQ SV )" gives the name "Dam Data". A caption that starts with its
    // bracket leaves no name, so the IDs are used: "(ST )" becomes "ST card".
    if (group.isEmpty()) group = tr("%1 card").arg(ids->join(u' '));
    Deck::Edit edit(m_deck, tr("insert of %1 (%2)").arg(group, DeckSteps::Lines(int(ids->size()))));
    // Sets the changed flag: in the reformat editor's click mode no field editor store follows.
    m_deck.insertLines(s, *ids);
    // The new cards start at s and push the old current line down: with s = 9 and six cards they
    // take 9 to 14, and the old line moves to 15.
    m_main.SetListIndex(s);  // raises the click handling on the first new card
    m_main.DataFileList1_Click();
}
