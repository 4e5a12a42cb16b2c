/*
 * A small bar that turns typing, buttons and keys into signals and shows the answer it is given;
 * it does no searching itself. One text field serves two modes, and open() swaps its content,
 * captions and buttons between them. Enter and the Next and Previous buttons all go through
 * submit(), which picks the signal by mode. The receiver is expected to report back through
 * showResult() or showNote(), and that note lasts until the text changes or the bar is opened
 * again.
 */
#include "ui/cardlist/FindBar.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

template <class W>
W* Named(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new W(text, parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    FindLabel = Named<QLabel>(this, "FindLabel", tr("Find:"));
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindLabel->setBuddy(FindText);
    FindNext = Named<QPushButton>(this, "FindNext", tr("Next"));
    FindPrevious = Named<QPushButton>(this, "FindPrevious", tr("Previous"));
    MatchCase = Named<QCheckBox>(this, "MatchCase", tr("Match case"));
    FindNote = Named<QLabel>(this, "FindNote");
    FindNote->setTextFormat(Qt::PlainText);
    // A small icon button: the window the bar sits in has its own "Close", which closes the
    // window; two captions alike would leave the user guessing which is which. The icon comes
    // with the first opening (open()), as does the text's clear button.
    FindClose = Named<QPushButton>(this, "FindClose");
    FindClose->setFlat(true);
    FindClose->setToolTip(tr("Close the find bar (Esc)"));
    FindClose->setAccessibleName(tr("Close the find bar"));
    // Without focus of their own the buttons leave the cursor in the text field when clicked, and
    // without auto-default they don't take the Enter key in a dialog.
    for (QPushButton* b : {FindNext, FindPrevious, FindClose}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    FindNext->setToolTip(tr("Next match (F3)"));
    FindPrevious->setToolTip(tr("Previous match (Shift+F3)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    row->addWidget(FindLabel);
    row->addWidget(FindText, 1);
    row->addWidget(FindNext);
    row->addWidget(FindPrevious);
    row->addWidget(MatchCase);
    row->addWidget(FindNote, 1);
    row->addWidget(FindClose);

    // returnPressed carries no modifiers, so Shift is read from the application's keyboard state.
    connect(FindText, &QLineEdit::returnPressed, this, [this] {
        const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        submit(shift ? LineSearch::Direction::Backward : LineSearch::Direction::Forward);
    });
    connect(FindNext, &QPushButton::clicked, this,
            [this] { submit(LineSearch::Direction::Forward); });
    connect(FindPrevious, &QPushButton::clicked, this,
            [this] { submit(LineSearch::Direction::Backward); });
    // A note about the previous text no longer applies. A line number being typed must not light
    // up as a match, hence the test of the mode.
    connect(FindText, &QLineEdit::textChanged, this, [this](const QString& text) {
        FindNote->clear();
        if (m_mode == Mode::Find) emit highlightChanged(text, caseSensitivity());
    });
    connect(MatchCase, &QCheckBox::toggled, this,
            [this] { emit highlightChanged(FindText->text(), caseSensitivity()); });
    // Esc comes here too, by way of click(), so both ways of closing clear the highlight before
    // closed() is raised.
    connect(FindClose, &QPushButton::clicked, this, [this] {
        hide();
        emit highlightChanged({}, caseSensitivity());
        emit closed();
    });
    hide();
}

void FindBar::open(Mode mode) {
    if (m_mode != mode) {
        // The search text has to be saved before the field is overwritten. With "GA" typed, going
        // to a line stores "GA" and empties the field; returning to Find puts "GA" back.
        if (m_mode == Mode::Find) m_findText = FindText->text();
        // Set before setText() below, because the textChanged handler looks at the mode: emptying
        // the field for a line number then raises no highlight change of its own.
        m_mode = mode;
        const bool find = mode == Mode::Find;
        FindLabel->setText(find ? tr("Find:") : tr("Go to line:"));
        FindText->setText(find ? m_findText : QString());
        FindPrevious->setVisible(find);
        MatchCase->setVisible(find);
        FindNext->setText(find ? tr("Next") : tr("Go"));
        // Raised here as well, since the handler stays silent in line mode and setText() signals
        // nothing when the text is the same.
        emit highlightChanged(find ? FindText->text() : QString(), caseSensitivity());
    }
    FindNote->clear();
    // The icons are looked up only now: the theme lookup and the image plugins it loads cost
    // a start-up more than the whole bar.
    if (FindClose->icon().isNull()) {
        FindClose->setIcon(QIcon::fromTheme(QStringLiteral("window-close"),
                                            style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
        FindText->setClearButtonEnabled(true);
    }
    show();
    FindText->selectAll();
    FindText->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::openFind() {
    open(Mode::Find);
}

void FindBar::openGoToLine() {
    open(Mode::GoToLine);
}

Qt::CaseSensitivity FindBar::caseSensitivity() const {
    return MatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindBar::submit(LineSearch::Direction direction) {
    // The text goes out as typed, even when empty, and the direction plays no part; reading it as
    // a number is left to the receiver.
    if (m_mode == Mode::GoToLine) {
        emit goToLineRequested(FindText->text());
        return;
    }
    if (FindText->text().isEmpty()) return;
    emit findRequested(FindText->text(), direction);
}

void FindBar::showResult(bool found, bool wrapped, LineSearch::Direction direction) {
    if (!found)
        showNote(tr("Not found."));
    else if (wrapped)
        showNote(direction == LineSearch::Direction::Forward
                     ? tr("Passed the end, continued at the top.")
                     : tr("Passed the top, continued at the end."));
    else
        FindNote->clear();
}

void FindBar::showNote(const QString& text) {
    FindNote->setText(text);
}

void FindBar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Returning without passing the event on keeps Esc from also reaching the window, where a
        // dialog would close on it.
        FindClose->click();
        return;
    }
    QWidget::keyPressEvent(e);
}
