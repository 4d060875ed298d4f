// Files dropped on a program window (the frame, a message window) go to the
// mail controller's dropped-files handler; the composer keeps its own drops.
#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

class TFileDropFilter final : public QObject {
public:
    // The window takes drops of local files from now on; the filter goes with it.
    static void Install(QWidget* window, std::function<void(const QStringList& files)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFileDropFilter(QObject* parent, std::function<void(const QStringList& files)> dropped);

    std::function<void(const QStringList& files)> FDropped;
};
