// A message printed as the program prints it: filled into the print template
// with the program's variables, in the program's message font, shown as a
// preview or printed.
#pragma once

class IMailFrame;
class QPrinter;
class QWidget;
class TmsMessage;

void PreviewMessagePrint(IMailFrame& mail, TmsMessage& message, QWidget* owner);
void PrintMessageOn(IMailFrame& mail, TmsMessage& message, QPrinter& printer, QWidget* owner);
