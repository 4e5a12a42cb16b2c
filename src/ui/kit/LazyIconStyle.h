#pragma once

// The application's style with the menu bar's extension icon looked up when it is first drawn.
// Every QMenuBar asks for it as it is made, and finding it starts Qt's icon engine and image
// format plugins, which the first window otherwise needs only after it is on the screen. The
// button is seen only when the menus do not fit; everything else is the base style's.

#include <QProxyStyle>

class LazyIconStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // base: the style the application would use; owned from here on.
    explicit LazyIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
