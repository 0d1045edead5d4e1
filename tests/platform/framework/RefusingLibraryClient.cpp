// A program linked against a library that refuses to attach: it must not get to run.
#include <cstdio>

int main() {
    std::puts("main ran");
    return 0;
}
