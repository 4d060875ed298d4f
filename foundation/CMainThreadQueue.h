// A call a worker hands to the main thread, in the order the race checker
// sees (as TWorkerThread::Queue), tied to an object of the main thread.
#pragma once
#include <functional>

class QObject;

// Runs fn on the main thread's next turn; dropped when context is freed first.
void QueueOnMainThread(QObject* context, std::function<void()> fn);
