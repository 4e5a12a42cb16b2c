/*
 * Builds the reformat editor's controls as children of the widget, which deletes them with itself;
 * Qt::Window makes it a separate window although it has a parent.
 */
#include "reformat/Reformat.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "app/Brimwell.h"

Reformat::Reformat(Brimwell* main) : QWidget(main, Qt::Window), m_main(main) {
    setObjectName(QStringLiteral("Reformat"));
    setWindowTitle(QStringLiteral("Brimwell Reformat Editor - Enter Text Data"));
    PasteText = new QPlainTextEdit(this);
    PasteText->setObjectName(QStringLiteral("PasteText"));
    Reformatted = new QPlainTextEdit(this);
    Reformatted->setObjectName(QStringLiteral("Reformatted"));
    IDcode1 = new QLineEdit(QStringLiteral("UI"), this);
    IDcode1->setObjectName(QStringLiteral("IDcode1"));
    IDcode2 = new QLineEdit(this);
    IDcode2->setObjectName(QStringLiteral("IDcode2"));
    IDcode3 = new QLineEdit(this);
    IDcode3->setObjectName(QStringLiteral("IDcode3"));
    Free = new QRadioButton(QStringLiteral("*FREE format"), this);
    Free->setObjectName(QStringLiteral("Free"));
    Fixed = new QRadioButton(QStringLiteral("*FIX format"), this);
    Fixed->setObjectName(QStringLiteral("Fixed"));
    // Radio buttons with the same parent exclude each other, so checking Free later clears this
    // one.
    Fixed->setChecked(true);
}
