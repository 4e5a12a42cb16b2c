/*
 * Builds the configuration window and ties its controls to a ConfigureOptions object that belongs
 * to the caller. The constructor places the controls at designed positions in twips, widens them
 * where the font needs it, loads the current options into them and only then connects the
 * handlers. From there each handler changes one option and calls store(), which writes them to the
 * settings file. The program path also feeds testHec1(), which reads the stored option rather than
 * the field, so the option has to be updated before the test runs.
 */
#include "app/Configure.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/run/Hec1Program.h"
#include "core/util/Prompt.h"
#include "ui/kit/Twips.h"

namespace {

// The designed width, or the caption's whole width where the font needs more: a cut caption
// ("Reformat Edi") says nothing.
void FitCaption(QWidget* w) {
    // Only ever grows, and the top left corner stays put: a control 97 wide and 25 high with a
    // hint of 120 by 22 becomes 120 by 25.
    const QSize hint = w->sizeHint();
    w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
}

// A frame grows to hold its controls.
void FitFrame(QGroupBox* frame) {
    // Starts as a null rectangle, which a union ignores, so the result is the bounds of the
    // children alone. Only direct children count, because geometry() is relative to the parent and
    // deeper widgets would be measured from another origin.
    QRect all;
    for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        all |= c->geometry();
    frame->resize(std::max(frame->width(), all.right() + Twips(120)),
                  std::max(frame->height(), all.bottom() + Twips(120)));
}

}  // namespace

