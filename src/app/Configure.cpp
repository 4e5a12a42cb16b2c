#include "app/Configure.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/kit/Twips.h"

Configure::Configure(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Configure"));
    setWindowTitle(QStringLiteral("Brimwell Configuration"));
    move(Twips(1140), Twips(1512));
    SizeTwips(this, 7776, 6480);

    Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    PlaceTwips(Ok, 6840, 6000, 735, 375);
    connect(Ok, &QPushButton::clicked, this, &QWidget::hide);

    Frame1 = new QGroupBox(QStringLiteral("Startup Options"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    PlaceTwips(Frame1, 120, 240, 3015, 2415);

    LoadLastFile = new QCheckBox(QStringLiteral("Load last used data file"), Frame1);
    LoadLastFile->setObjectName(QStringLiteral("LoadLastFile"));
    LoadLastFile->setChecked(true);
    PlaceTwips(LoadLastFile, 120, 240, 2655, 255);

    Check2 = new QCheckBox(QStringLiteral("Check2"), Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setChecked(true);
    PlaceTwips(Check2, 120, 600, 2655, 255);

    FieldEditor = new QRadioButton(QStringLiteral("Field Editor"), Frame1);
    FieldEditor->setObjectName(QStringLiteral("FieldEditor"));
    FieldEditor->setChecked(true);
    PlaceTwips(FieldEditor, 120, 1680, 1575, 375);

    ReformatEditor = new QRadioButton(QStringLiteral("Reformat Editor"), Frame1);
    ReformatEditor->setObjectName(QStringLiteral("ReformatEditor"));
    PlaceTwips(ReformatEditor, 120, 2040, 1455, 255);
}
