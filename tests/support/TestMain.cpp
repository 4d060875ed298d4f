// gtest main for logic test binaries.
#include "tests/support/TestMain.h"
#include <QCoreApplication>

int main(int argc, char** argv)
{
    return RunTestsWith<QCoreApplication>(argc, argv);
}
