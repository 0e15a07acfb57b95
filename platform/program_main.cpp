// STUB: replaced by the program main routine.
int program_main();
int main() { return program_main(); }
