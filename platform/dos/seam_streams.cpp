// The run time's streams over DOS handles, unbuffered. Text mode (the
// default, or "t") writes LF as CR LF, reads CR LF as LF and ends the input at
// Ctrl+Z; binary mode ("b") passes bytes as they are. Positions (fseek, ftell)
// are byte positions of the file in both modes.
//
// Modes: "r" reads an existing file; "w" creates or empties one (DOS create:
// a read-only file refuses, a hidden or system one is emptied and becomes a
// plain archive file); "a" writes at the end of an existing or new file;
// "+" adds the other direction. An unknown mode fails with 0Ch.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/seam_error.h"
#include "platform/machine.h"

namespace pc {

struct Stream {
  int handle = -1;
  bool text = true;
  bool can_read = false;
  bool can_write = false;
  bool append = false;
  bool eof = false;
};

namespace {

constexpr int kEof = -1;
constexpr int kCtrlZ = 0x1A;

dos::FileSystem& fs() { return machine().fs; }

// The open streams. Never destroyed: a global object's destructor may still
// close its file.
std::vector<std::unique_ptr<Stream>>& streams() {
  static auto* s = new std::vector<std::unique_ptr<Stream>>();
  return *s;
}

// s when it is an open stream, else null (a closed or foreign pointer).
Stream* live(Stream* s) {
  if (!s) return nullptr;
  for (const auto& p : streams())
    if (p.get() == s) return s;
  return nullptr;
}

int read_byte(Stream* s) {
  unsigned char c;
  std::uint32_t got = 0;
  if (fs().read(s->handle, &c, 1, got) != dos::kOk || got == 0) return kEof;
  return c;
}

void step_back(Stream* s) {
  std::uint32_t pos;
  fs().seek(s->handle, -1, 1, pos);
}

// One character as the program sees it.
int get_char(Stream* s) {
  if (!s->can_read) return kEof;
  if (s->eof) return kEof;
  int c = read_byte(s);
  if (c == kEof) {
    s->eof = true;
    return kEof;
  }
  if (!s->text) return c;
  if (c == kCtrlZ) {
    step_back(s);  // the position stays on the Ctrl+Z
    s->eof = true;
    return kEof;
  }
  if (c == '\r') {
    int d = read_byte(s);
    if (d == '\n') return '\n';
    if (d != kEof) step_back(s);
  }
  return c;
}

// Writes len bytes as the program gave them; the number of them written.
std::size_t put_bytes(Stream* s, const char* p, std::size_t len) {
  if (!s->can_write) {
    seam::fail(dos::kAccessDenied);
    return 0;
  }
  std::uint32_t pos;
  if (s->append) fs().seek(s->handle, 0, 2, pos);
  std::string out;
  if (s->text) {
    for (std::size_t i = 0; i < len; ++i) {
      if (p[i] == '\n') out += '\r';
      out += p[i];
    }
  } else {
    out.assign(p, len);
  }
  std::size_t done = 0;
  while (done < out.size()) {
    std::uint32_t chunk = static_cast<std::uint32_t>(std::min<std::size_t>(out.size() - done, 0x40000000));
    std::uint32_t put = 0;
    int err = fs().write(s->handle, out.data() + done, chunk, put);
    done += put;
    if (err || put < chunk) {
      seam::fail(err ? err : dos::kDiskFull);
      break;
    }
  }
  if (done == out.size()) return len;
  if (!s->text) return done;
  // Count the program's bytes whose translation went out whole.
  std::size_t written = 0, used = 0;
  for (std::size_t i = 0; i < len; ++i) {
    used += p[i] == '\n' ? 2 : 1;
    if (used > done) break;
    ++written;
  }
  return written;
}

std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

Stream* fopen(const char* path, const char* mode) {
  if (!path || !*path) {
    seam::fail(dos::kPathNotFound);
    return nullptr;
  }
  if (!mode || mode[0] == '\0' || !std::strchr("rwa", mode[0])) {
    seam::fail(0x0C);
    return nullptr;
  }
  auto s = std::make_unique<Stream>();
  bool plus = false;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+') plus = true;
    else if (*m == 'b') s->text = false;
    else if (*m == 't') s->text = true;
    else {
      seam::fail(0x0C);
      return nullptr;
    }
  }
  int err = dos::kOk;
  switch (mode[0]) {
    case 'r':
      err = fs().open(path, plus ? dos::Access::ReadWrite : dos::Access::Read, s->handle);
      s->can_read = true;
      s->can_write = plus;
      break;
    case 'w':
      err = fs().create(path, 0, s->handle);
      s->can_read = plus;
      s->can_write = true;
      break;
    case 'a':
      err = fs().open(path, plus ? dos::Access::ReadWrite : dos::Access::Write, s->handle);
      if (err == dos::kFileNotFound) err = fs().create(path, 0, s->handle);
      s->can_read = plus;
      s->can_write = true;
      s->append = true;
      if (!err) {
        std::uint32_t pos;
        fs().seek(s->handle, 0, 2, pos);
      }
      break;
  }
  if (err) {
    seam::fail(err);
    return nullptr;
  }
  streams().push_back(std::move(s));
  return streams().back().get();
}

int fclose(Stream* s) {
  if (!live(s)) return kEof;
  int err = fs().close(s->handle);
  auto& all = streams();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->get() == s) {
      all.erase(it);
      break;
    }
  }
  if (err) {
    seam::fail(err);
    return kEof;
  }
  return 0;
}

