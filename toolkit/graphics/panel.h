// The 3-D panel under every window, dialog, button, field, menu and progress
// bar: an outline, bevel lines in colour 15 (light) and 8 (dark), and a
// filled inside.
#pragma once
#include <cstdint>

enum PanelStyle : std::int16_t {
  PANEL_FLAT = 1,
  PANEL_RAISED = 2,
  PANEL_SUNKEN = 3,
  PANEL_SHADOW = 4,  // raised, with a drop shadow 5 pixels wide right and below
  PANEL_DOUBLE = 5,  // double bevel
};

// Passed by value. Raised grey panels are {..., 7, 7, 2, 0}, sunken white
// fields {..., 7, 15, 3, 0}.
struct PanelSpec {
  std::int16_t x1, y1, x2, y2;  // outer rectangle, corners in any order
  std::int16_t frame;           // outline colour (double bevel: the two inner outlines)
  std::int16_t fill;            // inside colour
  std::int16_t style;           // PanelStyle; any other value draws as flat
  std::int16_t thin;            // raised, sunken, shadow: non-zero for a 1-pixel bevel instead of 2
};

// Afterwards the line style is solid and 1 pixel wide, the fill style solid
// in the fill colour, and the current colour the last one the panel used.
void draw_panel(PanelSpec panel);
// The rectangle in fractions of the screen size, not normalised here.
void draw_frac_panel(float x1, float y1, float x2, float y2, std::int16_t frame, std::int16_t fill,
                     std::int16_t style, std::int16_t thin);
