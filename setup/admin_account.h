// The administrator account of an installation: the dialog that asks for the
// name and the password twice, and the first versions of the account file
// user (the administrator alone) and the system list win_str (the running
// configuration as system 1, not yet current).
#pragma once

#include "common/records.h"
#include "toolkit/controls/text_field.h"

extern TextField admin_name_field;
extern TextField admin_password_field;
extern TextField admin_confirm_field;

// Asks for the account; on OK with equal passwords and a name, runs the
// product copy and snapshot, then writes the data files, and returns with the
// root of the Windows drive current and the mouse shut down. Cancel, Esc,
// the close box and every refusal end the program.
void ask_admin_account();

// Writes user (50 bytes) from the name and password fields, then win_str (62
// bytes), each whole under a scratch name and renamed into place; the
// install folder must exist and hold neither.
void write_account_and_system_list();
// Writes the first win_str the same way; 1 when it is in place.
int write_first_system_list();

// The first records: the header and entry of win_str, and the administrator
// with the password in its stored form.
void first_system_list(SystemListHeader& header, SystemEntry& entry);
void administrator_record(const char* name, const char* password, AccountEntry& account);
