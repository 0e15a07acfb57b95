// Screenshots: what the card shows (Vga::compose), written as PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// Writes w x h pixels of 0xRRGGBB, row by row from the top, as an 8-bit RGB
// PNG file. False (and no file left behind) when the picture is empty or
// does not match its size, or the file cannot be written.
bool write_png(const std::string& host_path, const std::vector<std::uint32_t>& rgb, int w, int h);

// Reads a PNG file back into 0xRRGGBB pixels (converted to 8-bit RGB);
// false when the file is missing or no PNG.
bool read_png(const std::string& host_path, std::vector<std::uint32_t>& rgb, int& w, int& h);

// The script's shot item: composes the machine's screen and writes it to
// NAME in machine().settings.shots_dir, then logs "shot NAME" (and an error
// line when the name is no plain file name or the file cannot be written).
// Text mode gives a black 640x400 picture.
void take_screenshot(const std::string& name);

}  // namespace pc
