/*
 * Loads a whole file into memory, unpacking it when the name calls for it, and replaces a file's
 * contents by writing a sibling and renaming it. Failures return an empty optional or false and
 * set `error` to a message that starts with the path concerned; success leaves `error` untouched.
 */
#include "tools/support/source_file.h"

#include <bzlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assets {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for an `s` shorter than
  // `tail`.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<std::string> bunzip(const std::string& packed, const std::string& path,
                                  std::string& error) {
  bz_stream strm{};
  if (BZ2_bzDecompressInit(&strm, 0, 0) != BZ_OK) {
    error = path + ": cannot start bzip2 decompression";
    return std::nullopt;
  }
  std::string out;
  char chunk[1 << 16];
  strm.next_in = const_cast<char*>(packed.data());
  strm.avail_in = static_cast<unsigned>(packed.size());
  int rc = BZ_OK;
  while (rc == BZ_OK) {
    // Each round offers the whole chunk again, so the output is 65536 minus what is left:
    // avail_out of 65000 appends 536 bytes.
    strm.next_out = chunk;
    strm.avail_out = sizeof chunk;
    rc = BZ2_bzDecompress(&strm);
    out.append(chunk, sizeof chunk - strm.avail_out);
    // A stream that ends before its end marker stops making progress.
    if (rc == BZ_OK && strm.avail_in == 0 && strm.avail_out != 0) rc = BZ_UNEXPECTED_EOF;
  }
  // Comes before the rc check so that the decompressor's memory is freed on failure too.
  BZ2_bzDecompressEnd(&strm);
  if (rc != BZ_STREAM_END) {
    error = path + ": damaged or truncated bzip2 data";
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<std::string> read_source(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return std::nullopt;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    error = path + ": read error";
    return std::nullopt;
  }
  if (ends_with(path, ".bz2")) return bunzip(buf.str(), path, error);
  return buf.str();
}

bool write_output(const std::string& path, const std::string& data, std::string& error) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = tmp + ": cannot create";
      return false;
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Forces buffered bytes out so that a late write error shows in the check below, while the old
    // output is still in place.
    out.flush();
    if (!out) {
      error = tmp + ": write failed (disk full?)";
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace assets
