// The Windows program: it takes no command line and always ends with exit
// code 0.
#include "app/app.h"

int main() {
    return RunProgram();
}
