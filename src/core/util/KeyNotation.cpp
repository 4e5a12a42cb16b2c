/*
 * Turns keystroke notation into a flat list of keys by recursive descent, and turns text or keys
 * back into readable strings. The parser walks one string with a shared position: sequence() takes
 * items until the end or a closing parenthesis, item() gathers modifiers and hands groups back to
 * sequence() and braces to braces(). Modifiers travel down as an argument, so each key carries its
 * full set and a group leaves no trace in the result. The first error stops the walk and discards
 * the keys.
 */
#include "core/util/KeyNotation.h"

#include <string>

namespace KeyNotation {

namespace {

struct NamedKey {
    const char* name;    // as written in braces, lower case
    const char* keysym;  // X keysym name
};

// Several names may share a keysym; the lookup lowercases what was written, so names here must be
// lower case to be found.
constexpr NamedKey kNamed[] = {
    {"backspace", "BackSpace"},
    {"bs", "BackSpace"},
    {"bksp", "BackSpace"},
    {"break", "Break"},
    {"capslock", "Caps_Lock"},
    {"delete", "Delete"},
    {"del", "Delete"},
    {"down", "Down"},
    {"end", "End"},
    {"enter", "Return"},
    {"esc", "Escape"},
    {"help", "Help"},
    {"home", "Home"},
    {"insert", "Insert"},
    {"ins", "Insert"},
    {"left", "Left"},
    {"numlock", "Num_Lock"},
    {"pgdn", "Page_Down"},
    {"pgup", "Page_Up"},
    {"prtsc", "Print"},
    {"right", "Right"},
    {"scrolllock", "Scroll_Lock"},
    {"tab", "Tab"},
    {"up", "Up"},
    {"add", "KP_Add"},
    {"subtract", "KP_Subtract"},
    {"multiply", "KP_Multiply"},
    {"divide", "KP_Divide"},
};

QString KeysymFor(const QString& name) {
    const QString lower = name.toLower();
    for (const NamedKey& k : kNamed)
        if (lower == QLatin1String(k.name)) return QLatin1String(k.keysym);
    // {f1} to {f16}
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == u'f') {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        // toInt() would also take "+1" and "01"; the tests on the first digit refuse {f+1} and
        // {f01}.
        if (ok && n >= 1 && n <= 16 && lower[1] != u'0' && lower[1] != u'+')
            return QStringLiteral("F") + QString::number(n);
    }
    return {};
}

// Decides what Escape() wraps. The square brackets are wrapped too, although item() takes a bare
// one as an ordinary character.
bool IsSpecial(char32_t c) {
    switch (c) {
        case U'+':
        case U'^':
        case U'%':
        case U'~':
        case U'(':
        case U')':
        case U'{':
        case U'}':
        case U'[':
        case U']':
            return true;
        default:
            return false;
    }
}

class Parser {
  public:
    // One element per code point, so a character beyond 16 bits makes one key; error positions
    // index this string.
    explicit Parser(const QString& text) : m_text(text.toStdU32String()) {}

    Parsed run() {
        Parsed out;
        // The result can be ignored because every failure goes through fail(), which leaves a
        // message. Clearing the keys below keeps a half-parsed sequence from being sent.
        sequence(0, false, out.keys);
        if (!m_error.isEmpty()) {
            out.error = m_error;
            out.where = m_where;
            out.keys.clear();
            return out;
        }
        out.ok = true;
        return out;
    }

  private:
    // Keeps the first error only, and returns false so that callers can pass it straight up.
    bool fail(const QString& why, size_t at) {
        if (m_error.isEmpty()) {
            m_error = why;
            m_where = static_cast<qsizetype>(at);
        }
        return false;
    }

