// How an account reaches its server.
#pragma once

enum class TmsTlsMode { None, Implicit, StartTls };
