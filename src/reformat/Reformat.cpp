#include "reformat/Reformat.h"

#include "app/Brimwell.h"

Reformat::Reformat(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("Reformat"));
    setWindowTitle(QStringLiteral("Brimwell Reformat Editor - Enter Text Data"));
}
