#include "run/Lister.h"

#include "app/Brimwell.h"

Lister::Lister(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("Lister"));
    setWindowTitle(QStringLiteral("File contents"));
}
