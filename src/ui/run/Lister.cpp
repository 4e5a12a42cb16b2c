/*
 * Shows an output file in a window of its own, where it can be searched, printed and traced back
 * to the card that a line lists. The constructor builds the menus, the text view, the buttons and
 * the find bar and connects them; after that the view holds the text, and finding, printing and
 * reading the listing all fetch it from there. Font changes go through the view as well, so what
 * is on screen and what is printed use the same font object. arrange() works out the inner
 * geometry on each resize and when the find bar opens or closes.
 */
#include "ui/run/Lister.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>

#include "core/cardlist/CarriageControl.h"
#include "core/results/OutputReader.h"
#include "core/util/Prompt.h"
#include "ui/cardlist/FindBar.h"
#include "ui/kit/Platform.h"
#include "ui/kit/Printing.h"
#include "ui/kit/Twips.h"
#include "ui/kit/UiKit.h"
#include "ui/run/OutputView.h"

// Qt::Window gives it a frame of its own even with a parent, which still owns it and deletes it.
Lister::Lister(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform) {
    setObjectName(QStringLiteral("Lister"));
    setWindowTitle(QStringLiteral("File contents"));

    // No layout manages this window: arrange() places the menu bar and m_client by hand.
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
    QMenu* view = MenuBar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mView"));
    mShowRawText = view->addAction(QStringLiteral("Show &Raw Text"));
    mShowRawText->setObjectName(QStringLiteral("mShowRawText"));
    mShowRawText->setCheckable(true);
    mShowRawText->setToolTip(
        QStringLiteral("Show column 1's carriage-control characters instead of obeying them"));
    QMenu* edit = MenuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mEdit"));
    mFind = edit->addAction(QStringLiteral("&Find..."));
    mFind->setObjectName(QStringLiteral("mFind"));
    mFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mFindNext = edit->addAction(QStringLiteral("Find &Next"));
    mFindNext->setObjectName(QStringLiteral("mFindNext"));
    mFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    mFindPrevious = edit->addAction(QStringLiteral("Find &Previous"));
    mFindPrevious->setObjectName(QStringLiteral("mFindPrevious"));
    mFindPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // The shortcut works while the window is active, whichever control has the focus.
    for (QAction* a :
         {mFilePrint, mFileExit, mFont7, mFont8, mShowRawText, mFind, mFindNext, mFindPrevious}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    // Holds what lies below the menu bar, so that the positions of the text, buttons and find bar
    // count from 0 there.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ListerClient"));
    RichTextBox1 = new OutputView(m_client);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    // Of these starting rectangles arrange() keeps the text's corner and the buttons' left edges
    // and sizes; the text's size and the buttons' tops are worked out again.
    PlaceTwips(RichTextBox1, 0, 0, 11055, 6615);
    RichTextBox1->setFont(UiKit::Courier(8.4));
    Command1 = new QPushButton(QStringLiteral("Close"), m_client);
    Command1->setObjectName(QStringLiteral("Command1"));
    PlaceTwips(Command1, 120, 6720, 1455, 375);
    Command2 = new QPushButton(QStringLiteral("Print"), m_client);
    Command2->setObjectName(QStringLiteral("Command2"));
    PlaceTwips(Command2, 1800, 6720, 1695, 375);

    Find = new FindBar(m_client);
    connect(Find, &FindBar::findRequested, this,
            [this](const QString& text, LineSearch::Direction d) { findMatch(text, int(d)); });
    // arrange() gives the text back the room of a hidden bar; with the focus on the text, the
    // scrolling keys work again at once.
    connect(Find, &FindBar::closed, this, [this] {
        arrange();
        RichTextBox1->setFocus();
    });
    connect(mFind, &QAction::triggered, this, [this] {
        Find->openFind();
        arrange();
    });
    // With the bar hidden or empty there is nothing to repeat, so F3 and Shift+F3 open it instead.
    // The lambda is copied into both connections, since this local one ends with the constructor.
    const auto again = [this](LineSearch::Direction d) {
        if (Find->isHidden() || Find->FindText->text().isEmpty()) {
            Find->openFind();
            arrange();
            return;
        }
        findMatch(Find->FindText->text(), int(d));
    };
    connect(mFindNext, &QAction::triggered, this,
            [again] { again(LineSearch::Direction::Forward); });
    connect(mFindPrevious, &QAction::triggered, this,
            [again] { again(LineSearch::Direction::Backward); });

    // Closing only hides the window: the text, the selection and the scroll position are still
    // there when it is shown again.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    connect(mFileExit, &QAction::triggered, this, &QWidget::hide);
    connect(RichTextBox1, &OutputView::doubleClicked, this, &QWidget::hide);
    mShowInDeck = new QAction(QStringLiteral("Show in deck"), this);
    mShowInDeck->setObjectName(QStringLiteral("mShowInDeck"));
    // Runs before the menu opens, so an item added here appears in it. The view sends line -1 for
    // a place outside the text; that and a line without a card give 0, and the menu stays as it
    // was. The action belongs to this window, so it outlives the menu and carries the card's
    // number in its data until it is triggered.
    connect(RichTextBox1, &OutputView::contextMenuAt, this, [this](QMenu* menu, qsizetype line) {
        const int number = line < 0 ? 0 : listingNumberAt(line);
        if (number <= 0) return;
        mShowInDeck->setData(number);
        menu->addSeparator();
        menu->addAction(mShowInDeck);
    });
    connect(mShowInDeck, &QAction::triggered, this, [this] {
        if (const int number = mShowInDeck->data().toInt(); number > 0) emit showCardInDeck(number);
    });
    // Raw text means that column 1 is not obeyed, hence the negation.
    connect(mShowRawText, &QAction::toggled, this,
            [this](bool raw) { RichTextBox1->setReadCarriageControl(!raw); });
    connect(Command2, &QPushButton::clicked, this, &Lister::print);
    connect(mFilePrint, &QAction::triggered, this, &Lister::print);
    connect(mFont7, &QAction::triggered, this, [this] { setTextSize(7); });
    connect(mFont8, &QAction::triggered, this, &Lister::mFont8_Click);

    // Position and size for when the window is no longer maximized.
    move(Twips(1080), Twips(912));
    resize(Twips(11316), Twips(7200));
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The view changes nothing when the read fails, so after the message the former text can still be
// read.
bool Lister::loadFile(const QString& path) {
    QString error;
    if (RichTextBox1->loadFile(path, &error)) return true;
    m_platform.prompt->message(
        parentWidget(), tr("The file %1 could not be read:\n%2").arg(path, error),
        QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
    return false;
}

// The first call for a text reads the whole output; later ones use the copy kept by read().
int Lister::listingNumberAt(qsizetype line) {
    return ListingNumberAt(read(), line);
}

// Returned by value, so the cards stay usable after another text is loaded.
std::vector<ListingCard> Lister::listing() {
    return read().listing;
}

// Keeps the last reading. As m_read holds a share of the buffer, its address cannot be given to
// another text meanwhile, which makes comparing address and size enough. The contents behind the
// reference are replaced by the first call after the text has changed, so don't hold on to it
// across a load.
const RunOutput& Lister::read() {
    const QByteArray& bytes = RichTextBox1->content().bytes();
    // The copy read shares the view's bytes, so the same data means the same text.
    if (!m_read || m_read->bytes.constData() != bytes.constData() ||
        m_read->bytes.size() != bytes.size())
        m_read = ReadRunOutput(bytes);
    return *m_read;
}

// Works on a copy of the view's font, so family and weight stay. Setting it makes the view measure
// its rows and columns again.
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

// Besides the size, this brings the window back from minimized and maximizes it, which the 7 point
// item does not do.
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
    // The view's own font is handed to the printer, so it must be changed before printing.
    // Afterwards it is set to 8 point and not bold, whatever it was before.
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
    // HEC-1 writes for a line printer: column 1 says where each line goes. A selection that
    // starts inside a line has no column 1 there; that part prints as it stands.
    const bool ok = Printing::PrintLinesWithControl(
        *printer, RichTextBox1->font(), count,
        [&](qsizetype i) {
            const qsizetype l = from.line + i;
            const qsizetype a = l == from.line ? from.index : 0;
            const qsizetype b = l == to.line ? to.index : text.lineLength(l);
            const QString part = text.lineMid(l, a, b - a);
            if (a > 0) return CarriageControl::PrintLine{CarriageControl::Advance::Line, part};
            return CarriageControl::Read(part);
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
    // The frame and height of a minimized window say nothing about the layout, so buttons and text
    // keep their places.
    if (isMinimized()) return;
    // Measured against the outer size, frame and title included, as the layout was drawn.
    const QSize frame = frameGeometry().size() - geometry().size();
    const int outerW = width() + std::max(0, frame.width());
    const int outerH = height() + std::max(0, frame.height());
    const int buttonH = Command1->height();
    // With an outer height of 700 and buttons 25 high this gives 625; if the client area is 640
    // high, the limit below makes it 615, so that the buttons still fit whole.
    int top = outerH - 3 * buttonH;
    // A large title bar must not push the buttons out of sight; nor may a small window give
    // anything a negative size.
    top = std::max(0, std::min(top, m_client->height() - buttonH));
    Command1->move(Command1->x(), top);
    Command2->move(Command2->x(), top);
    const int boxW = std::max(0, outerW - Twips(500));
    // Not beyond the buttons' top, so the text cannot cover them.
    int boxH = std::max(0, std::min(outerH - Twips(1500), top));
    // The find bar takes its room from the text, and only while it is shown.
    if (!Find->isHidden()) {
        // A text 500 high with a bar of 30 shrinks to 470, and the bar sits at 470, still above
        // the buttons.
        const int barH = Find->sizeHint().height();
        boxH = std::max(0, boxH - barH);
        Find->setGeometry(RichTextBox1->x(), RichTextBox1->y() + boxH, boxW, barH);
    }
    RichTextBox1->resize(boxW, boxH);
}

void Lister::findMatch(const QString& text, int direction) {
    const OutputText& content = RichTextBox1->content();
    const auto d = LineSearch::Direction(direction);
    LineSearch::Match from;
    // showMatch() selects what was found, so the selection's start tells the next search where the
    // last one ended up.
    if (RichTextBox1->hasSelection()) {
        from.line = RichTextBox1->selectionStart().line;
        from.column = RichTextBox1->selectionStart().index;
    }
    const auto found = LineSearch::Find(
        content.lineCount(), [&](qsizetype i) { return content.line(i); }, text, from, d,
        Find->caseSensitivity());
    // The bar is told of a failure too; found is tested before wrapped is read, as it may be
    // empty. Without a match the selection stays.
    Find->showResult(bool(found), found && found->wrapped, d);
    if (!found) return;
    const LineSearch::Match& m = found->match;
    // The end is exclusive: a match of length 4 at column 12 selects 12 up to 16.
    RichTextBox1->showMatch({m.line, m.column}, {m.line, m.column + m.length});
}
