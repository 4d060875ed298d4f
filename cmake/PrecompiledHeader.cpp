// The one source of the target that builds the window code's precompiled header.
