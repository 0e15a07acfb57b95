// Which of the three programs is running: the common routines and the check
// of the Windows folder differ a little between them.
#pragma once

enum class Program { Boot, Manager, Installer };
