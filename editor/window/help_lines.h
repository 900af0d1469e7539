#pragma once
// The lines of the two keyboard help overlays (F1), as the dictionary knows them: each
// line is the original text of its translation, so a line changed here (even a spelling)
// is no longer translated.

#include <array>
#include <string_view>

namespace quintaro {

// The main help (F1 while the masks panel is hidden), first column.
inline constexpr std::array<std::string_view, 22> kMainHelpFirstColumn{
    "F1 - Help",
    "F2 - Program settings",
    "F5 - Random effects",
    "Ctrl + F5 - Random light leaks, dirt or scratches",
    "Space - Zoom in / Zoom out",
    "Ctrl + 0..9 - Copy image settings",
    "0..9 - Use image settings",
    "Ctrl + Alt +  0..9 - Copy image settings to be added to existing settings",
    "Alt + 0..9 - Add image settings",
    "R - Reset image settings",
    "Ctrl + R - Reset image settings, crop and rotation",
    "Tab - Crop and rotate",
    "O - Show original",
    "G - Show Original in grayscale",
    "Q - Show clipped areas",
    "F - Show film stripe",
    "Shift + 1 - Lighten brush",
    "Shift + 2 - Darken brush",
    "Shift + 3 - Soften brush",
    "Shift + 4 - Sharpen brush",
    "Shift + 5 - Saturation brush",
    "Shift + 6 - Red eyes removal brush",
};

// Its second column: the hold-a-letter adjust modes.
inline constexpr std::array<std::string_view, 20> kMainHelpSecondColumn{
    "C + Left/Right - Adjust contrast",
    "C + Up/Down - Adjust brightness",
    "C twice - Reset contrast",
    "C + Mouse move - Adjust contrast and brightness",
    "B twice - Reset brightness ",
    "T + Left/Right - Adjust tempterature",
    "T + Up/Down - Adjust tint",
    "T twice - Reset tempterature",
    "T + Mouse move - Adjust tempterature and tint",
    "I twice - Reset tint",
    "S + Left/Right - Adjust saturation",
    "S + Up/Down - Adjust vibrance",
    "S twice - Reset saturation",
    "V twice - Reset vibrance",
    "H + Left/Right - Adjust shadows",
    "H + Up/Down - Adjust lights",
    "H twice - Reset shadows",
    "L twice - Reset lights",
    "D + Left/Right - Pick desaturation method",
    "Escape twice - Exit the program",
};

// The brush help (F1 while the masks panel shows).
inline constexpr std::array<std::string_view, 23> kBrushHelpLines{
    "Left mouse down - Brush in",
    "Right mouse down - Brush out",
    "O - Show image without mask",
    "Mouse scroll - Brush size",
    "1...9 - Brush strength",
    "Escape - Finnish mask drawing",
    "Ctrl + Delete - Delete the mask",
    "Ctrl + I - Invert the mask",
    "Ctrl + C - Copy",
    "Ctrl + V - Paste",
    "Ctrl + Z - Undo",
    "Ctrl down - invert edge perserving mode for a moment",
    "Ctrl twice - change edge preserving mode",
    "Shift down - blur the mask",
    "M (short press) - Show/hide mask overlay",
    "M (long press) - Show mask overlay as long as the key is down",
    "H - Paint highlights only",
    "I - Paint midtones only",
    "S - Paint shadows only",
    "F - Paint on full tonal range",
    "K - Paint on skin tones only",
    "E - Paint on all tones except the skin tones",
    "A - Paint on skin tones and all other",
};

}  // namespace quintaro
