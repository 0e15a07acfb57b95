// STUB: replaced by the runner.
int main() { return 0; }
