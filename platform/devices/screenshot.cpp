/*
 * Converts between pixels packed as 0xRRGGBB and libpng's byte triples, through libpng's
 * simplified png_image interface. A screenshot runs one way: the request is logged, the name is
 * checked, the card composes its picture and the PNG writer stores it under the shots directory.
 * Failures come back as false from the two PNG functions, and the screenshot step turns them into
 * error lines in the transcript. Reading is the exact reverse of writing, so a written picture
 * reads back with the same pixels.
 */
#include "platform/devices/screenshot.h"

#include <png.h>

#include <cstdio>

#include "platform/machine.h"

namespace pc {

namespace {
// Keeps the largest buffer at 8192 * 8192 * 3 = 201326592 bytes, which still fits a 32-bit int.
constexpr int kMaxSide = 8192;
}

bool write_png(const std::string& host_path, const std::vector<std::uint32_t>& rgb, int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
      rgb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    return false;
  std::vector<std::uint8_t> bytes(rgb.size() * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    bytes[i * 3] = static_cast<std::uint8_t>(rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<std::uint8_t>(rgb[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding, as the loop above
  // laid them out.
  if (png_image_write_to_file(&image, host_path.c_str(), 0, bytes.data(), 0, nullptr) != 0) return true;
  png_image_free(&image);
  std::remove(host_path.c_str());
  return false;
}

bool read_png(const std::string& host_path, std::vector<std::uint32_t>& rgb, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, host_path.c_str()) == 0) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  // The caller's rgb, w and h are touched only from here on, so a failed read leaves them as they
  // were.
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint32_t>(bytes[i * 3]) << 16 | static_cast<std::uint32_t>(bytes[i * 3 + 1]) << 8 |
             bytes[i * 3 + 2];
  return true;
}

void take_screenshot(const std::string& name) {
  Machine& m = machine();
  m.transcript.shot(name);
  // Both separators are refused, so the name cannot lead out of the shots directory.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
    m.transcript.error("shot " + name + ": not a plain file name");
    return;
  }
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  m.vga.compose(rgb, w, h);
  const std::string dir = m.settings.shots_dir.empty() ? "." : m.settings.shots_dir;
  const std::string path = dir + "/" + name;
  if (!write_png(path, rgb, w, h)) m.transcript.error("shot " + name + ": cannot write " + path);
}

}  // namespace pc
