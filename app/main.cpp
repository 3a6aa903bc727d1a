#include <cstdio>

int main() {
    std::puts("kunai-race: not playable yet");
    return 0;
}
