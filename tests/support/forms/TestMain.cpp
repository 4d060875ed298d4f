// gtest main for test binaries that also test windows.
#include "tests/support/TestMain.h"
#include <QApplication>

int main(int argc, char** argv)
{
    return RunTestsWith<QApplication>(argc, argv);
}
