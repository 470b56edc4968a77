/*
 * Holds the current shell pointer, which falls back to a built-in default.
 */
#include "Classes/app/shell/AppShell.h"

namespace {
AppShell g_defaultShell;
AppShell* g_shell = &g_defaultShell;
}  // namespace

AppShell* AppShell::get() { return g_shell; }

AppShell* AppShell::set(AppShell* shell) {
    AppShell* previous = g_shell;
    g_shell = shell ? shell : &g_defaultShell;
    // The default is reported as null; passing the result back to set() restores the earlier
    // shell.
    return previous == &g_defaultShell ? nullptr : previous;
}