std::size_t fread(void* buf, std::size_t size, std::size_t n, Stream* s) {
  if (!live(s) || !buf || size == 0 || n == 0 || !s->can_read) return 0;
  if (n > SIZE_MAX / size) n = SIZE_MAX / size;
  std::size_t total = size * n;
  unsigned char* p = static_cast<unsigned char*>(buf);
  std::size_t got = 0;
  if (s->text) {
    for (; got < total; ++got) {
      int c = get_char(s);
      if (c == kEof) break;
      p[got] = static_cast<unsigned char>(c);
    }
  } else {
    while (got < total && !s->eof) {
      std::uint32_t chunk = static_cast<std::uint32_t>(std::min<std::size_t>(total - got, 0x40000000));
      std::uint32_t part = 0;
      if (int err = fs().read(s->handle, p + got, chunk, part)) {
        seam::fail(err);
        break;
      }
      got += part;
      if (part < chunk) s->eof = true;
    }
  }
  return got / size;
}

std::size_t fwrite(const void* buf, std::size_t size, std::size_t n, Stream* s) {
  if (!live(s) || !buf || size == 0 || n == 0) return 0;
  if (n > SIZE_MAX / size) n = SIZE_MAX / size;
  return put_bytes(s, static_cast<const char*>(buf), size * n) / size;
}

int fseek(Stream* s, long offset, int whence) {
  if (!live(s)) return seam::fail(dos::kInvalidHandle);
  std::uint32_t pos;
  if (int err = fs().seek(s->handle, offset, whence, pos)) return seam::fail(err);
  s->eof = false;
  return 0;
}

long ftell(Stream* s) {
  if (!live(s)) return seam::fail(dos::kInvalidHandle);
  std::uint32_t pos;
  if (int err = fs().seek(s->handle, 0, 1, pos)) return seam::fail(err);
  return static_cast<long>(pos);
}

int fgetc(Stream* s) { return live(s) ? get_char(s) : kEof; }

int fputc(int c, Stream* s) {
  if (!live(s)) return kEof;
  char ch = static_cast<char>(c);
  return put_bytes(s, &ch, 1) == 1 ? static_cast<unsigned char>(ch) : kEof;
}

int fputs(const char* text, Stream* s) {
  if (!live(s) || !text) return kEof;
  std::size_t len = std::strlen(text);
  return put_bytes(s, text, len) == len ? 0 : kEof;
}

char* fgets(char* buf, int n, Stream* s) {
  if (!live(s) || !buf || n <= 0) return nullptr;
  int i = 0;
  while (i < n - 1) {
    int c = get_char(s);
    if (c == kEof) {
      if (i == 0) return nullptr;
      break;
    }
    buf[i++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[i] = '\0';
  return buf;
}

int fprintf(Stream* s, const char* format, ...) {
  if (!live(s) || !format) return -1;
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return put_bytes(s, text.data(), text.size()) == text.size() ? static_cast<int>(text.size()) : -1;
}

int feof(Stream* s) { return live(s) && s->eof ? 1 : 0; }

int fflush(Stream* s) { return live(s) ? 0 : kEof; }

// --- Standard output: handle 1, in text mode. ---

namespace {

void to_stdout(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  std::uint32_t put;
  fs().write(1, out.data(), static_cast<std::uint32_t>(out.size()), put);
}

}  // namespace

int vprintf(const char* format, va_list args) {
  if (!format) return -1;
  std::string text = vformat(format, args);
  to_stdout(text);
  return static_cast<int>(text.size());
}

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vprintf(format, args);
  va_end(args);
  return n;
}

int puts(const char* text) {
  if (!text) return kEof;
  to_stdout(std::string(text) + "\n");
  return 0;
}

int putchar(int c) {
  to_stdout(std::string(1, static_cast<char>(c)));
  return static_cast<unsigned char>(c);
}

}  // namespace pc
