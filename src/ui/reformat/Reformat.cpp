#include "ui/reformat/Reformat.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>

#include "core/document/Deck.h"
#include "core/reformat/PasteCheck.h"
#include "core/series/SeriesCards.h"
#include "core/undo/DeckStep.h"
#include "core/util/CardGeometry.h"
#include "core/util/Prompt.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/Twips.h"
#include "ui/kit/UiKit.h"

// The result is 2 + kFirstFieldWidth + (kFieldCount - 1) * kFieldWidth + 1 characters long: the
// ID, the first field, the other fields and the closing mark.
const QString Reformat::kRuler = [] {
    // A mark where each field from the second on starts, and one after the last.
    QString r = QStringLiteral("ID") + QString(CardGeometry::kFirstFieldWidth, u' ');
    // A mark takes the first column of its field, so one blank fewer follows and the marks stay
    // kFieldWidth columns apart.
    for (int f = 2; f <= CardGeometry::kFieldCount; ++f)
        r += u'|' + QString(CardGeometry::kFieldWidth - 1, u' ');
    return r + u'|';
}();

using UiKit::Named;
using UiKit::WrappedCheckBox;
using UiKit::WrappedRadioButton;

namespace {

// Option captions wrap inside the narrow frames instead of running past their edge.
constexpr UiKit::CaptionPlace kTop = UiKit::CaptionPlace::Top;

// The format is set before the text so that a caption is not examined for markup and shows exactly
// as written.
QLabel* PlainLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = Named<QLabel>(name, parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// Card columns must line up with the ruler's marks: one fixed-pitch font for all three.
QFont CardFont() {
    return UiKit::Courier(7.8);
}

QLineEdit* IdBox(const char* name, const QString& text, QWidget* parent) {
    auto* e = Named<QLineEdit>(name, text, parent);
    // Limits typing only: an ID set from code stays whole.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,2}")), e));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 10);
    return e;
}

}  // namespace

Reformat::Reformat(Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_deck(deck), m_main(main), m_prompt(prompt) {
    setObjectName(QStringLiteral("Reformat"));
    setWindowTitle(QStringLiteral("Brimwell Reformat Editor - Enter Text Data"));

    PasteInstructions = PlainLabel("PasteInstructions",
                                   QStringLiteral("Paste or type the text to be reformatted here "
                                                  "(separate values with one or more spaces, "
                                                  "tabs, or carriage returns):"),
                                   this);
    PasteInstructions->setWordWrap(true);
    PasteInstructions->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    PlaceTwips(PasteInstructions, 120, 30, 8000, 450);

    const QFont cardFont = CardFont();
    PasteText = Named<QPlainTextEdit>("PasteText", this);
    PasteText->setFont(cardFont);
    PasteText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Pasted columns stay columns; wrapping one long line of a megabyte would also take minutes.
    PasteText->setLineWrapMode(QPlainTextEdit::NoWrap);
    PlaceTwips(PasteText, 120, 480, 8000, 2892);

    ReformattedLabel = PlainLabel("ReformattedLabel", QStringLiteral("Reformatted text:"), this);
    PlaceTwips(ReformattedLabel, 120, 3400, 4000, 255);

    Ruler = PlainLabel("Ruler", kRuler, this);
    Ruler->setFont(cardFont);
    // Without indent and margin the first character starts at the label's left edge, which is the
    // edge alignRuler() moves into place.
    Ruler->setIndent(0);
    Ruler->setMargin(0);
    PlaceTwips(Ruler, 120, 3660, 8000, 210);

    Reformatted = Named<QPlainTextEdit>("Reformatted", this);
    Reformatted->setFont(cardFont);
    Reformatted->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A wrapped card would put its columns under the wrong marks.
    Reformatted->setLineWrapMode(QPlainTextEdit::NoWrap);
    PlaceTwips(Reformatted, 120, 3870, 8000, 2652);

    buildInputFormat();
    buildOutputFormat();

    ClearTextBox = Named<QPushButton>("ClearTextBox",
                                      QStringLiteral("Clear all text (from both boxes)"), this);
    ReformatButton = Named<QPushButton>("ReformatButton", QStringLiteral("Reformat"), this);
    CancelButton = Named<QPushButton>("CancelButton", QStringLiteral("Cancel"), this);
    OK = Named<QPushButton>("OK", QStringLiteral("Insert reformatted text into file"), this);
    PlaceTwips(ClearTextBox, 120, 6620, 3000, 390);
    PlaceTwips(ReformatButton, 3300, 6620, 1500, 390);
    PlaceTwips(CancelButton, 4980, 6620, 1500, 390);
    PlaceTwips(OK, 6660, 6620, 3960, 390);

    ProblemsLabel = PlainLabel("ProblemsLabel", QStringLiteral("Check before inserting:"), this);
    PlaceTwips(ProblemsLabel, 120, 7080, 4000, 255);
    Problems = Named<QPlainTextEdit>("Problems", this);
    Problems->setReadOnly(true);
    Problems->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PlaceTwips(Problems, 120, 7335, 10500, 900);

    // The two places OK can put the cards; they form a group of their own.
    auto* where = new QWidget(this);
    where->setObjectName(QStringLiteral("InsertChoice"));
    auto* whereBox = new QHBoxLayout(where);
    whereBox->setContentsMargins(0, 0, 0, 0);
    // Radio buttons exclude each other among those with the same parent. With the window's other
    // choices in their own group boxes, this parent keeps the insert choice independent of the
    // input layout and the card format.
    ReplaceSeries =
        Named<QRadioButton>("ReplaceSeries", QStringLiteral("Replace the series"), where);
    InsertNewCards =
        Named<QRadioButton>("InsertNewCards", QStringLiteral("Insert as new cards"), where);
    whereBox->addWidget(ReplaceSeries);
    whereBox->addWidget(InsertNewCards);
    whereBox->addStretch();
    PlaceTwips(where, 4200, 7020, 6420, 300);
    // Replacing can be chosen only after setSource() has found a series.
    InsertNewCards->setChecked(true);
    ReplaceSeries->setEnabled(false);

    // The source series is known by its line: keep it on the same card as lines come and go.
    connect(&m_deck, &Deck::reset, this, [this] { setSource(-1); });
    connect(&m_deck, &Deck::linesInserted, this, [this](int first, int count) {
        if (m_source >= 0 && first <= m_source) m_source += count;
    });
    connect(&m_deck, &Deck::linesRemoved, this, [this](int first, int count) {
        if (m_source < 0) return;
        if (first + count <= m_source)
            m_source -= count;
        else if (first <= m_source)
            setSource(-1);
    });
    connect(&m_deck, &Deck::linesMoved, this, [this](int first, int count, int to) {
        const int i = m_source;
        if (i < 0) return;
        if (i >= first && i < first + count)
            m_source = to + (i - first);
        else if (first < i && i < to + count)
            m_source = i - count;
        else if (to <= i && i < first)
            m_source = i + count;
    });

    connect(ClearTextBox, &QPushButton::clicked, this, &Reformat::ClearTextBox_Click);
    connect(ReformatButton, &QPushButton::clicked, this, &Reformat::ReformatButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &Reformat::CancelButton_Click);
    connect(OK, &QPushButton::clicked, this, &Reformat::OK_Click);

    // Somewhat larger than the boxes alone need: the button row sits below the output box and
    // the frames' captions wrap in the system font.
    setFixedSize(Twips(10740), Twips(8340));
    // A first placing with what is known now; showEvent() repeats it when the window appears.
    alignRuler();
}

void Reformat::buildInputFormat() {
    InputFormat = Named<QGroupBox>("InputFormat", QStringLiteral("Input Data Format"), this);
    PlaceTwips(InputFormat, 8220, 30, 2400, 2580);
    auto* box = new QVBoxLayout(InputFormat);
    box->setContentsMargins(6, 4, 4, 4);
    box->setSpacing(4);
    auto option = [&](const char* name, const QString& caption) {
        QRadioButton* b = Named<WrappedRadioButton>(name, caption, InputFormat, kTop);
        box->addWidget(b);
        return b;
    };
    Single = option("Single", QStringLiteral("1-Single Variable"));
    ElevDisch = option("ElevDisch", QStringLiteral("2-Elev, Discharge (SE, SQ cards)"));
    ElevVol = option("ElevVol", QStringLiteral("2-Elev, Vol/Area (SE, SV/SA cards)"));
    ElevDischVol =
        option("ElevDischVol", QStringLiteral("3-Elev, Discharge, Storage (SE, SQ, SV cards)"));
    box->addStretch();
    // Done before the presets are connected: a preset would call setInputFormat(), whose boxes
    // exist only after buildOutputFormat(). The boxes therefore get the values of this first
    // layout when they are made, and the two places must agree.
    Single->setChecked(true);

    // Choosing a layout proposes its card IDs; the user may still overwrite them.
    auto preset = [this](QRadioButton* b, QString id1, QString id2, QString id3, QString max,
                         bool reverse) {
        // The values are captured by copy because the lambda's parameters are gone when the signal
        // comes. A change of layout makes two buttons toggle, and only the one switched on may
        // write its IDs.
        connect(b, &QRadioButton::toggled, this, [=, this](bool on) {
            if (on) setInputFormat(id1, id2, id3, max, reverse);
        });
    };
    preset(Single, QStringLiteral("UI"), {}, {}, QStringLiteral("150"), false);
    preset(ElevDisch, QStringLiteral("SE"), QStringLiteral("SQ"), {}, QStringLiteral("20"), true);
    preset(ElevVol, QStringLiteral("SE"), QStringLiteral("SV"), {}, QStringLiteral("20"), true);
    preset(ElevDischVol, QStringLiteral("SE"), QStringLiteral("SQ"), QStringLiteral("SV"),
           QStringLiteral("20"), true);
}

void Reformat::buildOutputFormat() {
    OutputFormat = Named<QGroupBox>("OutputFormat", QStringLiteral("HEC-1 Output Format"), this);
    PlaceTwips(OutputFormat, 8220, 2700, 2400, 3822);
    auto* box = new QVBoxLayout(OutputFormat);
    box->setContentsMargins(6, 4, 4, 4);
    box->setSpacing(4);

    IDcodeLabel = PlainLabel("IDcodeLabel", QStringLiteral("Enter the 2 letter HEC-1 Card IDs:"),
                             OutputFormat);
    IDcodeLabel->setWordWrap(true);
    box->addWidget(IDcodeLabel);
    auto* ids = new QHBoxLayout;
    // The same ID as the preset of the single variable layout, which is checked at the start
    // without its preset having run.
    IDcode1 = IdBox("IDcode1", QStringLiteral("UI"), OutputFormat);
    IDcode2 = IdBox("IDcode2", {}, OutputFormat);
    IDcode3 = IdBox("IDcode3", {}, OutputFormat);
    for (QLineEdit* e : {IDcode1, IDcode2, IDcode3}) ids->addWidget(e);
    ids->addStretch();
    box->addLayout(ids);

    ReverseOrder =
        Named<WrappedCheckBox>("ReverseOrder", QStringLiteral("Reverse Order"), OutputFormat, kTop);
    box->addWidget(ReverseOrder);

    auto* max = new QHBoxLayout;
    MaxValuesLabel =
        PlainLabel("MaxValuesLabel", QStringLiteral("Max. number of values"), OutputFormat);
    MaxValuesLabel->setWordWrap(true);
    MaxValues = Named<QLineEdit>("MaxValues", QStringLiteral("150"), OutputFormat);
    // Every pasted value is reformatted; this only shows the layout's usual size.
    MaxValues->setReadOnly(true);
    MaxValues->setFixedWidth(MaxValues->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                             8);
    max->addWidget(MaxValuesLabel, 1);
    max->addWidget(MaxValues);
    box->addLayout(max);

    Free = Named<WrappedRadioButton>("Free", QStringLiteral("*FREE format"), OutputFormat, kTop);
    Fixed = Named<WrappedRadioButton>("Fixed", QStringLiteral("*FIX format"), OutputFormat, kTop);
    Fixed->setChecked(true);
    box->addWidget(Free);
    box->addWidget(Fixed);
    InsertFormatCommand = Named<WrappedCheckBox>(
        "InsertFormatCommand", QStringLiteral("Insert *Free or *Fix command"), OutputFormat, kTop);
    box->addWidget(InsertFormatCommand);
    box->addStretch();
}

// Overwrites whatever was typed into the boxes. It runs when another layout is chosen and when
// loadCard() brings in a card.
void Reformat::setInputFormat(const QString& id1, const QString& id2, const QString& id3,
                              const QString& maxValues, bool reverse) {
    IDcode1->setText(id1);
    IDcode2->setText(id2);
    IDcode3->setText(id3);
    MaxValues->setText(maxValues);
    ReverseOrder->setChecked(reverse);
}

// Both layouts with two columns count the same; they differ only in the IDs they propose. With
// none of the others checked the answer is 1.
int Reformat::seriesCount() const {
    if (ElevDischVol->isChecked()) return 3;
    if (ElevDisch->isChecked() || ElevVol->isChecked()) return 2;
    return 1;
}

// Read afresh from the widgets at each call. All three IDs are passed on whatever the number of
// series, so a box the layout does not use is still handed over.
ReformatEngine::ReformatOptions Reformat::options() const {
    ReformatEngine::ReformatOptions o;
    o.series = seriesCount();
    o.ids = {IDcode1->text(), IDcode2->text(), IDcode3->text()};
    o.reverseOrder = ReverseOrder->isChecked();
    o.freeFormat = Free->isChecked();
    o.insertFormatCommand = InsertFormatCommand->isChecked();
    return o;
}

// Accepts a line only if it lies in the deck and starts with a series ID; any other, -1 included,
// clears the source. The range is tested first because the card's text is read right after. The
// insert choice follows the outcome, so replacing is never left selected without a source.
void Reformat::setSource(int line) {
    const bool series =
        line >= 0 && line < m_deck.count() && Series::IsSeriesId(m_deck.line(line).left(2));
    m_source = series ? line : -1;
    ReplaceSeries->setEnabled(series);
    (series ? ReplaceSeries : InsertNewCards)->setChecked(true);
}

void Reformat::loadCard(const ReformatEngine::ClickedCard& card, int line) {
    setSource(line);
    // One card is one series of its own ID, whatever layout an earlier table chose.
    Single->setChecked(true);
    setInputFormat(card.id, {}, {}, QStringLiteral("150"), false);
    (card.fixed ? Fixed : Free)->setChecked(true);
    PasteText->setPlainText(m_source >= 0 ? sourceText(card) : card.text);
    Reformatted->clear();
    showProblems({});
    show();
    raise();
}

QString Reformat::sourceText(const ReformatEngine::ClickedCard& card) const {
    const std::optional<Series::Group> group = Series::GroupAt(m_deck, m_source);
    if (!group) return card.text;
    const Series::Run& run = group->runs[group->clicked];
    QStringList cards;
    for (int at : run.cardAt)
        cards << ReformatEngine::CardForReformat(m_deck.lineView(run.first + at), m_deck.codec())
                     .text;
    return cards.join(u'\n');
}

void Reformat::ClearTextBox_Click() {
    PasteText->clear();
    Reformatted->clear();
    showProblems({});
}

// The problems are shown before the early return, so input that gives no cards still shows what
// was found in it.
void Reformat::ReformatButton_Click() {
    const QString text = PasteText->toPlainText();
    const QStringList lines = ReformatEngine::ReformatLines(text, options());
    showProblems(ReformatEngine::CheckInput(text, options()));
    if (lines.isEmpty()) {
        Reformatted->clear();
        return;
    }
    // Every card ends with a line break, the last one too.
    Reformatted->setPlainText(lines.join(u'\n') + u'\n');
}

// The box is more than a display: OK_Click() asks for confirmation whenever it holds text. An
// empty list clears it and with it the question.
void Reformat::showProblems(const QStringList& problems) {
    Problems->setPlainText(problems.join(u'\n'));
}

// Only hides: both texts and the source stay for the next time the window is shown. No close event
// comes of this, so discarded() is not emitted.
void Reformat::CancelButton_Click() {
    hide();
}

// The refusals and the question come before the first change to the deck, so leaving at any of
// them keeps the deck and the window's text as they were. The cards are taken from the output box,
// so edits made there by hand count.
void Reformat::OK_Click() {
    if (!m_main.deckMayChange()) return;
    QStringList lines = Reformatted->toPlainText().split(u'\n');
    // The line break that ends the last card does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // An empty box splits into one empty string, which the step above removes, so pressing OK then
    // does nothing.
    if (lines.isEmpty()) return;
    // A carriage return left at the end would otherwise go along as a character of the card.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (const QString bad = m_deck.codec().unstorable(lines); !bad.isEmpty()) {
        m_prompt.message(this, m_deck.codec().refusalMessage(bad), windowTitle(),
                         Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    if (const QString why = ReformatEngine::ColumnsRefusal(lines, m_deck.codec()); !why.isEmpty()) {
        m_prompt.message(this, why, windowTitle(), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    if (!Problems->toPlainText().isEmpty() &&
        m_prompt.message(this, QStringLiteral("Insert anyway?"), windowTitle(),
                         Prompt::Buttons::YesNo, Prompt::Icon::Warning) != Prompt::Answer::Yes)
        return;
    // replaceSeries() reports false before it has changed anything, so going on to a plain
    // insertion cannot put the cards in twice.
    if (ReplaceSeries->isChecked() && m_source >= 0) {
        if (replaceSeries(lines)) {
            hide();
            return;
        }
        m_prompt.message(this,
                         QStringLiteral("The series this editor was opened from is no longer "
                                        "in the deck; the cards are inserted as new cards."),
                         windowTitle(), Prompt::Buttons::Ok, Prompt::Icon::Information);
        setSource(-1);
    }
    // Taken from the card list's current line, not from the series the window was opened from. It
    // is worked out only now, after the messages.
    const int at = ReformatEngine::InsertionPoint(m_deck, m_main.ListIndex());
    Deck::Edit edit(m_deck, tr("reformat insert (%1)").arg(DeckSteps::Lines(int(lines.size()))));
    // If the deck does not take the lines the window stays open and the text is kept.
    if (!m_deck.insertLines(at, lines)) return;  // sets the changed flag
    m_main.showList();
    // The new cards in sight, the first current; nothing opens on it.
    m_main.selectLine(at);
    hide();
}

bool Reformat::replaceSeries(const QStringList& lines) {
    const std::optional<Series::Group> group = Series::GroupAt(m_deck, m_source);
    if (!group) return false;
    // The runs whose ID the output holds; with none of them, the one the dialog came from.
    QList<Series::Run> runs;
    // If the group holds runs of SE, SQ and SV and the output has SE and SQ cards, those two runs
    // are replaced and SV stays.
    for (const Series::Run& r : group->runs)
        if (std::any_of(lines.cbegin(), lines.cend(),
                        [&](const QString& l) { return l.left(2) == r.id; }))
            runs.append(r);
    if (runs.isEmpty()) runs.append(group->runs[group->clicked]);
    int cards = 0;
    for (const Series::Run& r : runs) cards += int(r.lines.size());
    const int at = runs.first().first;
    // One edit spans the removals and the insertion. The number of cards is counted only for its
    // title.
    Deck::Edit edit(m_deck, tr("reformat replace of %1 (%2 by %3)")
                                .arg(group->title(), DeckSteps::Lines(cards),
                                     DeckSteps::Lines(int(lines.size()))));
    // Only the cards go; a comment between them stays, after the new cards.
    for (auto r = runs.crbegin(); r != runs.crend(); ++r)
        for (auto c = r->cardAt.crbegin(); c != r->cardAt.crend(); ++c)
            m_deck.removeLines(r->first + *c, 1);
    m_deck.insertLines(at, lines);
    m_source = -1;
    // The replaced cards are gone, so the next OK inserts new cards unless loadCard() has set a
    // source again.
    setSource(-1);
    m_main.showList();
    m_main.selectLine(at);
    return true;
}

// Closing the window from its frame, unlike Cancel, tells listeners through discarded().
void Reformat::closeEvent(QCloseEvent* event) {
    event->accept();
    emit discarded();
}

void Reformat::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    alignRuler();
}

// The ruler's first character sits exactly above the output box's first column, whatever
// frame and margin the style gives the box.
void Reformat::alignRuler() {
    // The style's fonts and margins apply only once a widget is polished; measured earlier, the
    // first column could lie elsewhere.
    ensurePolished();
    Reformatted->ensurePolished();
    // A fresh cursor stands at the start of the document, and its rectangle is in viewport
    // coordinates. Mapping it to the window takes in the box's position, frame and margin; only
    // the ruler's x is changed.
    const QRect start = Reformatted->cursorRect(QTextCursor(Reformatted->document()));
    const int x = Reformatted->viewport()->mapTo(this, QPoint(start.left(), 0)).x();
    Ruler->move(x, Ruler->y());
}
