/*
 * A titled window of its own, Qt::Window keeping it separate from its parent.
 */
#include "catalogue/ZUDA_hpg.h"

#include "app/Brimwell.h"

ZUDA_hpg::ZUDA_hpg(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("ZUDA_hpg"));
    setWindowTitle(QStringLiteral("ZUDA HPG file reader"));
}