// The options and the prompt are held by reference and must outlive this window. Qt::Window makes
// it a window of its own even though it has a parent.
Configure::Configure(ConfigureOptions& options, QString settingsFile, Prompt& prompt,
                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_options(options),
      m_settingsFile(std::move(settingsFile)),
      m_prompt(prompt) {
    setObjectName(QStringLiteral("Configure"));
    setWindowTitle(QStringLiteral("Brimwell Configuration"));
    move(Twips(1140), Twips(1512));
    SizeTwips(this, 7776, 6480);

    Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    PlaceTwips(Ok, 6840, 6000, 735, 375);
    connect(Ok, &QPushButton::clicked, this, &QWidget::hide);

    Frame1 = new QGroupBox(QStringLiteral("Startup Options"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    PlaceTwips(Frame1, 120, 240, 3015, 2415);

    LoadLastFile = new QCheckBox(QStringLiteral("Load last used data file"), Frame1);
    LoadLastFile->setObjectName(QStringLiteral("LoadLastFile"));
    LoadLastFile->setToolTip(tr("A start without a deck opens the deck opened last"));
    PlaceTwips(LoadLastFile, 120, 240, 2655, 255);

    Check2 = new QCheckBox(QStringLiteral("Check the deck before Save and Run"), Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setToolTip(tr("With errors in the deck, Save and Run asks before HEC-1 runs"));
    PlaceTwips(Check2, 120, 600, 2655, 255);

    ClickLabel = new QLabel(tr("A click on a card line opens:"), Frame1);
    ClickLabel->setObjectName(QStringLiteral("ClickLabel"));
    PlaceTwips(ClickLabel, 120, 1320, 2655, 255);

    FieldEditor = new QRadioButton(QStringLiteral("Field Editor"), Frame1);
    FieldEditor->setObjectName(QStringLiteral("FieldEditor"));
    PlaceTwips(FieldEditor, 120, 1680, 1575, 375);

    ReformatEditor = new QRadioButton(QStringLiteral("Reformat Editor"), Frame1);
    ReformatEditor->setObjectName(QStringLiteral("ReformatEditor"));
    PlaceTwips(ReformatEditor, 120, 2040, 1455, 255);

    // The casts give the braced list a single element type, which the loop cannot deduce from
    // pointers to different classes.
    for (QWidget* w : {static_cast<QWidget*>(LoadLastFile), static_cast<QWidget*>(Check2),
                       static_cast<QWidget*>(ClickLabel), static_cast<QWidget*>(FieldEditor),
                       static_cast<QWidget*>(ReformatEditor)})
        FitCaption(w);
    // Has to follow the caption fitting, since the frame is measured from the final sizes of its
    // controls.
    FitFrame(Frame1);

    Hec1Frame = new QGroupBox(tr("HEC-1 program"), this);
    Hec1Frame->setObjectName(QStringLiteral("Hec1Frame"));
    // As designed, Frame1 ends at 240 + 2415 = 2655 twips, and the gap of 240 lands close to 2880.
    // Once FitFrame has made Frame1 taller, the second value wins and this frame moves down
    // instead of being overlapped.
    const int hecTop = std::max(Twips(2880), Frame1->geometry().bottom() + Twips(240));
    Hec1Frame->setGeometry(Twips(120), hecTop, Twips(7536), Twips(2280));
    auto* pathLabel = new QLabel(tr("&Program (empty: hec1.exe beside Brimwell):"), Hec1Frame);
    pathLabel->setObjectName(QStringLiteral("Hec1PathLabel"));
    PlaceTwips(pathLabel, 120, 300, 7200, 255);
    FitCaption(pathLabel);
    Hec1Path = new QLineEdit(Hec1Frame);
    Hec1Path->setObjectName(QStringLiteral("Hec1Path"));
    Hec1Path->setClearButtonEnabled(true);
    // The & in the label's caption needs a buddy: Alt+P then puts the focus in the path field.
    pathLabel->setBuddy(Hec1Path);
    PlaceTwips(Hec1Path, 120, 660, 5700, 345);
    Hec1Browse = new QPushButton(tr("Browse..."), Hec1Frame);
    Hec1Browse->setObjectName(QStringLiteral("Hec1Browse"));
    PlaceTwips(Hec1Browse, 5940, 645, 1455, 375);
    Hec1Test = new QPushButton(tr("Test"), Hec1Frame);
    Hec1Test->setObjectName(QStringLiteral("Hec1Test"));
    Hec1Test->setToolTip(tr("Say which program a run would start, and how"));
    PlaceTwips(Hec1Test, 120, 1140, 1455, 375);
    Hec1Runner = new QLabel(Hec1Frame);
    Hec1Runner->setObjectName(QStringLiteral("Hec1Runner"));
    // The label shows paths and environment text, which must appear literally and not be taken for
    // markup.
    Hec1Runner->setTextFormat(Qt::PlainText);
    Hec1Runner->setWordWrap(true);
    Hec1Runner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Hec1Runner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceTwips(Hec1Runner, 1740, 1140, 5655, 1020);
    for (QPushButton* b : {Hec1Browse, Hec1Test}) FitCaption(b);
    // OK keeps its right edge where it was designed when the style wants a wider button.
    FitCaption(Ok);
    // The designed right edge is 6840 + 735 = 7575 twips; subtracting the fitted width lets a
    // wider button grow to the left.
    Ok->move(Twips(6840 + 735) - Ok->width(), Ok->y());

    // The dialog shows the options as they are; every change is kept at once.
    LoadLastFile->setChecked(m_options.loadLastDeck);
    Check2->setChecked(m_options.checkBeforeRun);
    (m_options.reformatClick.value_or(false) ? ReformatEditor : FieldEditor)->setChecked(true);
    Hec1Path->setText(m_options.hec1Program);
    // The handlers are connected after the controls have their starting values. Connected earlier,
    // setChecked and setText would already write the settings file while the window is being
    // built.
    connect(LoadLastFile, &QCheckBox::toggled, this, [this](bool on) {
        m_options.loadLastDeck = on;
        store();
    });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
        m_options.checkBeforeRun = on;
        store();
    });
    // The two radio buttons share a parent and exclude each other, so choosing Field Editor
    // switches this one off and arrives here with on false; one handler covers both. An option
    // that was never set stays unset until the choice changes.
    connect(ReformatEditor, &QRadioButton::toggled, this, [this](bool on) {
        m_options.reformatClick = on;
        store();
    });
    // Runs for typing and for setText alike, so a path chosen with Browse is stored here too. Only
    // the stored value is trimmed; the field keeps what was typed.
    connect(Hec1Path, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_options.hec1Program = text.trimmed();
        store();
        Hec1Runner->clear();  // what Test said was about the old name
    });
    connect(Hec1Browse, &QPushButton::clicked, this, [this] {
        Prompt::FileDialog d;
        d.title = tr("HEC-1 program");
        d.filter = QStringLiteral("Programs(*.exe)|*.exe|All files(*.*)|*.*");
        d.mustExist = true;
        d.proposed = Hec1Path->text();
        // A cancelled dialog or an empty name leaves the field and the option as they were.
        if (const auto chosen = m_prompt.chooseFile(this, d); chosen && !chosen->isEmpty()) {
            // Comes before testHec1(), because the change signal stores the new path and clears
            // the old result; the other way round, the test would use the old path and its answer
            // would be wiped.
            Hec1Path->setText(QDir::toNativeSeparators(*chosen));
            testHec1();
        }
    });
    connect(Hec1Test, &QPushButton::clicked, this, &Configure::testHec1);
}

// Writes from m_options, so a handler must set its option before calling this.
void Configure::store() {
    m_options.write(m_settingsFile);
}

void Configure::testHec1() {
    QString text = RunnerText(FindHec1(m_options.hec1Program));
    // Unset and empty count the same here. The variable's value is filled in before text is
    // appended, so a %1 inside text is not replaced.
    if (const QString env = qEnvironmentVariable("BRIMWELL_HEC1"); !env.isEmpty())
        text =
            tr("BRIMWELL_HEC1 is set to %1 and is used instead of this choice. ").arg(env) + text;
    Hec1Runner->setText(text);
}
