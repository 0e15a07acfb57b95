// " 创建系统": a new system copied from a template, the initial system or one
// of the list. The template's five system files (the live ones when the
// template is running) are copied under the first free number N, its system
// folder WIN98<T> to WIN98<N>, and a record with the typed name is appended
// to win_str with N pending for its registry set-up. The program ends after
// every attempt that got as far as copying.
#pragma once

#include "common/records.h"
#include "common/routines.h"
#include "platform/dos.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/radio_group.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/windows/dialog.h"

// The dialog while it runs (a local of the action: a dialog learns at its
// construction whether the screen under it can be kept); null otherwise.
extern Dialog* create_system_dialog;
extern ListBox template_list;
extern TextField new_system_name_field;
extern RadioGroup new_system_public_group;
// win_str while the dialog is open; null otherwise.
extern pc::Stream* create_list_stream;

// The folder-copy command line, built by build_xcopy_command.
extern char xcopy_command[kCommandBufferSize];

// "增加": checks the name, asks for the confirmation, copies and records the
// new system, and ends the program; an empty name or a declined confirmation
// leaves the dialog open.
void add_system();
// "退出": closes the dialog and win_str.
void close_create_system();
// Chooses N, copies the template's files and folder; returns only when all
// copies are there. Every failure ends the program, after the files and the
// folder of N are gone again and the template's files have their attributes
// back.
void copy_system_files();

// xcopy_command := "<Windows folder>\command\xcopy win98<T> win98<N>/i/e>nul".
// 1 when built; 0, with the buffer empty, when a digit text is empty or
// longer than 3 characters or no Windows folder was taken.
int build_xcopy_command(const char* template_digits, const char* new_digits);

// The first number 1 to 9 that is free: no entry of win_str carries it (bit d
// of `listed`), it is not the live system, and its vudsys<d> is not in the
// Windows folder. 0 when none is.
int first_free_system_number(int current_system, unsigned listed);

// The digit of N chosen by the last copy_system_files.
extern char new_system_digit[2];
