#pragma once

// Buttons whose caption wraps onto several lines when the button is too narrow for it,
// keeping text() exactly the caption.

#include <QPushButton>
#include <QRadioButton>

class WrappedPushButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override;
};

class WrappedRadioButton : public QRadioButton {
    Q_OBJECT
  public:
    using QRadioButton::QRadioButton;

  protected:
    void paintEvent(QPaintEvent*) override;
};
