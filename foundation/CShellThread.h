// Opens a file or an address on a thread of its own, so that a slow opener
// never holds up the user interface. The thread frees itself and touches no
// shared object.
#pragma once
#include <QString>

class TShellThread {
public:
    // Mode 0 opens the text as a file, any other mode as an address.
    static void Create(int mode, const QString& text);
};
