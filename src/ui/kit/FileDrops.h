#pragma once

// Files dropped anywhere on the program's windows: a text box would take a dragged file's URL
// as typed text (cut at its limit, then stored by the next move), so a drag that carries URLs
// never reaches a widget. A single local file is accepted and handed on; anything else is
// refused where it is dragged. Installed on the application; it minds the windows of its owner
// only (the owner and every window whose parent chain leads to it).

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class FileDrops : public QObject {
    Q_OBJECT
  public:
    FileDrops(QWidget* owner, std::function<void(const QString&)> open);
    ~FileDrops() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool ours(const QWidget* w) const;

    QWidget* m_owner;
    std::function<void(const QString&)> m_open;
};
