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

#include "core/document/DeckCodec.h"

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
        // Stored in the deck's code page, such a character would be lost: refused as it comes.
        const DeckCodec latin1;
        const DeckCodec& codec = m_box->m_codec ? *m_box->m_codec : latin1;
        // Only what comes in: a U+FFFD standing for half of a two-byte character at the field's
        // edge is there already, and the rest of the box stays editable around it.
        QString bad = codec.unstorable(input);
        bad.removeIf([this](QChar c) { return m_box->m_before.contains(c); });
        if (!bad.isEmpty()) {
            m_box->refuseCharacters(bad);
            return Invalid;
        }
        const qsizetype allowed = m_box->allowedLength();
        if (m_box->measure(input) <= allowed) return Acceptable;
        // Characters go from just before the cursor until the rest fits; never half of one.
        QString fitted = input;
        qsizetype at = pos;
        while (at > 0 && m_box->measure(fitted) > allowed) {
            const qsizetype n = at > 1 && fitted[at - 1].isLowSurrogate() ? 2 : 1;
            fitted.remove(at - n, n);
            at -= n;
        }
        if (m_box->measure(fitted) > allowed) return Invalid;
        // Nothing of the insertion fits: refused whole, the box and its undo as they were.
        if (fitted == m_box->m_before) return Invalid;
        input = fitted;
        pos = int(at);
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
    const QString message = (m_codec ? *m_codec : DeckCodec()).refusalMessage(unstorable);
    if (isVisible()) QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
    emit refused(message);
}

void FieldBox::setTypingLimit(int limit) {
    m_limit = limit;
}

qsizetype FieldBox::measure(const QString& text) const {
    return m_codec && m_codec->isMultiByte() ? m_codec->byteLength(text) : text.size();
}

void FieldBox::setText(const QString& text) {
    m_setting = true;
    m_programLength = int(measure(text));
    QLineEdit::setText(text);
    m_setting = false;
}

void FieldBox::pasteFitting(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const qsizetype room = allowedLength() - (measure(text()) - measure(selectedText()));
    if (room <= 0 || clip.isEmpty()) return;
    // The longest start of the clipboard that fits, in whole characters.
    qsizetype n = std::min(clip.size(), room);
    while (n > 0 && (measure(clip.left(n)) > room || clip[n - 1].isHighSurrogate())) --n;
    if (n > 0) insert(clip.left(n));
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
