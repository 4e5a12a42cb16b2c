#pragma once

#include <QListView>

// The card list's view. lineClicked() is the list's Click: raised by a user's click on any line
// (the current one too) and by every change of the current line, from the keyboard or from code.
class CardListView : public QListView {
    Q_OBJECT
  public:
    explicit CardListView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;

  signals:
    void lineClicked();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    bool m_pressOnCurrent = false;
};
