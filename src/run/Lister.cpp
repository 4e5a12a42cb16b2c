#include "run/Lister.h"

#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>

#include "app/Twips.h"
#include "app/UiKit.h"
#include "platform/Platform.h"
#include "platform/Printing.h"
#include "platform/Prompt.h"
#include "run/OutputView.h"

Lister::Lister(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform) {
    setObjectName(QStringLiteral("Lister"));
    setWindowTitle(QStringLiteral("File contents"));

    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("ListerMenu"));
    QMenu* file = MenuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    mFilePrint = file->addAction(QStringLiteral("&Print"));
    mFilePrint->setObjectName(QStringLiteral("mFilePrint"));
    mFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mFileExit = file->addAction(QStringLiteral("&Exit"));
    mFileExit->setObjectName(QStringLiteral("mFileExit"));
    QMenu* font = MenuBar->addMenu(QStringLiteral("Font"));
    font->setObjectName(QStringLiteral("mFont"));
    mFont7 = font->addAction(QStringLiteral("7 point"));
    mFont7->setObjectName(QStringLiteral("mFont7"));
    mFont8 = font->addAction(QStringLiteral("8 point"));
    mFont8->setObjectName(QStringLiteral("mFont8"));
    // The shortcut works while the window is active, whichever control has the focus.
    for (QAction* a : {mFilePrint, mFileExit, mFont7, mFont8}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ListerClient"));
    RichTextBox1 = new OutputView(m_client);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    PlaceTwips(RichTextBox1, 0, 0, 11055, 6615);
    RichTextBox1->setFont(UiKit::Courier(8.4));
    Command1 = new QPushButton(QStringLiteral("Close"), m_client);
    Command1->setObjectName(QStringLiteral("Command1"));
    PlaceTwips(Command1, 120, 6720, 1455, 375);
    Command2 = new QPushButton(QStringLiteral("Print"), m_client);
    Command2->setObjectName(QStringLiteral("Command2"));
    PlaceTwips(Command2, 1800, 6720, 1695, 375);

    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    connect(mFileExit, &QAction::triggered, this, &QWidget::hide);
    connect(RichTextBox1, &OutputView::doubleClicked, this, &QWidget::hide);
    connect(Command2, &QPushButton::clicked, this, &Lister::print);
    connect(mFilePrint, &QAction::triggered, this, &Lister::print);
    connect(mFont7, &QAction::triggered, this, [this] { setTextSize(7); });
    connect(mFont8, &QAction::triggered, this, &Lister::mFont8_Click);

    move(Twips(1080), Twips(912));
    resize(Twips(11316), Twips(7200));
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool Lister::loadFile(const QString& path) {
    QString error;
    if (RichTextBox1->loadFile(path, &error)) return true;
    m_platform.prompt->message(
        parentWidget(), tr("The file %1 could not be read:\n%2").arg(path, error),
        QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
    return false;
}

void Lister::setTextSize(qreal points) {
    QFont f = RichTextBox1->font();
    f.setPointSizeF(points);
    RichTextBox1->setFont(f);
}

void Lister::setTextBold(bool bold) {
    QFont f = RichTextBox1->font();
    f.setBold(bold);
    RichTextBox1->setFont(f);
}

void Lister::mFont8_Click() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    setTextSize(8);
}

void Lister::print() {
    std::unique_ptr<QPrinter> printer = Printing::DefaultPrinter();
    if (!printer) {
        m_platform.prompt->message(this, tr("No printer is installed. Nothing was printed."),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Warning);
        return;
    }
    setTextSize(7);
    setTextBold(true);
    const OutputText& text = RichTextBox1->content();
    OutputText::Pos from{}, to = text.end();
    if (RichTextBox1->hasSelection()) {
        from = RichTextBox1->selectionStart();
        to = RichTextBox1->selectionEnd();
    }
    const qsizetype count = text.lineCount() == 0 ? 0 : to.line - from.line + 1;
    QString error;
    const bool ok = Printing::PrintLines(
        *printer, RichTextBox1->font(), count,
        [&](qsizetype i) {
            const qsizetype l = from.line + i;
            const qsizetype a = l == from.line ? from.index : 0;
            const qsizetype b = l == to.line ? to.index : text.lineLength(l);
            return text.lineMid(l, a, b - a);
        },
        &error);
    setTextSize(8);
    setTextBold(false);
    if (!ok)
        m_platform.prompt->message(this, error, QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Warning);
}

void Lister::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void Lister::arrange() {
    const int menuHeight = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
    if (isMinimized()) return;
    // Measured against the outer size, frame and title included, as the layout was drawn.
    const QSize frame = frameGeometry().size() - geometry().size();
    const int outerW = width() + std::max(0, frame.width());
    const int outerH = height() + std::max(0, frame.height());
    const int buttonH = Command1->height();
    int top = outerH - 3 * buttonH;
    // A large title bar must not push the buttons out of sight; nor may a small window give
    // anything a negative size.
    top = std::max(0, std::min(top, m_client->height() - buttonH));
    Command1->move(Command1->x(), top);
    Command2->move(Command2->x(), top);
    const int boxW = std::max(0, outerW - Twips(500));
    const int boxH = std::max(0, std::min(outerH - Twips(1500), top));
    RichTextBox1->resize(boxW, boxH);
}
