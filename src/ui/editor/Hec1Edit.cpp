#include "ui/editor/Hec1Edit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "core/document/Deck.h"
#include "core/editor/CardLine.h"
#include "core/series/SeriesCards.h"
#include "core/util/CardGeometry.h"
#include "core/util/Prompt.h"
#include "ui/editor/FieldBox.h"
#include "ui/kit/MainServices.h"
#include "ui/kit/Twips.h"
#include "ui/kit/UiKit.h"

using UiKit::Named;

namespace {

constexpr int kWidth = 6456, kHeight = 7464;
constexpr int kWholeLineLimit = 78;
constexpr int kRowTop = 2160, kRowStep = 480;

void SetBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QPlainTextEdit* ReadOnlyText(QWidget* parent, const QString& name, const QColor& back) {
    auto* t = Named<QPlainTextEdit>(name, parent);
    t->setReadOnly(true);
    t->setFont(UiKit::Arial(8.4));
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setFocusPolicy(Qt::ClickFocus);  // Tab and Enter go from value to value
    t->document()->setDocumentMargin(1);
    SetBase(t, back);
    return t;
}

// The height a description box needs to show all of its text at its width, laid out as the
// box lays it out.
int NeededHeight(const QPlainTextEdit* box) {
    QTextDocument doc;
    doc.setDefaultFont(box->font());
    doc.setDocumentMargin(box->document()->documentMargin());
    doc.setPlainText(box->toPlainText());
    // Measured as if the scroll bar took its room, so that the text never needs it: a box one
    // line short would show the bar, wrap narrower and need yet another line.
    const int bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
    doc.setTextWidth(box->width() - 2 * box->frameWidth() - bar);
    const int lines = doc.lineCount();
    return int(std::ceil(doc.size().height())) + 2 * box->frameWidth() + 4 +
           lines * std::max(0, box->fontMetrics().leading());
}

QString WholeLineText(const QString& id) {
    if (id == QLatin1String("KK"))
        return QStringLiteral(
            "Station name in columns 3-8 (up to six characters); anything after "
            "it is a description for the reader.");
    if (id == QLatin1String("ID"))
        return QStringLiteral("A title line of the job, printed at the head of the output.");
    if (id == QLatin1String("KM"))
        return QStringLiteral("A message line, printed in the output with the station.");
    if (id.isEmpty()) return QStringLiteral("A comment or control line, kept as it stands.");
    return QStringLiteral("The text after the card ID, as it stands.");
}

}  // namespace

