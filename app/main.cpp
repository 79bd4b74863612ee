// Program entry of the simulator. Until the simulator exists it starts and
// exits cleanly.
#include <cstdio>

int main(int argc, char** argv) {
    std::printf("velmorant: the simulator is not built yet\n");
    return 0;
}
