/*
 * Translates between Qt key codes and Windows virtual-key codes in both directions. Digits,
 * letters, function keys and keypad digits are handled by range arithmetic, and every other key
 * goes through two linear tables, with the keypad table searched first when it applies. Several Qt
 * keys share one code in the tables, so the reverse direction returns the first row with that
 * code.
 */
#include "player/virtualkeys.h"

#include <array>

namespace VirtualKeys {

namespace {

struct KeyCode
{
    int key;
    int virtualKey;
};

// Main-block keys; where several Qt keys share a code (shifted symbols on a
// US layout), the first row names the key a code maps back to.
constexpr std::array keyTable{
    KeyCode{Qt::Key_Backspace, 0x08},   KeyCode{Qt::Key_Tab, 0x09},          KeyCode{Qt::Key_Backtab, 0x09},
    KeyCode{Qt::Key_Clear, 0x0C},       KeyCode{Qt::Key_Return, 0x0D},       KeyCode{Qt::Key_Enter, 0x0D},
    KeyCode{Qt::Key_Shift, 0x10},       KeyCode{Qt::Key_Control, 0x11},      KeyCode{Qt::Key_Alt, 0x12},
    KeyCode{Qt::Key_Pause, 0x13},       KeyCode{Qt::Key_CapsLock, 0x14},     KeyCode{Qt::Key_Escape, 0x1B},
    KeyCode{Qt::Key_Space, 0x20},       KeyCode{Qt::Key_PageUp, 0x21},       KeyCode{Qt::Key_PageDown, 0x22},
    KeyCode{Qt::Key_End, 0x23},         KeyCode{Qt::Key_Home, 0x24},         KeyCode{Qt::Key_Left, 0x25},
    KeyCode{Qt::Key_Up, 0x26},          KeyCode{Qt::Key_Right, 0x27},        KeyCode{Qt::Key_Down, 0x28},
    KeyCode{Qt::Key_Select, 0x29},      KeyCode{Qt::Key_Printer, 0x2A},      KeyCode{Qt::Key_Execute, 0x2B},
    KeyCode{Qt::Key_Print, 0x2C},       KeyCode{Qt::Key_Insert, 0x2D},       KeyCode{Qt::Key_Delete, 0x2E},
    KeyCode{Qt::Key_Help, 0x2F},        KeyCode{Qt::Key_ParenRight, 0x30},   KeyCode{Qt::Key_Exclam, 0x31},
    KeyCode{Qt::Key_At, 0x32},          KeyCode{Qt::Key_NumberSign, 0x33},   KeyCode{Qt::Key_Dollar, 0x34},
    KeyCode{Qt::Key_Percent, 0x35},     KeyCode{Qt::Key_AsciiCircum, 0x36},  KeyCode{Qt::Key_Ampersand, 0x37},
    KeyCode{Qt::Key_Asterisk, 0x38},    KeyCode{Qt::Key_ParenLeft, 0x39},    KeyCode{Qt::Key_Meta, 0x5B},
    KeyCode{Qt::Key_Menu, 0x5D},        KeyCode{Qt::Key_Sleep, 0x5F},        KeyCode{Qt::Key_NumLock, 0x90},
    KeyCode{Qt::Key_ScrollLock, 0x91},  KeyCode{Qt::Key_Semicolon, 0xBA},    KeyCode{Qt::Key_Colon, 0xBA},
    KeyCode{Qt::Key_Equal, 0xBB},       KeyCode{Qt::Key_Plus, 0xBB},         KeyCode{Qt::Key_Comma, 0xBC},
    KeyCode{Qt::Key_Less, 0xBC},        KeyCode{Qt::Key_Minus, 0xBD},        KeyCode{Qt::Key_Underscore, 0xBD},
    KeyCode{Qt::Key_Period, 0xBE},      KeyCode{Qt::Key_Greater, 0xBE},      KeyCode{Qt::Key_Slash, 0xBF},
    KeyCode{Qt::Key_Question, 0xBF},    KeyCode{Qt::Key_QuoteLeft, 0xC0},    KeyCode{Qt::Key_AsciiTilde, 0xC0},
    KeyCode{Qt::Key_BracketLeft, 0xDB}, KeyCode{Qt::Key_BraceLeft, 0xDB},    KeyCode{Qt::Key_Backslash, 0xDC},
    KeyCode{Qt::Key_Bar, 0xDC},         KeyCode{Qt::Key_BracketRight, 0xDD}, KeyCode{Qt::Key_BraceRight, 0xDD},
    KeyCode{Qt::Key_Apostrophe, 0xDE},  KeyCode{Qt::Key_QuoteDbl, 0xDE},
};

// Numeric-pad operators, consulted only for keys carrying the keypad modifier; period and comma
// both give 0x6E, and 0x6E maps back to period.
constexpr std::array keypadTable{
    KeyCode{Qt::Key_Asterisk, 0x6A}, KeyCode{Qt::Key_Plus, 0x6B},  KeyCode{Qt::Key_Minus, 0x6D},
    KeyCode{Qt::Key_Period, 0x6E},   KeyCode{Qt::Key_Comma, 0x6E}, KeyCode{Qt::Key_Slash, 0x6F},
};

// Returns the first row's code for this key. A result of 0 means the key has no code, so callers
// can test the result directly.
int lookUp(const auto &table, int key)
{
    for (const KeyCode &entry : table) {
        if (entry.key == key)
            return entry.virtualKey;
    }
    return 0;
}

// Searches by code; where codes repeat the earlier row wins, so 0xBA maps back to Key_Semicolon
// rather than Key_Colon.
int reverseLookUp(const auto &table, int virtualKey)
{
    for (const KeyCode &entry : table) {
        if (entry.virtualKey == virtualKey)
            return entry.key;
    }
    return 0;
}

} // namespace

int fromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad check comes first: keypad 5 gives 0x60 + 5 = 0x65, while the same key without the
    // modifier falls to the digit range and gives 0x35. Keypad keys matching neither keypad rule,
    // such as Enter, continue to the main rules.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        if (const int code = lookUp(keypadTable, key))
            return code;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // Qt and Windows share these codes
    // Function keys are contiguous in both schemes: Key_F3 gives 0x70 + 2 = 0x72, up to F24 at
    // 0x87.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    return lookUp(keyTable, key);
}

Qt::Key toQtKey(int virtualKey)
{
    // Digit and letter codes equal their Qt keys, so the shifted-symbol rows for 0x30 to 0x39 in
    // keyTable are never returned here.
    if ((virtualKey >= 0x30 && virtualKey <= 0x39) || (virtualKey >= 0x41 && virtualKey <= 0x5A))
        return Qt::Key(virtualKey);
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return Qt::Key(Qt::Key_0 + (virtualKey - 0x60));
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return Qt::Key(Qt::Key_F1 + (virtualKey - 0x70));
    // Numeric-pad codes are tried before the main table, and the plain key returned does not tell
    // a keypad key from its main-block twin.
    if (const int key = reverseLookUp(keypadTable, virtualKey))
        return Qt::Key(key);
    if (const int key = reverseLookUp(keyTable, virtualKey))
        return Qt::Key(key);
    return Qt::Key_unknown;
}

} // namespace VirtualKeys
