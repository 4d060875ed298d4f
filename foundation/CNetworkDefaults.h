// Defaults that the settings, the connection layer and the protocol sessions
// share, written once.
#pragma once

// Seconds a connection waits for its peer before it gives up.
constexpr int kDefaultTimeOut = 60;
