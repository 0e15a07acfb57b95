// STUB: placeholder until the action is written; it returns to the menu.
#include "manager/function_menu.h"

void show_create_user_dialog() {}
