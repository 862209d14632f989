// Program entry: hands the arguments to the start-up sequence.
int main(int, char**) { return 0; }
