// A program built without any hardening, so that the check is seen to fail where it should:
// the same kind of calls the game makes, a local buffer and formatted output.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    char name[32];
    std::strncpy(name, argc > 0 ? argv[0] : "", sizeof name - 1);
    name[sizeof name - 1] = '\0';
    std::printf("%s\n", name);
    std::fprintf(stderr, "%d\n", argc);
    return 0;
}
