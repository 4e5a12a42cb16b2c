// View > Text Encoding: the code page the deck's text is shown and typed in, remembered per
// deck by its absolute path.

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/editor/Hec1Edit.h"

void Brimwell::buildEncodingMenu(QMenu* view) {
    mViewTextEncoding = view->addMenu(tr("Text &Encoding"));
    mViewTextEncoding->setObjectName(QStringLiteral("mViewTextEncoding"));
    auto* group = new QActionGroup(mViewTextEncoding);
    for (const QString& name : DeckCodec::Offered()) {
        QAction* a = mViewTextEncoding->addAction(DeckCodec::Label(name));
        // "mViewEncodingShift_JIS", "mViewEncodingwindows1252": the name without its dashes.
        a->setObjectName(QStringLiteral("mViewEncoding") + QString(name).remove(u'-'));
        a->setData(name);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { chooseCodec(name); });
    }
    connect(m_deck, &Deck::codecChanged, this, &Brimwell::showCodec);
    showCodec();
}

void Brimwell::showCodec() {
    for (QAction* a : mViewTextEncoding->actions())
        a->setChecked(a->data().toString() == m_deck->codec().name());
}

void Brimwell::chooseCodec(const QString& name) {
    const std::optional<DeckCodec> codec = DeckCodec::ForName(name);
    if (!codec || *codec == m_deck->codec()) return;
    // An open edit is stored in the code page it was typed in; the boxes then show the line
    // in the new one.
    storeOpenEdit();
    m_deck->setCodec(*codec);
    if (!fileName().isEmpty()) RememberCodec(m_platform.settingsFile, fileName(), *codec);
    if (Hec1Edit* dlg = hec1EditIfLoaded(); dlg && dlg->editOpen())
        showClickedLine(dlg->editIndex(), true);
}

void Brimwell::useRememberedCodec(const QString& path) {
    m_deck->setCodec(RememberedCodec(m_platform.settingsFile, QFileInfo(path).absoluteFilePath()));
}
