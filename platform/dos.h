// DOS and the C run time as a real-mode program sees them: files by DOS path,
// handles and streams, attributes, folders, drives, find-first, the machine's
// own environment, the command interpreter and the program end.
//
// Paths and names are GB2312 bytes. Every call that fails returns -1 (or a
// null pointer) and leaves the DOS error code for doserrno(). These names live
// in namespace pc and shadow nothing of the host C library.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace pc {

// DOS attribute bits.
constexpr std::uint8_t FA_RDONLY = 0x01;
constexpr std::uint8_t FA_HIDDEN = 0x02;
constexpr std::uint8_t FA_SYSTEM = 0x04;
constexpr std::uint8_t FA_LABEL = 0x08;
constexpr std::uint8_t FA_DIREC = 0x10;
constexpr std::uint8_t FA_ARCH = 0x20;

// The DOS error code of the last failed call (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 6 invalid handle, 0Fh invalid
// drive, 10h current folder, 11h not the same device, 12h no more files,
// 15h drive not ready).
int doserrno();

// --- Handles (int 21h 3Ch-42h). ---
constexpr int O_RDONLY = 0;
constexpr int O_WRONLY = 1;
constexpr int O_RDWR = 2;
int dos_open(const char* path, int access);
int dos_creat(const char* path, std::uint8_t attrib);  // truncates an existing file
int dos_read(int handle, void* buf, unsigned len);
int dos_write(int handle, const void* buf, unsigned len);
long dos_lseek(int handle, long offset, int whence);  // whence: 0 set, 1 current, 2 end
int dos_close(int handle);

// --- Streams of the run time, with DOS text mode ("t", the default) and
// binary mode ("b"): in text mode LF is written as CR LF, CR LF reads as LF and
// Ctrl+Z ends the input. ---
struct Stream;
Stream* fopen(const char* path, const char* mode);
int fclose(Stream* s);
std::size_t fread(void* buf, std::size_t size, std::size_t n, Stream* s);
std::size_t fwrite(const void* buf, std::size_t size, std::size_t n, Stream* s);
int fseek(Stream* s, long offset, int whence);
long ftell(Stream* s);
int fgetc(Stream* s);
int fputc(int c, Stream* s);
int fputs(const char* text, Stream* s);
char* fgets(char* buf, int n, Stream* s);
int fprintf(Stream* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
int feof(Stream* s);
int fflush(Stream* s);

// Standard output of the program: what reaches the screen becomes a text
// event of the transcript; a command line may send it to NUL or a file.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vprintf(const char* format, va_list args);
int puts(const char* text);
int putchar(int c);

// --- Attributes, names, folders, drives. ---
int _chmod(const char* path, int func, ...);  // func 0 reads, 1 sets (int 21h 4300h/4301h)
int _dos_getfileattr(const char* path, unsigned* attrib);  // 0 or the DOS error code
int _dos_setfileattr(const char* path, unsigned attrib);   // 0 or the DOS error code
int rename(const char* from, const char* to);
int unlink(const char* path);
int remove(const char* path);
int mkdir(const char* path);
int rmdir(const char* path);
int chdir(const char* path);
char* getcwd(char* buf, int len);  // "C:\WINDOWS", drive letter and full path
// The full path of a path in short names ("C:\WINDOWS\WIN.INI"): its folder
// must exist, its last piece (a name or a wildcard pattern) need not. Null,
// with the DOS error left, when it cannot be resolved or does not fit in len
// bytes with its NUL; a null buf is allocated (len bytes) as getcwd does.
char* _fullpath(char* buf, const char* path, int len);
int getdisk();                     // 0 = A:
int setdisk(int drive);            // returns the number of drives

// find-first / find-next (int 21h 4Eh/4Fh); names are 8.3 short names.
struct ffblk {
  char ff_reserved[21];
  std::uint8_t ff_attrib;
  std::uint16_t ff_ftime;
  std::uint16_t ff_fdate;
  std::uint32_t ff_fsize;
  char ff_name[13];
};
int findfirst(const char* pattern, ffblk* block, int attrib);
int findnext(ffblk* block);

// --- Environment, commands, program end. ---
char* getenv(const char* name);  // the machine's own environment
// Runs a command line through the interpreter named by COMSPEC with /C;
// returns the command's exit status, or -1 when no interpreter can be run.
int system(const char* command);
// Ends the program with an exit code, after the run time's exit routines and
// the destruction of the global objects.
[[noreturn]] void exit(int code);

}  // namespace pc