Hec1Edit::Hec1Edit(Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_deck(deck), m_main(main), m_prompt(prompt) {
    setObjectName(QStringLiteral("Hec1Edit"));
    setWindowTitle(QStringLiteral("Brimwell Field Editor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(UiKit::Arial(7.8));
    const QColor buttonFace = palette().color(QPalette::Button);

    CardID = Named<QLabel>(QStringLiteral("CardID"), this);
    CardID->setTextFormat(Qt::PlainText);
    CardID->setText(QStringLiteral("Card ID"));
    CardID->setFont(UiKit::Arial(9.6, true));
    PlaceTwips(CardID, 480, 120, 972, 252);

    CardDescription = ReadOnlyText(this, QStringLiteral("CardDescription"), QColor(224, 224, 224));
    PlaceTwips(CardDescription, 1680, 0, 4812, 2145);

    Field[0] = Named<FieldBox>(QStringLiteral("Field0"), this);
    Field[0]->setTypingLimit(kWholeLineLimit);
    Field[0]->setCodec(&m_deck.codec());
    Field[0]->setFont(UiKit::Arial(7.8));
    SetBase(Field[0], buttonFace);
    PlaceTwips(Field[0], 0, 1680, 6375, 315);

    for (int i = 1; i <= 10; ++i) {
        const int top = kRowTop + kRowStep * (i - 1);
        QLineEdit* var = Named<QLineEdit>(QStringLiteral("Var%1").arg(i), this);
        var->setFrame(false);
        var->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        var->setReadOnly(true);
        var->setFocusPolicy(Qt::ClickFocus);
        var->setFont(UiKit::Arial(8.4));
        SetBase(var, buttonFace);
        PlaceTwips(var, 0, top, 800, 288);
        Var[i] = var;

        FieldBox* field = Named<FieldBox>(QStringLiteral("Field%1").arg(i), this);
        field->setTypingLimit(CardGeometry::FieldWidth(i));
        field->setCodec(&m_deck.codec());
        field->setFont(UiKit::Arial(7.8));
        PlaceTwips(field, 840, top, 800, 288);
        Field[i] = field;

        Des[i] = ReadOnlyText(this, QStringLiteral("Des%1").arg(i), QColor(255, 255, 192));
        // 510 twips would overlap the next row and hide the last line of each description.
        PlaceTwips(Des[i], 1680, top, 4700, kRowStep);

        // Under the variable's name, in the room the row leaves below the value box.
        Cols[i] = Named<QLabel>(QStringLiteral("Cols%1").arg(i), this);
        Cols[i]->setTextFormat(Qt::PlainText);
        Cols[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Cols[i]->setFont(UiKit::Arial(6.6));
        PlaceTwips(Cols[i], 0, top + 288, 800, kRowStep - 288);
    }

    WholeLineCaption = Named<QLabel>(QStringLiteral("WholeLineCaption"), this);
    WholeLineCaption->setTextFormat(Qt::PlainText);
    WholeLineCaption->setWordWrap(true);
    WholeLineCaption->setFont(UiKit::Arial(7.8));
    PlaceTwips(WholeLineCaption, 0, kRowTop + 360, 6375, 500);
    WholeLineCaption->hide();

    Frame1 = Named<QGroupBox>(QStringLiteral("Frame1"), this);
    Frame1->setTitle(QStringLiteral("Data Format"));
    // The caption sits on the top border, as the frame is too low for a caption line of its own.
    Frame1->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; top: -1px; padding: 0 2px; }"));
    Frame1->setFont(UiKit::Arial(7.8));
    PlaceTwips(Frame1, 1800, 6960, 2292, 450);
    Fixed = Named<QRadioButton>(QStringLiteral("Fixed"), Frame1);
    Fixed->setText(QStringLiteral("Fixed"));
    Fixed->setFont(UiKit::Arial(7.8));
    PlaceTwips(Fixed, 120, 170, 732, 250);
    Free = Named<QRadioButton>(QStringLiteral("Free"), Frame1);
    Free->setText(QStringLiteral("Free 1,2,3..."));
    Free->setFont(UiKit::Arial(7.8));
    PlaceTwips(Free, 840, 170, 1332, 250);
    Fixed->setChecked(true);

    IndexNumber = Named<QLineEdit>(QStringLiteral("IndexNumber"), this);
    IndexNumber->setReadOnly(true);
    IndexNumber->setFocusPolicy(Qt::ClickFocus);
    PlaceTwips(IndexNumber, 120, 7080, 732, 288);
    // Users count lines from 1, as the card list does; the index stays for whoever reads it.
    IndexNumber->hide();
    LineLabel = Named<QLabel>(QStringLiteral("LineLabel"), this);
    LineLabel->setTextFormat(Qt::PlainText);
    LineLabel->setFont(UiKit::Arial(7.8));
    PlaceTwips(LineLabel, 120, 7080, 900, 288);

    EditSeries = Named<QPushButton>(QStringLiteral("EditSeries"), this);
    EditSeries->setText(QStringLiteral("Series..."));
    EditSeries->setToolTip(QStringLiteral("Edit the whole series in a table with a plot"));
    EditSeries->setAutoDefault(false);
    PlaceTwips(EditSeries, 1020, 7080, 760, 300);
    EditSeries->hide();
    connect(EditSeries, &QPushButton::clicked, this, [this] {
        const int line = editIndex();
        if (line < 0) return;
        if (edited()) SaveData();
        hide();
        emit seriesRequested(line);
    });
    connect(Fixed, &QRadioButton::toggled, this, &Hec1Edit::showColumns);

    CancelEdit = Named<QPushButton>(QStringLiteral("CancelEdit"), this);
    CancelEdit->setText(QStringLiteral("Cancel"));
    PlaceTwips(CancelEdit, 4200, 7080, 1212, 300);
    OK = Named<QPushButton>(QStringLiteral("OK"), this);
    OK->setText(QStringLiteral("OK"));
    PlaceTwips(OK, 5520, 7080, 852, 300);
    // A plain window has no default button, so Enter in a value box cannot press OK.
    OK->setAutoDefault(false);
    CancelEdit->setAutoDefault(false);

    QWidget* previous = Field[0];
    for (QWidget* w : std::initializer_list<QWidget*>{
             Field[1], Field[2], Field[3], Field[4], Field[5], Field[6], Field[7], Field[8],
             Field[9], Field[10], Fixed, Free, OK, CancelEdit}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // From the keyboard: Esc cancels, Ctrl+Enter stores, in whichever box the focus is.
    for (FieldBox* f : Field) f->installEventFilter(this);
    connect(OK, &QPushButton::clicked, this, &Hec1Edit::OK_Click);
    connect(CancelEdit, &QPushButton::clicked, this, &Hec1Edit::CancelEdit_Click);

    // The open edit is known by its line's index: keep it pointing at the same line when lines
    // are inserted, removed or moved around it, and let it go when its line is removed or the
    // deck replaced, so that OK never writes over another line.
    connect(&m_deck, &Deck::reset, this, &Hec1Edit::dropEdit);
    connect(&m_deck, &Deck::linesInserted, this, [this](int first, int count) {
        if (first <= m_editIndex) followEdit(m_editIndex + count);
    });
    connect(&m_deck, &Deck::linesRemoved, this, [this](int first, int count) {
        if (first + count <= m_editIndex) {
            followEdit(m_editIndex - count);
        } else if (first <= m_editIndex && m_editOpen) {
            // What was typed goes with its line; the line the list made current in its place
            // opens as a click on it would.
            dropEdit();
            m_main.DataFileList1_Click();
        }
    });
    connect(&m_deck, &Deck::linesMoved, this, [this](int first, int count, int to) {
        const int i = m_editIndex;
        if (i >= first && i < first + count)
            followEdit(to + (i - first));
        else if (first < i && i < to + count)  // moved down past it
            followEdit(i - count);
        else if (to <= i && i < first)  // moved up past it
            followEdit(i + count);
    });

    ClearFields(1);
    fitWidth();
    move(Twips(2220), Twips(1128));
}

void Hec1Edit::ClearFields(int layout) {
    m_beyond.clear();
    m_openedBytes = {};
    m_openedText = {};
    for (FieldBox* f : Field) {
        f->setText(QString());
        f->hide();
    }
    for (int i = 1; i <= 10; ++i) {
        Var[i]->hide();
        Des[i]->hide();
    }
    for (int i = 1; i <= 10; ++i) Cols[i]->hide();
    WholeLineCaption->hide();
    EditSeries->hide();
    if (layout == 0) {
        Field[0]->show();
    } else {
        for (int i = 1; i <= 10; ++i) {
            Var[i]->show();
            Field[i]->show();
            Des[i]->show();
            Cols[i]->show();
        }
    }
    layoutRows();
    fitWidth();
}

void Hec1Edit::showLine(int index, const CardLine::LineDescription& line) {
    using CardLine::Layout;
    if (line.layout == Layout::None) return;
    IndexNumber->setText(QString::number(index));
    CardID->setText(line.cardId);
    if (line.layout == Layout::WholeLine) {
        ClearFields(0);
        showBytes(0, line.text);
        if (line.typingLimit > 0) Field[0]->setTypingLimit(line.typingLimit);
        placeWholeLineAtFieldRow();
        WholeLineCaption->setText(WholeLineText(line.cardId));
        WholeLineCaption->move(WholeLineCaption->x(),
                               Field[0]->geometry().bottom() + 1 + Twips(60));
        WholeLineCaption->show();
    } else if (line.layout == Layout::End) {
        ClearFields(0);
    } else {
        (line.fixed ? Fixed : Free)->setChecked(true);
        ClearFields(1);
        for (int i = 1; i <= CardGeometry::kFieldCount; ++i) {
            const CardLine::FieldDescription& f = line.fields[i - 1];
            showBytes(i, f.value);
            Var[i]->setText(f.name);
            showDescription(Des[i], f.description);
        }
        // Values past the tenth have no box; they are kept for the store.
        m_beyond = line.values.mid(CardGeometry::kFieldCount);
        // Only the fields the card has: those the catalogue knows, and any holding a value. A
        // card the catalogue knows nothing of keeps all ten.
        const bool anyKnown =
            std::any_of(line.fields.cbegin(), line.fields.cend(),
                        [](const CardLine::FieldDescription& f) { return f.known; });
        for (int i = 1; i <= CardGeometry::kFieldCount; ++i) {
            const CardLine::FieldDescription& f = line.fields[i - 1];
            const bool has = !anyKnown || f.known || !f.value.isEmpty();
            for (QWidget* w : {static_cast<QWidget*>(Var[i]), static_cast<QWidget*>(Field[i]),
                               static_cast<QWidget*>(Des[i]), static_cast<QWidget*>(Cols[i])})
                w->setVisible(has);
        }
        EditSeries->setVisible(Series::IsSeriesId(line.cardId));
        showColumns();
        layoutRows();
    }
    showDescription(CardDescription, line.cardDescription);
    openEdit(index);
}

void Hec1Edit::placeWholeLineAtFieldRow() {
    Field[0]->move(Field[0]->x(), Field[1]->y());
}

void Hec1Edit::setWholeLineWidth(int width) {
    Field[0]->resize(width, Field[0]->height());
    fitWidth();
}

void Hec1Edit::fitWidth() {
    int width = Twips(kWidth);
    if (!Field[0]->isHidden()) width = std::max(width, Field[0]->geometry().right() + 1 + 6);
    setFixedSize(width, std::max(m_height, Twips(kHeight)));
}

void Hec1Edit::showColumns() {
    for (int i = 1; i <= CardGeometry::kFieldCount; ++i) {
        const int from = CardGeometry::kIdWidth + CardGeometry::FieldOffset(i) + 1;
        Cols[i]->setText(
            Fixed->isChecked()
                ? QStringLiteral("cols %1-%2").arg(from).arg(from + CardGeometry::FieldWidth(i) - 1)
                : QStringLiteral("value %1").arg(i));
    }
}

void Hec1Edit::layoutRows() {
    int top = Twips(kRowTop);
    for (int i = 1; i <= CardGeometry::kFieldCount; ++i) {
        if (Field[i]->isHidden()) continue;
        const int height = std::max(Twips(kRowStep), NeededHeight(Des[i]));
        Var[i]->move(Var[i]->x(), top);
        Field[i]->move(Field[i]->x(), top);
        Cols[i]->move(Cols[i]->x(), top + Twips(288));
        Des[i]->setGeometry(Des[i]->x(), top, Des[i]->width(), height);
        top += height;
    }
    // The buttons keep their places unless the rows reach down to them.
    const int shift = std::max(0, top - Twips(6960));
    const auto place = [shift](QWidget* w, int y) { w->move(w->x(), Twips(y) + shift); };
    place(Frame1, 6960);
    place(IndexNumber, 7080);
    place(LineLabel, 7080);
    place(CancelEdit, 7080);
    place(OK, 7080);
    place(EditSeries, 7080);
    m_height = Twips(kHeight) + shift;
}

void Hec1Edit::showDescription(QPlainTextEdit* box, const QString& text) {
    box->setPlainText(text);
    // The boxes show two lines; the tooltip shows all of it. Escaped: the text is data.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setToolTip(text.isEmpty() ? QString()
                                   : QStringLiteral("<p style='white-space:pre-wrap'>") +
                                         lines.toHtmlEscaped() + QStringLiteral("</p>"));
}

void Hec1Edit::showBytes(int box, const QString& bytes) {
    const QByteArray raw = bytes.toLatin1();
    const DeckCodec& codec = m_deck.codec();
    m_openedBytes[size_t(box)] = bytes;
    m_openedText[size_t(box)] = codec.decode(raw);
    Field[box]->setText(m_openedText[size_t(box)]);
    // Half of a two-byte character at a field's edge shows as U+FFFD; left alone it keeps its
    // byte, and the tooltip says why the box looks so.
    Field[box]->setToolTip(
        codec.decodesCleanly(raw)
            ? QString()
            : tr("These columns hold bytes that are no whole %1 character (%2); they are kept "
                 "unless the value is changed.")
                  .arg(codec.name(), QString::fromLatin1(raw.toHex(' ').toUpper())));
}

QByteArray Hec1Edit::composedBytes(QString* why) const {
    const DeckCodec& codec = m_deck.codec();
    // A box as it was opened gives back its bytes, whatever they decode to.
    const auto bytesOf = [&](int box, QString* refusal) -> QString {
        const QString text = Field[box]->text();
        if (text == m_openedText[size_t(box)]) return m_openedBytes[size_t(box)];
        if (const QString bad = codec.unstorable(text); !bad.isEmpty()) {
            if (refusal->isEmpty()) *refusal = codec.refusalMessage(bad);
            return {};
        }
        return QString::fromLatin1(codec.encode(text));
    };
    QString refusal;
    const QString id = CardID->text();
    QString line;
    if (!Field[0]->isHidden()) {
        line = CardLine::ComposeWholeLine(id, bytesOf(0, &refusal));
    } else {
        QStringList values;
        for (int i = 1; i <= 10; ++i) {
            values.append(bytesOf(i, &refusal));
            // A fixed value too long for its columns would lose its first bytes, and with them
            // maybe half of a character: in a code page of two-byte characters it is refused.
            const qsizetype width = values.last().trimmed().size();
            if (refusal.isEmpty() && Fixed->isChecked() && codec.isMultiByte() &&
                width > CardGeometry::FieldWidth(i))
                refusal = tr("Field %1 takes %2 bytes in %3; its columns hold %4. Nothing was "
                             "changed.")
                              .arg(i)
                              .arg(width)
                              .arg(codec.name())
                              .arg(CardGeometry::FieldWidth(i));
        }
        values += m_beyond;
        line = Fixed->isChecked() ? CardLine::ComposeFixedKeepingAll(id, values)
                                  : CardLine::ComposeFreeKeepingAll(id, values);
    }
    if (why) *why = refusal;
    return refusal.isEmpty() ? line.toLatin1() : QByteArray();
}

QString Hec1Edit::composedLine() const {
    return m_deck.codec().decode(composedBytes(nullptr));
}

QStringList Hec1Edit::boxState() const {
    QStringList state;
    for (const FieldBox* f : Field)
        if (!f->isHidden()) state.append(f->text());
    // The format counts in the field layout only; whole lines are composed as they stand.
    if (Field[0]->isHidden())
        state.append(Fixed->isChecked() ? QStringLiteral("fixed") : QStringLiteral("free"));
    return state;
}

bool Hec1Edit::edited() const {
    return m_editOpen && boxState() != m_opened;
}

bool Hec1Edit::SaveData() {
    if (!m_editOpen || !m_main.deckMayChange()) return true;
    if (CardID->text() == QLatin1String("ZZ")) return true;  // the end card is never written back
    const int index = m_editIndex;
    if (index < 0 || index >= m_deck.count()) return true;
    // A line nobody changed keeps its bytes: composing it again would realign its columns,
    // split values that run over a column edge and drop what lies past column 80.
    if (!edited()) return true;
    QString why;
    const QByteArray bytes = composedBytes(&why);
    if (!why.isEmpty()) {
        m_prompt.message(this, why, windowTitle(), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return false;
    }
    {
        // A store that changes bytes sets the changed flag, also on the way to another command.
        Deck::Edit edit(m_deck, tr("field edit on line %1").arg(index + 1));
        m_deck.replaceLineBytes(index, bytes);
    }
    m_main.lineStored(index);
    return true;
}

void Hec1Edit::OK_Click() {
    // The store sets the flag when it changes a byte; OK on an untouched line is no change.
    // A refused store keeps the window open on the values, for them to be put right.
    if (SaveData()) hide();
}

void Hec1Edit::CancelEdit_Click() {
    IndexNumber->clear();
    LineLabel->clear();
    hide();
}

void Hec1Edit::openEdit(int index) {
    m_editIndex = index;
    IndexNumber->setText(QString::number(index));
    LineLabel->setText(QStringLiteral("Line %1").arg(index + 1));
    fitWidth();
    // A move in the card list opens the line here without taking the keys from the list:
    // Enter or F2 there gives this window the focus (Brimwell::focusEditor).
    show();
    raise();
    m_editOpen = true;
    m_opened = boxState();
}

bool Hec1Edit::editorKey(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
        CancelEdit_Click();
        return true;
    }
    if (enter && (e->modifiers() & Qt::ControlModifier)) {
        OK_Click();
        return true;
    }
    return false;
}

void Hec1Edit::keyPressEvent(QKeyEvent* e) {
    if (!editorKey(e)) QWidget::keyPressEvent(e);
}

bool Hec1Edit::eventFilter(QObject* watched, QEvent* e) {
    // The value boxes would take Esc themselves.
    if (e->type() == QEvent::KeyPress && editorKey(static_cast<QKeyEvent*>(e))) return true;
    return QWidget::eventFilter(watched, e);
}

void Hec1Edit::closeEvent(QCloseEvent* e) {
    // The title bar's close box acts as Cancel; the window is kept for the next edit.
    IndexNumber->clear();
    QWidget::closeEvent(e);
    if (e->isAccepted()) m_editOpen = false;
}

void Hec1Edit::hideEvent(QHideEvent* e) {
    // Hidden by the program (not minimised by the desktop): the edit is over.
    if (!e->spontaneous()) m_editOpen = false;
    QWidget::hideEvent(e);
}

void Hec1Edit::dropEdit() {
    if (!m_editOpen) return;
    IndexNumber->clear();
    hide();
    m_editOpen = false;
}

void Hec1Edit::followEdit(int index) {
    if (!m_editOpen) return;
    m_editIndex = index;
    IndexNumber->setText(QString::number(m_editIndex));
    LineLabel->setText(QStringLiteral("Line %1").arg(m_editIndex + 1));
}
