#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <algorithm>

class DeckCodec;

// A value box of the field editor.
//
// Its typing limit limits typing only: a value put in by the program (a free-format value of
// nine characters, a long station line) arrives whole and is read back whole, where
// QLineEdit::setMaxLength would cut it. The user may edit such a value but not make it grow;
// other values may grow up to the limit. A paste longer than the room left pastes what fits.
//
// With a code page of several bytes a character (the deck's codec), limits and lengths count
// the bytes the text takes there, as HEC-1's columns do; a character the code page cannot hold
// is refused as it comes in.
//
// Enter moves the focus to the next control, as Tab does, and never closes the window.
class FieldBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit FieldBox(QWidget* parent = nullptr);

    void setTypingLimit(int limit);
    // The code page the box's text is stored in; not owned, outlives the box. Latin-1 without.
    void setCodec(const DeckCodec* codec) { m_codec = codec; }
    // How long text is in the box's terms: bytes in the code page.
    qsizetype measure(const QString& text) const;
    int typingLimit() const { return m_limit; }

    // Puts text into the box whole, however long. Hides QLineEdit::setText so that every
    // assignment through a FieldBox keeps the text whole.
    void setText(const QString& text);

    // The longest text typing may reach now.
    int allowedLength() const { return std::max(m_limit, m_programLength); }

    // Pastes as much of the clipboard's text as fits in the room left (the selection counts as
    // room), as one step of undo; the Paste key, the menu's Paste and the middle button do this.
    void pasteFitting(QClipboard::Mode mode = QClipboard::Clipboard);

  signals:
    // A character the deck cannot hold was typed, pasted or dropped and refused; the message
    // names it and is shown beside the box.
    void refused(const QString& message);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    friend class TypingLimit;
    void refuseCharacters(const QString& unstorable);
    int m_limit = 32767;
    int m_programLength = 0;  // length of the text the program last put in
    const DeckCodec* m_codec = nullptr;
    bool m_setting = false;
    QString m_before;  // the text as it was before the edit being judged
};
