/*
 * Builds the palette in two passes. Colours set without a group reach the active, inactive and
 * disabled groups alike, and the disabled group is then dimmed on top, so the overrides have to
 * come last.
 */
#include "platform/qt/dark_palette.h"

namespace quintaro {

QPalette DarkPalette() {
  const QColor window(32, 32, 32), base(20, 20, 20), text(220, 220, 220), button(46, 46, 46);
  const QColor disabledText(120, 120, 120), highlight(230, 120, 20);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, QColor(50, 50, 50));
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::white);
  // The bevel shades step down around the button's own 46: Light 70, Midlight 58, then Mid 40,
  // Dark 16 and Shadow 0. A new button colour has to stay between Midlight and Mid.
  palette.setColor(QPalette::Light, QColor(70, 70, 70));
  palette.setColor(QPalette::Midlight, QColor(58, 58, 58));
  palette.setColor(QPalette::Mid, QColor(40, 40, 40));
  palette.setColor(QPalette::Dark, QColor(16, 16, 16));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::black);
  palette.setColor(QPalette::Link, QColor(240, 160, 80));
  palette.setColor(QPalette::LinkVisited, QColor(200, 130, 70));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabledText);
  // A selection in a disabled widget loses the orange but keeps the black text set above.
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
  return palette;
}

}  // namespace quintaro
