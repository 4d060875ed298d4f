// A copy of a text or line that, when asked, holds its own data: for a copy
// of a message another thread takes while the giver goes on with its own.
#pragma once

template <class T>
T OwnCopy(const T& value, bool own)
{
    T copy = value;
    if (own)
        copy.detach();
    return copy;
}
