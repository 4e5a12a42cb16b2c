#include "editor/FieldBox.h"

#include <QKeyEvent>
#include <QValidator>
#include <limits>

// Refuses an edit that would make the text longer than the box allows. Text the program puts
// in is never judged: QLineEdit would keep an over-long text anyway but then stop refusing
// later edits.
class TypingLimit : public QValidator {
  public:
    explicit TypingLimit(FieldBox* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int&) const override {
        if (m_box->m_setting || input.size() <= m_box->allowedLength()) return Acceptable;
        return Invalid;
    }

  private:
    FieldBox* m_box;
};

FieldBox::FieldBox(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit's own limit of 32767 would cut a longer station line or comment on its way in;
    // typing is limited by the validator instead.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new TypingLimit(this));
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

void FieldBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The Tab key's work, done inside the window: no keystroke leaves the program.
        focusNextChild();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
