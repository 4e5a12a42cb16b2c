#pragma once

// The small kit the windows are built with: fonts by the names the program's layout gives them,
// controls created with their object names, and buttons whose captions wrap.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace UiKit {

// "Courier New", fixed pitch, else Liberation Mono (the same metrics), which fontconfig would
// give for it anyway. Naming it spares a fontconfig fallback query at every start.
inline QFont Courier(qreal points) {
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    return f;
}

// "Arial", else Liberation Sans (Arial's metrics), else DejaVu Sans, which is everywhere.
inline QFont Arial(qreal points, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    if (bold) f.setBold(true);
    return f;
}

// A new W(args...) with its object name.
template <class W, class... Args>
W* Named(const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// A new W(parent) with its object name and, when one is given, its caption (a button's or a
// label's text, a frame's title).
template <class W>
W* Make(QWidget* parent, const QString& name, const QString& caption = {}) {
    auto* w = Named<W>(name, parent);
    if constexpr (requires { w->setText(caption); }) {
        if (!caption.isNull()) w->setText(caption);
    } else if constexpr (requires { w->setTitle(caption); }) {
        if (!caption.isNull()) w->setTitle(caption);
    }
    return w;
}

// Where a wrapped option's caption goes.
enum class CaptionPlace {
    Centred,  // indicator and caption centred in the height the button was placed with
    Top,      // the caption's first line beside the indicator; the button is as high as its
              // caption needs, for layouts
};

// A QPushButton, QRadioButton or QCheckBox whose caption wraps onto several lines when the
// button is too narrow for it. text() stays exactly the caption. A push button's caption is
// always centred.
template <class Base>
class Wrapped : public Base {
    static constexpr bool kPush = std::is_base_of_v<QPushButton, Base>;
    static constexpr bool kRadio = std::is_base_of_v<QRadioButton, Base>;

  public:
    explicit Wrapped(QWidget* parent = nullptr) : Base(parent) {}
    Wrapped(const QString& text, QWidget* parent, CaptionPlace place = CaptionPlace::Centred)
        : Base(text, parent), m_top(!kPush && place == CaptionPlace::Top) {
        if (m_top) {
            // A fixed height (the buttons' default) would keep the caption to one line.
            QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Minimum);
            sp.setHeightForWidth(true);
            this->setSizePolicy(sp);
        }
    }

    bool hasHeightForWidth() const override { return m_top || Base::hasHeightForWidth(); }
    int heightForWidth(int w) const override {
        if (!m_top) return Base::heightForWidth(w);
        const QRect r = this->fontMetrics().boundingRect(
            QRect(0, 0, std::max(1, w - indent()), 100000), Qt::TextWordWrap, this->text());
        return std::max(r.height(), lineHeight()) + 2;
    }
    QSize sizeHint() const override {
        if (!m_top) return Base::sizeHint();
        const int w = Base::sizeHint().width();
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override {
        if (!m_top) return Base::minimumSizeHint();
        return {indent() + this->fontMetrics().averageCharWidth() * 6, lineHeight()};
    }

  protected:
    bool hitButton(const QPoint& pos) const override {
        return m_top ? this->rect().contains(pos) : Base::hitButton(pos);
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        opt.text.clear();
        // The style may leave its own pen behind: the caption's is set after the control.
        const QColor pen =
            this->palette().color(this->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  kPush ? QPalette::ButtonText : QPalette::WindowText);
        if constexpr (kPush) {
            p.drawControl(QStyle::CE_PushButton, opt);
            p.setPen(pen);
            const QRect r =
                this->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, this->text());
        } else if (!m_top) {
            p.drawControl(kRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, opt);
            p.setPen(pen);
            const QRect r = this->style()->subElementRect(
                kRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, this);
            p.drawText(r,
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic,
                       this->text());
        } else {
            opt.rect.setHeight(lineHeight());
            p.drawControl(kRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, opt);
            p.setPen(pen);
            const QRect text = this->rect().adjusted(
                indent(), (lineHeight() - this->fontMetrics().height()) / 2, 0, 0);
            QRect drawn;
            p.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, this->text(), &drawn);
            if (this->hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = drawn.adjusted(-1, 0, 1, 0);
                p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
            }
        }
    }

  private:
    int metric(QStyle::PixelMetric radio, QStyle::PixelMetric check) const {
        return this->style()->pixelMetric(kRadio ? radio : check, nullptr, this);
    }
    int indent() const {
        return metric(QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_IndicatorWidth) +
               metric(QStyle::PM_RadioButtonLabelSpacing, QStyle::PM_CheckBoxLabelSpacing);
    }
    int lineHeight() const {
        return std::max(metric(QStyle::PM_ExclusiveIndicatorHeight, QStyle::PM_IndicatorHeight),
                        this->fontMetrics().height());
    }

    bool m_top = false;
};

using WrappedPushButton = Wrapped<QPushButton>;
using WrappedRadioButton = Wrapped<QRadioButton>;
using WrappedCheckBox = Wrapped<QCheckBox>;

}  // namespace UiKit
