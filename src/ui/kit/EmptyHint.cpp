#include "ui/kit/EmptyHint.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>

EmptyHint::EmptyHint(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("EmptyHint"));
    setTextFormat(Qt::PlainText);
    setText(tr("Open a deck with File > Open (Ctrl+F), or drop one here"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    setFont(f);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_recentTitle = new QLabel(tr("Recent decks:"), parent);
    m_recentTitle->setObjectName(QStringLiteral("EmptyHintRecent"));
    m_recentTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_recentTitle->hide();
    // Nothing is measured or styled until the window is on the screen: a start that opens a
    // deck never shows the hint, and its large text and styled buttons would cost the start.
    hide();
    parent->installEventFilter(this);
}

bool EmptyHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Show) refresh();
    return QLabel::eventFilter(watched, event);
}

bool EmptyHint::seen() const {
    return m_active && parentWidget()->isVisible();
}

void EmptyHint::refresh() {
    if (seen()) {
        if (m_stale) makeButtons();
        layOut();
    }
    updateVisibility();
}

void EmptyHint::setRecent(const QStringList& paths) {
    if (paths == m_paths && !m_stale) return;
    m_paths = paths;
    m_stale = true;
    refresh();
}

void EmptyHint::makeButtons() {
    m_stale = false;
    const QStringList& paths = m_paths;
    // A button's own click may have changed the list: it goes once its signal has returned.
    for (QPushButton* b : m_buttons) {
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        const QFileInfo info(path);
        // The name first: it is what the user looks for; the folder tells two alike apart.
        auto* b =
            new QPushButton(QStringLiteral("%1   %2").arg(
                                info.fileName(), QDir::toNativeSeparators(info.absolutePath())),
                            parentWidget());
        b->setObjectName(QStringLiteral("EmptyHintDeck%1").arg(i + 1));
        b->setFlat(true);
        b->setToolTip(QDir::toNativeSeparators(path));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        connect(b, &QPushButton::clicked, this, [this, path] { emit deckChosen(path); });
        m_buttons.append(b);
    }
}

void EmptyHint::setActive(bool active) {
    m_active = active;
    refresh();
}

void EmptyHint::updateVisibility() {
    const bool on = seen();
    setVisible(on);
    m_recentTitle->setVisible(on && !m_buttons.isEmpty());
    for (QPushButton* b : m_buttons) b->setVisible(on);
    if (on) {
        raise();
        m_recentTitle->raise();
        for (QPushButton* b : m_buttons) b->raise();
    }
}

void EmptyHint::place(const QRect& area) {
    m_area = area;
    refresh();
}

void EmptyHint::layOut() {
    const QRect area = m_area;
    if (area.isEmpty()) return;
    const int margin = 20;
    const int width = std::max(0, area.width() - 2 * margin);
    const int textH = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    int buttonsH = 0;
    int buttonsW = m_recentTitle->sizeHint().width();
    for (QPushButton* b : m_buttons) {
        buttonsH += b->sizeHint().height();
        buttonsW = std::max(buttonsW, b->sizeHint().width());
    }
    buttonsW = std::min(buttonsW, width);
    const int titleH = m_buttons.isEmpty() ? 0 : m_recentTitle->sizeHint().height() + margin;
    const int total = textH + titleH + buttonsH;
    // The block sits a little above the middle, where the eye looks first.
    int y = area.top() + std::max(margin, (area.height() - total) / 3);
    setGeometry(area.left() + margin, y, width, textH);
    y += textH + margin;
    const int left = area.left() + (area.width() - buttonsW) / 2;
    m_recentTitle->setGeometry(left, y, buttonsW, m_recentTitle->sizeHint().height());
    y += m_recentTitle->sizeHint().height();
    for (QPushButton* b : m_buttons) {
        const int h = b->sizeHint().height();
        b->setGeometry(left, y, buttonsW, h);
        y += h;
    }
}
