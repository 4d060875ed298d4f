// What the program block makes before the load sequence: the application
// object's set-up and the start-up objects, in a fixed order. The window kit
// makes the frame and its forms; the headless kit makes nothing.
#pragma once
#include <QString>

// In the order they are made.
enum class TStartupObject {
    Frame,
    Dialog,
    Parser,
    Errors,
    Hint,
    Msg,
    Index,
    Address,
    AccountsBar,
    Mailboxes,
    Shortcuts,
    Planner,
    Notes,
    Diaries,
    Month,
    CalendarDB,
};

class IStartupKit {
public:
    virtual ~IStartupKit() = default;
    // The application object: its title, no taskbar entry of its own.
    virtual void InitApplication(const QString& title) = 0;
    // Makes one object; throws (std::exception) when it cannot.
    virtual void Create(TStartupObject object) = 0;
    // Lets pending window work happen.
    virtual void ProcessMessages() = 0;
    // Right before the event loop.
    virtual void HideApplicationWindow() = 0;
};

class THeadlessStartupKit final : public IStartupKit {
public:
    void InitApplication(const QString& title) override;
    void Create(TStartupObject) override {}
    void ProcessMessages() override {}
    void HideApplicationWindow() override {}
};