    // Items up to the end, or up to the ")" that closes a group.
    bool sequence(int held, bool inGroup, QList<Key>& keys) {
        // The "(" just passed, for the error message. At the top level m_pos is 0 and this wraps
        // round, but there it is not used.
        const size_t open = m_pos - 1;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == U')') {
                if (!inGroup) return fail(QStringLiteral("\")\" without \"(\""), m_pos);
                ++m_pos;
                return true;
            }
            if (!item(held, keys)) return false;
        }
        if (inGroup) return fail(QStringLiteral("\"(\" is not closed"), open);
        return true;
    }

    bool item(int held, QList<Key>& keys) {
        // Starts from the group's modifiers and adds its own: in "%(a+b)" a gets Alt (4) and b
        // gets Alt and Shift (4 | 1 = 5).
        int mods = held;
        while (m_pos < m_text.size()) {
            const char32_t c = m_text[m_pos];
            if (c == U'+')
                mods |= Shift;
            else if (c == U'^')
                mods |= Ctrl;
            else if (c == U'%')
                mods |= Alt;
            else
                break;
            ++m_pos;
        }
        // sequence() calls this only with a character left that is not ")", so getting here means
        // at least one modifier was read.
        if (m_pos >= m_text.size() || m_text[m_pos] == U')')
            return fail(QStringLiteral("a modifier needs a key after it"), m_pos);
        const char32_t c = m_text[m_pos];
        if (c == U'(') {
            ++m_pos;
            return sequence(mods, true, keys);
        }
        if (c == U'{') return braces(mods, keys);
        if (c == U'}') return fail(QStringLiteral("\"}\" without \"{\""), m_pos);
        ++m_pos;
        if (c == U'~')
            keys.append(Key{mods, QStringLiteral("Return"), 0});
        else
            keys.append(Key{mods, {}, c});
        return true;
    }

    // "{x}", "{name}", "{x N}" or "{name N}"; the first character may itself be a brace.
    bool braces(int mods, QList<Key>& keys) {
        const size_t open = m_pos;
        // Searching from open + 2 lets the first character be a brace: in "{}}" the close is at 2
        // and the content is "}". It also means the content has at least one character, so "{}"
        // alone counts as not closed.
        const size_t close = m_text.find(U'}', open + 2);
        if (close == std::u32string::npos) return fail(QStringLiteral("\"{\" is not closed"), open);
        const std::u32string content = m_text.substr(open + 1, close - open - 1);
        m_pos = close + 1;

        std::u32string name = content;
        int count = 1;
        const size_t space = content.rfind(U' ');
        // A blank in first place is the key itself, not a separator: "{ }" is one blank, and "{
        // 5}" with two blanks is five of them.
        if (space != std::u32string::npos && space >= 1 && space + 1 < content.size()) {
            const std::u32string digits = content.substr(space + 1);
            // Five digits at most keep count far from overflowing. Anything longer or not numeric
            // stays part of the name, which is then looked up as a whole.
            bool allDigits = digits.size() <= 5;
            for (char32_t d : digits) allDigits = allDigits && d >= U'0' && d <= U'9';
            if (allDigits) {
                count = 0;
                for (char32_t d : digits) count = count * 10 + static_cast<int>(d - U'0');
                if (count > kMaxRepeat)
                    return fail(QStringLiteral("repeat count above %1").arg(kMaxRepeat), open);
                name = content.substr(0, space);
            }
        }
        Key key{mods, {}, 0};
        if (name.size() == 1) {
            key.ch = name[0];
        } else {
            key.named = KeysymFor(QString::fromStdU32String(name));
            if (key.named.isEmpty())
                return fail(QStringLiteral("unknown key {%1}").arg(QString::fromStdU32String(name)),
                            open);
        }
        // A count of 0 is accepted and adds no key.
        for (int i = 0; i < count; ++i) keys.append(key);
        return true;
    }

    std::u32string m_text;
    size_t m_pos = 0;
    QString m_error;
    qsizetype m_where = -1;
};

}  // namespace

Parsed Parse(const QString& notation) {
    return Parser(notation).run();
}

QString Escape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        // The special characters are all ASCII, so going by 16-bit units cannot split a surrogate
        // pair.
        if (IsSpecial(c.unicode())) {
            out += u'{';
            out += c;
            out += u'}';
        } else {
            out += c;
        }
    }
    return out;
}

QList<Key> Typed(const QString& text) {
    QList<Key> keys;
    // Gives the keys that Parse(Escape(text)) would, without the detour through the notation.
    for (char32_t c : text.toStdU32String()) keys.append(Key{0, {}, c});
    return keys;
}

QString Describe(const QList<Key>& keys) {
    QString out;
    for (const Key& k : keys) {
        const QString body =
            k.named.isEmpty() ? QString::fromStdU32String(std::u32string(1, k.ch)) : k.named;
        // Only a plain character goes without brackets: Key{3, {}, 'a'} reads <S-C-a>, and an
        // unmodified Tab reads <Tab>.
        if (k.modifiers == 0 && k.named.isEmpty()) {
            out += body;
            continue;
        }
        out += u'<';
        if (k.modifiers & Shift) out += QStringLiteral("S-");
        if (k.modifiers & Ctrl) out += QStringLiteral("C-");
        if (k.modifiers & Alt) out += QStringLiteral("A-");
        out += body + u'>';
    }
    return out;
}

}  // namespace KeyNotation
