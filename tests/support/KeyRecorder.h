#pragma once

// A window that records every key that reaches it: it stands in for a word processor's window.
// Keys with Ctrl or Alt held, and keys that type nothing, are written <C-A-Name>.

#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>
#include <functional>

class KeyRecorder : public QWidget {
  public:
    explicit KeyRecorder(const QString& title) {
        setWindowTitle(title);
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 100);
    }
    QString typed;
    // Called after each recorded key.
    std::function<void()> onKey;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
                case Qt::Key_Shift:
                case Qt::Key_Control:
                case Qt::Key_Alt:
                case Qt::Key_Meta:
                    return true;
                default:
                    break;
            }
            const Qt::KeyboardModifiers held =
                k->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
            QString prefix;
            if (held & Qt::ControlModifier) prefix += QStringLiteral("C-");
            if (held & Qt::AltModifier) prefix += QStringLiteral("A-");
            const QString text = k->text();
            if (prefix.isEmpty() && !text.isEmpty() && text[0].isPrint())
                typed += text;
            else
                typed += u'<' + prefix + QKeySequence(k->key()).toString() + u'>';
            if (onKey) onKey();
            return true;
        }
        return QWidget::event(e);
    }
};
