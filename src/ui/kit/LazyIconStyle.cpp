#include "ui/kit/LazyIconStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <optional>

namespace {

// An icon of the base style, asked of it at the first use that needs its pictures.
class LazyIconEngine : public QIconEngine {
  public:
    LazyIconEngine(const QStyle* base, QStyle::StandardPixmap which, bool rightToLeft)
        : m_base(base), m_which(which), m_rightToLeft(rightToLeft) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString iconName() override { return icon().name(); }
    QString key() const override { return QStringLiteral("LazyIconEngine"); }
    QIconEngine* clone() const override {
        auto* copy = new LazyIconEngine(m_base, m_which, m_rightToLeft);
        copy->m_icon = m_icon;
        return copy;
    }

  private:
    const QIcon& icon() {
        if (!m_icon) {
            QStyleOption option;
            option.direction = m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            m_icon = m_base ? m_base->standardIcon(m_which, &option) : QIcon();
        }
        return *m_icon;
    }

    QPointer<const QStyle> m_base;
    QStyle::StandardPixmap m_which;
    bool m_rightToLeft;
    std::optional<QIcon> m_icon;
};

}  // namespace

LazyIconStyle::LazyIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft
                                    : (widget ? widget->layoutDirection() == Qt::RightToLeft
                                              : QGuiApplication::isRightToLeft());
    return QIcon(new LazyIconEngine(baseStyle(), icon, rightToLeft));
}
