/*
 * Paints push and radio buttons in two steps, the style drawing the control without a caption and
 * the caption then being drawn word-wrapped in the contents area.
 */
#include "app/WrappedButtons.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WrappedPushButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Clears only the style option's copy, so the style draws no one-line caption underneath.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
}

void WrappedRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_RadioButton, opt);
    const QRect r = style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, this);
    // Uses WindowText because a radio button's caption stands on the window background, not on a
    // button face.
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic,
               text());
}
