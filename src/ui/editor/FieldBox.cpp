#include "ui/editor/FieldBox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QValidator>
#include <limits>

#include "core/document/DeckChars.h"

// Keeps an edit from making the text longer than the box allows. Pastes are cut to fit
// before they are inserted (FieldBox::pasteFitting), so undo keeps them; any other insertion
// that would not fit (a drop, an input method) keeps what fits too: the inserted text ends at
// the cursor, so the excess goes from just before it. A key typed into a full box is refused.
// Text the program puts in is never judged: QLineEdit would keep an over-long text anyway but
// then stop refusing later edits.
class TypingLimit : public QValidator {
  public:
    explicit TypingLimit(FieldBox* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int& pos) const override {
        if (m_box->m_setting) return Acceptable;
        // Stored as Latin-1 bytes, such a character would be lost: refused as it comes in.
        if (const QString bad = DeckChars::Unstorable(input); !bad.isEmpty()) {
            m_box->refuseCharacters(bad);
            return Invalid;
        }
        if (input.size() <= m_box->allowedLength()) return Acceptable;
        const qsizetype excess = input.size() - m_box->allowedLength();
        if (excess > pos) return Invalid;
        const QString fitted = QString(input).remove(pos - excess, excess);
        // Nothing of the insertion fits: refused whole, the box and its undo as they were.
        if (fitted == m_box->m_before) return Invalid;
        input = fitted;
        pos -= int(excess);
        return Acceptable;
    }

  private:
    FieldBox* m_box;
};

FieldBox::FieldBox(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit's own limit of 32767 would cut a longer station line or comment on its way in;
    // typing is limited by the validator instead.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new TypingLimit(this));
    // The text before an edit, for the validator to tell an insertion that adds nothing.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { m_before = t; });
}

void FieldBox::refuseCharacters(const QString& unstorable) {
    const QString message = DeckChars::RefusalMessage(unstorable);
    if (isVisible()) QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
    emit refused(message);
}

void FieldBox::setTypingLimit(int limit) {
    m_limit = limit;
}

void FieldBox::setText(const QString& text) {
    m_setting = true;
    m_programLength = int(text.size());
    QLineEdit::setText(text);
    m_setting = false;
}

void FieldBox::pasteFitting(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const qsizetype room = allowedLength() - (text().size() - selectedText().size());
    if (room <= 0 || clip.isEmpty()) return;
    insert(clip.left(room));
}

void FieldBox::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The standard Paste would refuse a long text whole. Qt 6.4 leaves the standard actions
    // unnamed: Paste is known by its caption, translated as QLineEdit translates it.
    for (QAction* a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste")) continue;
        a->disconnect();
        connect(a, &QAction::triggered, this, [this] { pasteFitting(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void FieldBox::mouseReleaseEvent(QMouseEvent* e) {
    // X11's middle-button paste of the selection.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        pasteFitting(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void FieldBox::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteFitting();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The Tab key's work, done inside the window: no keystroke leaves the program.
        focusNextChild();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
