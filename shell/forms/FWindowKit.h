// What the program needs before and around its first window: the widget
// application with the viewer's link schemes registered, the UI services on
// widgets, and the filter that tells the controller about the user's input.
#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QApplication;

// The viewer's own schemes ("res" and the four link schemes); must run before
// the application object exists.
void RegisterViewerSchemes();

// The application object of the windowed program: "Sorla", large blocks kept
// mapped and freed memory given back (platform/CLargeBlocks.h), viewer
// schemes and shared GL contexts set up first, not quitting when its last
// window closes.
std::unique_ptr<QApplication> CreateWindowApplication(int& argc, char** argv);

// Every second, while owner lives, the free pages inside the heaps go back
// to the system once a megabyte more of them is resident.
void StartReturningFreedMemory(QObject& owner);

// Keys going down or up, mouse moves and presses anywhere in the program
// reach onInput (the controller's NoteUserInput) while the program is the
// active application.
class TInputNoteFilter : public QObject {
public:
    explicit TInputNoteFilter(std::function<void()> onInput, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> FOnInput;
};
