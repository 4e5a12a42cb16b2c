#pragma once

#include <QWidget>

class Catalogue;
class CatalogueModel;
class QListView;
class QPlainTextEdit;

// The catalogue viewer "ZUDA HPG file reader". Its four lists show the program's
// catalogue (tags, names, the two description parts); Text1 shows the current entry's name
// and the first part of its description. Hidden unless the program was started with /test.
class ZUDA_hpg : public QWidget {
    Q_OBJECT
  public:
    ZUDA_hpg(Catalogue& catalogue, QWidget* parent);

    QListView* CardFieldNum = nullptr;
    QListView* VarName = nullptr;
    QListView* VarDescription = nullptr;
    QListView* VarDescription2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;

    // Shows the catalogue's current entry: the lists select it and Text1 follows. While the
    // window is hidden this only notes that the view is behind; showing it catches up.
    void followCurrent();
    // The catalogue was read: the lists show its entries anew.
    void catalogueReset();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showCurrent();
    void userSelected(QListView* list);

    Catalogue& m_catalogue;
    CatalogueModel* m_model = nullptr;
    int m_shown = -1;      // the entry the lists and Text1 show
    bool m_stale = false;  // the current entry changed while hidden
    bool m_syncing = false;
};
