// Runs a protocol client's work in a worker thread. The job binds its client
// so that Cancel reaches a blocked socket; its events are routed to the main
// thread, and the caller hears the end there too.
#pragma once
#include "foundation/CWorkerThread.h"

#include <QString>

#include <functional>
#include <tuple>
#include <type_traits>

class TmsSocket;

class TmsClientThread : public TWorkerThread {
public:
    enum class TResult { Done, Failed, Canceled };
    using TJob = std::function<void(TmsClientThread& thread)>;
    // Main thread, once; error is the exception's text, empty when done.
    using TFinished = std::function<void(TResult result, const QString& error)>;

    TmsClientThread(TJob job, TFinished onFinished);
    ~TmsClientThread() override;

    // From the job: Cancel then ends the client's transfers with EmsCanceledError.
    void Bind(TmsSocket& client);

    // Sets a client event so that handler runs later on the main thread with
    // copies of the arguments (progress, notices).
    template <typename... Args, typename Handler>
    void Queued(std::function<void(Args...)>& event, Handler handler)
    {
        event = [this, handler](Args... args) {
            Queue([handler, values = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
                std::apply(handler, values);
            });
        };
    }

    // Sets a client event so that the job waits for handler on the main
    // thread; for events that answer through an argument (Proceed).
    template <typename... Args, typename Handler>
    void Synchronized(std::function<void(Args...)>& event, Handler handler)
    {
        event = [this, handler](Args... args) { Synchronize([&] { handler(args...); }); };
    }

protected:
    void run() override;

private:
    TJob FJob;
    TFinished FFinished;
};
