/*
 * Resolves a Qt key event to one key by trying sources in a fixed order: the keypad table, the
 * scan code table, arithmetic over Qt's letter, digit and function key ranges, and last a table of
 * the remaining Qt keys. The first match decides, and a key that matches nowhere becomes
 * TKey::Other. The tables are constant and searched row by row, so the lookup keeps no state
 * between events.
 */
#include "editor/controls/physical_keys.h"

#include <Qt>

#include <array>

namespace quintaro {

namespace {

// XKB key codes (evdev codes + 8) of the typing block, by the US key at that place.
struct TScanRow {
  std::uint32_t code;
  TKey key;
};
// The order of the rows is free, but the size is written out: a new row needs the count raised. A
// count larger than the list would leave rows with code 0, which is also the value for an unknown
// scan code.
constexpr std::array<TScanRow, 42> kScanCodes{{
    {10, TKey::D1}, {11, TKey::D2}, {12, TKey::D3}, {13, TKey::D4}, {14, TKey::D5},
    {15, TKey::D6}, {16, TKey::D7}, {17, TKey::D8}, {18, TKey::D9}, {19, TKey::D0},
    {24, TKey::Q}, {25, TKey::W}, {26, TKey::E}, {27, TKey::R}, {28, TKey::T},
    {29, TKey::Y}, {30, TKey::U}, {31, TKey::I}, {32, TKey::O}, {33, TKey::P},
    {34, TKey::BracketLeft}, {35, TKey::BracketRight},
    {38, TKey::A}, {39, TKey::S}, {40, TKey::D}, {41, TKey::F}, {42, TKey::G},
    {43, TKey::H}, {44, TKey::J}, {45, TKey::K}, {46, TKey::L},
    {52, TKey::Z}, {53, TKey::X}, {54, TKey::C}, {55, TKey::V}, {56, TKey::B},
    {57, TKey::N}, {58, TKey::M}, {59, TKey::Comma}, {60, TKey::Period},
    {36, TKey::Enter}, {22, TKey::Backspace},
}};

// The keypad's keys with NumLock on (digits) and off (the navigation keys).
struct TQtRow {
  int qtKey;
  TKey key;
};
// Key_Left, Key_Home and the like also come from the separate navigation keys, so these rows hold
// only for events with the keypad flag.
constexpr std::array<TQtRow, 18> kKeypadKeys{{
    {Qt::Key_1, TKey::Keypad1}, {Qt::Key_End, TKey::Keypad1},
    {Qt::Key_2, TKey::Keypad2}, {Qt::Key_Down, TKey::Keypad2},
    {Qt::Key_3, TKey::Keypad3}, {Qt::Key_PageDown, TKey::Keypad3},
    {Qt::Key_4, TKey::Keypad4}, {Qt::Key_Left, TKey::Keypad4},
    {Qt::Key_5, TKey::Keypad5}, {Qt::Key_Clear, TKey::Keypad5},
    {Qt::Key_6, TKey::Keypad6}, {Qt::Key_Right, TKey::Keypad6},
    {Qt::Key_7, TKey::Keypad7}, {Qt::Key_Home, TKey::Keypad7},
    {Qt::Key_8, TKey::Keypad8}, {Qt::Key_Up, TKey::Keypad8},
    {Qt::Key_9, TKey::Keypad9}, {Qt::Key_PageUp, TKey::Keypad9},
}};

// Qt's keys that are not letters, digits or function keys, with the shifted symbols of a US
// keyboard (what Qt reports for Shift+1 there) at their keys' places.
constexpr std::array<TQtRow, 33> kQtKeys{{
    {Qt::Key_Escape, TKey::Escape},       {Qt::Key_Tab, TKey::Tab},
    {Qt::Key_Backtab, TKey::Tab},         {Qt::Key_Space, TKey::Space},
    {Qt::Key_Return, TKey::Enter},        {Qt::Key_Enter, TKey::Enter},
    {Qt::Key_Backspace, TKey::Backspace}, {Qt::Key_Delete, TKey::Delete},
    {Qt::Key_Left, TKey::Left},           {Qt::Key_Right, TKey::Right},
    {Qt::Key_Up, TKey::Up},               {Qt::Key_Down, TKey::Down},
    {Qt::Key_Comma, TKey::Comma},         {Qt::Key_Less, TKey::Comma},
    {Qt::Key_Period, TKey::Period},       {Qt::Key_Greater, TKey::Period},
    {Qt::Key_BracketLeft, TKey::BracketLeft},   {Qt::Key_BraceLeft, TKey::BracketLeft},
    {Qt::Key_BracketRight, TKey::BracketRight}, {Qt::Key_BraceRight, TKey::BracketRight},
    {Qt::Key_Shift, TKey::Shift},         {Qt::Key_Control, TKey::Control},
    {Qt::Key_Alt, TKey::Alt},
    {Qt::Key_Exclam, TKey::D1},     {Qt::Key_At, TKey::D2},          {Qt::Key_NumberSign, TKey::D3},
    {Qt::Key_Dollar, TKey::D4},     {Qt::Key_Percent, TKey::D5},     {Qt::Key_AsciiCircum, TKey::D6},
    {Qt::Key_Ampersand, TKey::D7},  {Qt::Key_Asterisk, TKey::D8},    {Qt::Key_ParenLeft, TKey::D9},
    {Qt::Key_ParenRight, TKey::D0},
}};

}  // namespace

TKey PhysicalKey(int qtKey, bool keypad, std::uint32_t scanCode) {
  // This has to come first: Key_4 from the keypad would otherwise end as D4, and Key_Left as the
  // arrow key.
  if (keypad) {
    for (const TQtRow& row : kKeypadKeys)
      if (row.qtKey == qtKey) return row.key;
    // Keypad keys without a row, such as 0 or plus, stop here instead of falling through to the
    // typing block's keys.
    return TKey::Other;
  }
  // The key right of Tab sends code 24 on every layout, so it gives Q even where Qt reports Key_A
  // for it, as on AZERTY.
  if (scanCode != 0) {
    for (const TScanRow& row : kScanCodes)
      if (row.code == scanCode) return row.key;
  }
  // Reached with no scan code or one outside the table; Qt numbers its letters in alphabetical
  // order, so Key_C is 2 past Key_A and gives 'C'.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return Letter(static_cast<char>('A' + (qtKey - Qt::Key_A)));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Digit(qtKey - Qt::Key_0);
  // FunctionKey counts from 1, hence the + 1: Key_F1 gives 1. F13 and above end as Other.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return FunctionKey(qtKey - Qt::Key_F1 + 1);
  for (const TQtRow& row : kQtKeys)
    if (row.qtKey == qtKey) return row.key;
  return TKey::Other;
}

}  // namespace quintaro
