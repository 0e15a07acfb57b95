// STUB: replaced by the hand-over test program.
int program_main() { return 0; }
