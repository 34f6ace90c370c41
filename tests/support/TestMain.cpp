// The main of the test programs that link the plug-in's code.
#include "support/RunTestsInTemporaryHome.h"

int main (int argc, char** argv)
{
    return odachron::runTestsInTemporaryHome (argc, argv);
}
