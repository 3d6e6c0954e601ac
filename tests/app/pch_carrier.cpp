// Carries the precompiled header that the window's test programs reuse; it
// has no code of its own.
