#pragma once
// Keys by where they sit on the keyboard, not by the character the layout gives them: the
// letters, digits, brackets, comma and full stop are named after their place on a US
// keyboard, so Shift+1, Ctrl+Alt+digits and the hold-a-letter modes work the same on AZERTY,
// QWERTZ and Cyrillic layouts. The numeric keypad's keys are keys of their own, whether
// NumLock is on or off.

#include <cstdint>
#include <string_view>

namespace quintaro {

enum class TKey : std::uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  D0, D1, D2, D3, D4, D5, D6, D7, D8, D9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Tab, Space, Enter, Backspace, Delete,
  Left, Right, Up, Down,
  Comma, Period, BracketLeft, BracketRight,
  Shift, Control, Alt,
  Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  Other,  // any other key
};
inline constexpr int kKeyCount = static_cast<int>(TKey::Other) + 1;

constexpr TKey Letter(char c) { return static_cast<TKey>(static_cast<int>(TKey::A) + (c - 'A')); }
constexpr TKey Digit(int d) { return static_cast<TKey>(static_cast<int>(TKey::D0) + d); }
constexpr TKey FunctionKey(int n) { return static_cast<TKey>(static_cast<int>(TKey::F1) + n - 1); }

// Modifier bits of a stroke.
enum TShiftState : std::uint8_t { ssNone = 0, ssShift = 1, ssCtrl = 2, ssAlt = 4 };

// One key press or release as the key map sees it.
struct TKeyStroke {
  TKey key = TKey::None;
  std::uint8_t shift = ssNone;  // TShiftState bits
  bool autoRepeat = false;
  // The event's own time stamp in milliseconds (the X server's clock); 0 when unknown.
  std::uint64_t time = 0;
};

// The physical key of a Qt key event: `qtKey` (Qt::Key), `keypad` (Qt::KeypadModifier was
// set) and the native scan code (an XKB key code under X11 and Wayland; 0 when unknown).
// Keys of the typing block come from the scan code; a scan code outside the table and every
// other key fall back to Qt's key.
TKey PhysicalKey(int qtKey, bool keypad, std::uint32_t scanCode);

}  // namespace quintaro
