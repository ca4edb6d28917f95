// The player executable: everything lives in the player library.
#include "Motor.h"

int main(int argc, char** argv)
{
    return playerMain(argc, argv);
}
