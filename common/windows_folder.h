// The check of the Windows folder that a program takes from winbootdir (the
// boot program) or windir (the management program and the installer) before
// it builds any path or command around it. Every path and command the
// programs build fits its buffer with a folder that passes, so none is cut,
// and nothing in the folder can change what a command line does.
#pragma once
#include "common/program.h"

// The longest folder a program takes: 12 characters in the boot program,
// whose registry import names the folder three times in one command line,
// 29 in the other two.
int windows_folder_limit(Program program);

// 1 when the folder is a drive letter, a colon, a backslash and one or more
// plain 8.3 components separated by single backslashes (letters, digits and
// _ - ~ ! # $ ' ( ) @ { } `; no blanks, none of < > | & ^ % " and no
// wildcards), within the program's limit. Each program reacts to a refusal
// in its own way and runs nothing.
int check_windows_folder(const char* folder, Program program);
