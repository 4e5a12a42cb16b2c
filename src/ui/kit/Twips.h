#pragma once

// Window geometry is given in twips: 15 twips per pixel at 96 dpi.

#include <QWidget>

constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}

inline void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

inline void SizeTwips(QWidget* w, int width, int height) {
    w->resize(Twips(width), Twips(height));
}
