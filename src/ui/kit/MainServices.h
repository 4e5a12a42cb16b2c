#pragma once

// The few services of the main window that the other windows use: the card list's current line
// and its click handling. The windows get this and the deck, never the main window itself.

class MainServices {
  public:
    virtual ~MainServices() = default;

    // The card list's current line, -1 when there is none.
    virtual int ListIndex() const = 0;
    // Makes line i current and raises the click handling, as a user's click on it does.
    virtual void SetListIndex(int i) = 0;
    // The card list's click handling on the current line.
    virtual void DataFileList1_Click() = 0;
    // The card list is hidden until the first deck is loaded, or lines are inserted.
    virtual void showList() = 0;
    // Makes line i current and scrolls it into view, without the click handling: nothing opens.
    virtual void selectLine(int i) = 0;
    // Whether the deck may be changed now: not while an outside editor holds its file.
    virtual bool deckMayChange() const { return true; }
    // The field editor stored line i: it becomes current and in view, and the window shows it
    // as a click on it would (its format, its catalogue entry), without opening an editor.
    virtual void lineStored(int i) = 0;

  protected:
    MainServices() = default;
    MainServices(const MainServices&) = default;
    MainServices& operator=(const MainServices&) = default;
};
