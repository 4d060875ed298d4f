#include "shell/CDialUpControl.h"

bool TDialUpControl::HangUp()
{
    if (OnDisconnectItemVisible)
        OnDisconnectItemVisible(false);
    return true;
}

void TDialUpControl::DisconnectModem1Click()
{
    Dialling = false;
    DialledByProgram = false;
    if (OnDisconnectItemVisible)
        OnDisconnectItemVisible(false);
}
