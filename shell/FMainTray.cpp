/*
 * Passes the frame's tray animation calls straight on to FTrayAnimation, which must be set before
 * any of them is called.
 */
#include "shell/FMain.h"

#include "shell/CTrayAnimation.h"

bool TFrmMain::AnimateCheckMail()
{
    return FTrayAnimation->AnimateCheckMail();
}

bool TFrmMain::AnimateSendMail()
{
    return FTrayAnimation->AnimateSendMail();
}

void TFrmMain::AnimateNewMail()
{
    FTrayAnimation->AnimateNewMail();
}

void TFrmMain::AnimateStop()
{
    FTrayAnimation->AnimateStop();
}

void TFrmMain::StopAnimatingNewMail()
{
    FTrayAnimation->StopAnimatingNewMail();
}
